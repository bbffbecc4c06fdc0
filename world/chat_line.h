#pragma once
// A chat line: as the world hands it to the client core (texts are cp1252 bytes, as on the wire), and as
// the core hands it to whoever shows it (texts for people).

#include "common/world_vocabulary.h"

#include <QString>
#include <string>

namespace tivaro::world {

//! How a chat line reads in the chat page: the user's own echo "< Ana para TODOS>:oi" (no blanks around
//! the ">"), a line received "< Bia para Ana >: oi".
template <class Text>
Text FormattedLine(const Text& sender, const Text& addressee, const Text& text, bool own) {
    return Text("< ") + sender + Text(" para ") + addressee + Text(own ? ">:" : " >: ") + text;
}

struct ChatLine {
    std::string sender;           //!< trimmed; "ADM" for the server's own lines
    std::string addressee;        //!< trimmed; "TODOS" for everybody
    bool privately = false;       //!< to one user (this one, or the one the user wrote to)
    int emotion = NeutralEmotion; //!< the sender's last action code: the page's picture
    std::string text;             //!< the message as it came or went
    bool own = false;             //!< the user's own line, echoed
    bool mention = false;         //!< somebody else's line that names the user or a word they chose

    std::string Formatted() const { return FormattedLine(sender, addressee, text, own); }
};

//! A chat line for people: who said what to whom.
struct Said {
    QString sender;    //!< "ADM" for the server's own lines
    QString addressee; //!< "TODOS" for everybody
    QString text;
    bool privately = false;       //!< to one user (this one, or the one the user wrote to)
    bool own = false;             //!< the user's own line, echoed
    int emotion = NeutralEmotion; //!< the sender's last action code
    bool mention = false;         //!< somebody else's line that names the user or a word they chose
    QString Formatted() const { return FormattedLine(sender, addressee, text, own); }
};

} // namespace tivaro::world
