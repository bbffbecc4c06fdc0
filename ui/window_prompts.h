#pragma once
// What the main window asks of the person in front of it, and how it calls them; tests answer instead.

#include "scene/world_services.h"

#include <QString>

class QWidget;

namespace tivaro::ui {

class IdentityForm;
class PreferencesDialog;

class WindowPrompts {
public:
    virtual ~WindowPrompts() = default;
    //! A message box over the window.
    virtual void ShowBox(QWidget* window, const QString& caption, const QString& text);
    //! The identity form, asked before a world is joined; true when confirmed.
    virtual bool AskIdentity(IdentityForm& form);
    //! The preferences dialog; true when confirmed.
    virtual bool AskPreferences(PreferencesDialog& dialog);
    //! A question over the window; true when the user says yes.
    virtual bool Confirm(QWidget* window, const QString& caption, const QString& text);
    //! A desktop notification, where the desktop offers them; text is the desktop's markup.
    virtual void Notify(const QString& title, const QString& text);
};

//! The assistant's question and an object's state, as modal dialogs over the window.
class WindowDialogs : public scene::IUserDialogs {
public:
    explicit WindowDialogs(QWidget* window)
        : window_(window) {}
    std::optional<QString> AskText(const QString& caption, const QString& prompt) override;
    void ShowMessage(const QString& text) override;

private:
    QWidget* window_;
};

} // namespace tivaro::ui
