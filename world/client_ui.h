#pragma once
// The main window as the kernel and the connection manager see it. The desktop window and the headless
// client each implement it. Texts from the wire are cp1252 bytes; texts for people are QStrings.

#include "net/gen_forms.h"
#include "net/messages.h"
#include "world/chat_line.h"

#include <QString>
#include <string>

namespace tivaro::world {

//! The connection notices the window shows. Refused: the connection ended before the user entered the
//! world, after the administrator said why (ClientCore::RefusalReason); never retried by itself.
enum class Notice { Connecting = 1, Connected = 2, Ended = 3, LeftByUser = 4, Refused = 5 };

class IClientUi {
public:
    virtual ~IClientUi() = default;

    // The identity the user filled in.
    virtual std::string Nickname() const = 0;
    virtual std::string Password() const = 0;
    virtual std::string Avatar() const = 0;
    virtual InfoBlock Identity() const = 0;

    //! A connection notice. expected: the end was asked for (the user's disconnect, a move to another
    //! server): no alarm.
    virtual void Avisar_conexao(Notice kind, bool expected) = 0;

    // The recipient list: the first user to enter, "TODOS", then the others.
    virtual int AppendRecipient(const std::string& name) = 0; //!< returns the new count
    virtual void SelectRecipient(int index) = 0;
    //! Removes the entry at row (its position in the list, "TODOS" counted). When it was the selected one,
    //! nobody is selected in its place: a private line must never go to somebody else.
    virtual void RemoveRecipient(int row) = 0;
    virtual void ClearRecipients() = 0;

    virtual void EnableMessageBox(bool enabled) = 0;
    virtual void SetWorldFocus(bool focused) = 0;
    //! Appends a line to the chat page with the emotion code's picture (a notice of the client's own).
    virtual void TTY(int emotion, const std::string& line) = 0;
    //! A chat line, received or the user's own echo; the page shows line.Formatted() (TTY).
    virtual void Chat(const ChatLine& line) = 0;
    //! One of the user's contacts arrived in the world (or left it) while the user was there.
    virtual void ContactPresence(const std::string& name, bool arrived) = 0;
    //! Offers links (title, address pairs).
    virtual void PlayListHtml(const StringList& items) = 0;
    virtual void ShowMessageBox(const QString& caption, const QString& text) = 0;
};

} // namespace tivaro::world
