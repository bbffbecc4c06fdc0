/*
 * Turns the window's prompts into modal dialogs and message boxes, each returning whether the
 * person accepted. WindowDialogs does the same for the world's text question and message, over the
 * window it was given. Notify goes to the desktop's notification service on the session bus and
 * returns without waiting for it.
 */
#include "ui/window_prompts.h"

#include "ui/identity_form.h"
#include "ui/message_boxes.h"
#include "ui/preferences_dialog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace tivaro::ui {

void WindowPrompts::ShowBox(QWidget* window, const QString& caption, const QString& text) {
    ShowPlainBox(window, QMessageBox::Information, caption, text);
}

bool WindowPrompts::AskIdentity(IdentityForm& form) {
    return form.exec() == QDialog::Accepted;
}

bool WindowPrompts::AskPreferences(PreferencesDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

bool WindowPrompts::Confirm(QWidget* window, const QString& caption, const QString& text) {
    return AskPlainQuestion(window, caption, text);
}

void WindowPrompts::Notify(const QString& title, const QString& text) {
    // Where the desktop offers notifications (its notification service is on the session bus).
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    // The checks short-circuit in order, so the interface is never used when the bus is down;
    // without the service the notification is dropped silently.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service)) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/Notifications"), service, QStringLiteral("Notify"));
    // The arguments go in the Notify method's order: application name, a replaced id of 0 (a new
    // notification), icon name, summary, body, no actions, no hints, and an expiry of 8000 ms.
    call << QStringLiteral("Tivaro") << 0u << QStringLiteral("tivaro") << title << text << QStringList()
         << QVariantMap() << 8000;
    // NoBlock sends the call without waiting for a reply, so the interface thread never stalls on
    // the desktop.
    bus.call(call, QDBus::NoBlock);
}

std::optional<QString> WindowDialogs::AskText(const QString& caption, const QString& prompt) {
    bool ok = false;
    const QString text = QInputDialog::getText(window_, caption, prompt, QLineEdit::Normal, {}, &ok);
    // A cancelled dialog leaves ok false and gives nullopt, so an accepted empty answer stays
    // distinct from a cancel.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

void WindowDialogs::ShowMessage(const QString& text) {
    ShowPlainBox(window_, QMessageBox::Information, QStringLiteral("Tivaro"), text);
}

} // namespace tivaro::ui
