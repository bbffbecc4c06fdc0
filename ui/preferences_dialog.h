#pragma once
// "Preferências": sounds, music, notifications, the frame cap in the background, the language and the chat's
// text. The window applies and keeps what the user confirms.

#include "world/preferences.h"

#include <QDialog>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tivaro::ui {

class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    using Preferences = world::Preferences;
    explicit PreferencesDialog(const Preferences& current, QWidget* parent = nullptr);
    //! What the controls say now.
    Preferences Chosen() const;

signals:
    //! "Apagar todo o histórico...": the window asks, then erases.
    void eraseAsked();

private:
    QCheckBox* sounds_ = nullptr;
    QSpinBox* soundVolume_ = nullptr;
    QCheckBox* music_ = nullptr;
    QSpinBox* musicVolume_ = nullptr;
    QCheckBox* notifications_ = nullptr;
    QSpinBox* unfocusedRate_ = nullptr;
    QComboBox* language_ = nullptr;
    QSpinBox* textSize_ = nullptr;
    QCheckBox* showTimes_ = nullptr;
    QComboBox* keep_ = nullptr;
    QLineEdit* highlights_ = nullptr;
    //! The spoken events and the sound signals, each with its place in Preferences.
    std::vector<std::pair<QCheckBox*, bool Preferences::Spoken::*>> spoken_;
    std::vector<std::pair<QCheckBox*, bool Preferences::Cues::*>> cues_;
};

} // namespace tivaro::ui
