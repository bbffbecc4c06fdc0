#pragma once
// TfLogin, the identity form "Identidade Virtual": the avatar and the virtual identity others may ask
// for, remembered in "user.ini" (section "userinfo") between runs.

#include "world/profile.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tivaro::ui {

class IdentityForm : public QDialog {
    Q_OBJECT
public:
    //! avatarDir holds the avatar pictures ("*-t2.bmp"); the identity is the profile's, and a confirmed one
    //! goes there.
    IdentityForm(std::filesystem::path avatarDir, world::Profile& profile, QWidget* parent = nullptr);

    //! Loads the stored identity, shows the form modally; Accepted once confirmed.
    int exec() override;
    //! Loads the stored identity into the controls (exec does it first).
    void LoadIdentity();

    //! The identity as the controls hold it now.
    world::Identity Chosen() const;

    //! Full years from birth to today.
    static int AgeOn(QDate birth, QDate today);
    //! The avatar a picture's file is of: the text before its first dash ("ana-maria-t2.bmp" is ana).
    static QString AvatarOf(const QString& file);
    //! Whether a nickname may be used: not empty, no ":" (the login splits at it), no control characters.
    static bool AcceptableNickname(const QString& nickname);

    //! How a warning is shown (a message box; tests record it instead).
    std::function<void(const QString&)> warn;

    // The controls, by their names, for the window and the tests.
    QComboBox* cbxAvatar;
    QLineEdit* edtSelectedAvatar;
    QLineEdit* edtLogin;
    QComboBox* cmbSex;
    QDateEdit* dtp_aniv;
    QLineEdit* edtAge;
    QComboBox* cmbCountry;
    QLineEdit* edtPlace;
    QLineEdit* edtDescription;
    QPushButton* sbt_ok;
    QPushButton* sbt_cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    //! The texts, in the language now chosen.
    void retranslate();
    void fillAvatars();
    void avatarChosen();
    void confirm();

    std::array<QLabel*, 8> captions_{}; // of cbxAvatar, edtLogin, cmbSex, dtp_aniv, edtAge, cmbCountry,
                                        // edtPlace, edtDescription
    QLabel* note_ = nullptr;
    std::filesystem::path avatarDir_;
    world::Profile& profile_;
};

} // namespace tivaro::ui
