#pragma once
// A chat line as the world hands it to the window: who said what to whom, and how it reads in the chat
// page. Texts are cp1252 bytes, as on the wire.

#include "common/world_vocabulary.h"

#include <string>

namespace tivaro::world {

struct ChatLine {
    std::string sender;           //!< trimmed; "ADM" for the server's own lines
    std::string addressee;        //!< trimmed; "TODOS" for everybody
    bool privately = false;       //!< to one user (this one, or the one the user wrote to)
    int emotion = NeutralEmotion; //!< the sender's last action code: the page's picture
    std::string text;             //!< the message as it came or went
    bool own = false;             //!< the user's own line, echoed

    //! The page's line: the user's own echo "< Ana para TODOS>:oi" (no blanks around the ">"), a line
    //! received "< Bia para Ana >: oi".
    std::string Formatted() const {
        return "< " + sender + " para " + addressee + (own ? ">:" : " >: ") + text;
    }
};

} // namespace tivaro::world
