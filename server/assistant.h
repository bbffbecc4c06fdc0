#pragma once
// The assistant character: answers the three questions the client's menu asks, from real dictionaries.

#include "server/dictionaries.h"

#include <string>
#include <string_view>

namespace tivaro::server {

class Assistant {
public:
    //! Either dictionary may be unloaded; the assistant then knows fewer words.
    Assistant(const PortugueseEnglish& portuguese, const EnglishWordNet& english);

    //! The reply to a chat line addressed to the assistant (cp1252 in and out). The client asks
    //! "NAME, what does X mean?", "NAME, how can I say X in English?" and "NAME, tell me about X.".
    std::string answer(std::string_view question) const;

    //! Longest reply, so that one line of the chat stays readable.
    static constexpr std::size_t MaxReply = 400;
    //! Longest question read: a question is a few words; a longer one is answered with a request to ask
    //! about one word.
    static constexpr std::size_t MaxQuestion = 256;

private:
    std::string meaning(const std::string& word) const;
    std::string translation(const std::string& word) const;
    std::string about(const std::string& word) const;

    const PortugueseEnglish& portuguese_;
    const EnglishWordNet& english_;
};

} // namespace tivaro::server
