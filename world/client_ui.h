#pragma once
// What the kernel and the connection manager tell the client, and ask of it. The client core answers:
// it keeps what concerns the session and passes on, as texts for people, what its views show. Texts from
// the wire are cp1252 bytes here.

#include "net/gen_forms.h"
#include "net/messages.h"
#include "world/chat_line.h"
#include "world/notice.h"

#include <QString>
#include <string>

namespace tivaro::world {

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

    //! A user entered the world (trimmed name), or the user numbered number (in the order of entry) left.
    virtual void UserEntered(const std::string& name) = 0;
    virtual void UserLeft(int number) = 0;
    //! Another user arrived in the world (or left it) while the local user was there (trimmed name).
    virtual void Presence(const std::string& name, bool arrived) = 0;
    //! The world ended: nobody is left to write to.
    virtual void WorldCleared() = 0;

    virtual void EnableMessageBox(bool enabled) = 0;
    virtual void SetWorldFocus(bool focused) = 0;
    //! A notice of the client's own, into the chat with the emotion code's picture.
    virtual void TTY(int emotion, const std::string& line) = 0;
    //! A chat line, received or the user's own echo.
    virtual void Chat(const ChatLine& line) = 0;
    //! Offers links (title, address pairs).
    virtual void PlayListHtml(const StringList& items) = 0;
    virtual void ShowMessageBox(const QString& caption, const QString& text) = 0;
};

} // namespace tivaro::world
