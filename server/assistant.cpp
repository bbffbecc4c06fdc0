/*
 * Answers three English question forms about a single word, using a Portuguese-English dictionary
 * and an English word net, and reads and replies in cp1252. answer drops whatever comes before the
 * first comma, matches the rest against each form with between, and passes the word to meaning,
 * translation or about. meaning and about try the word net first and fall back to the dictionary,
 * while translation uses the dictionary only.
 */
#include "server/assistant.h"

#include "common/cp1252.h"
#include "common/text.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <optional>

namespace tivaro::server {

namespace {

// Maps a part-of-speech letter to its name: 's' gets the same name as 'a', and any unknown letter
// reads as a noun.
const char* partName(char pos) {
    switch (pos) {
    case 'v':
        return "verb";
    case 'a':
    case 's':
        return "adjective";
    case 'r':
        return "adverb";
    default:
        return "noun";
    }
}

std::string definitionOnly(const std::string& gloss) {
    // WordNet glosses carry examples after the definition: 'a dwelling...; "he has a house on Cape Cod"'.
    const std::size_t quote = gloss.find("; \"");
    return quote == std::string::npos ? gloss : gloss.substr(0, quote);
}

std::string joined(const std::vector<std::string>& items, std::size_t max, const char* separator = ", ") {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < max; ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

constexpr const char* Usage =
    "Ask me: what does a word mean, how to say a word in English, or tell you about a word.";

std::string dontKnow(const std::string& word) {
    return "I don't know " + word;
}

} // namespace

Assistant::Assistant(const PortugueseEnglish& portuguese, const EnglishWordNet& english)
    : portuguese_(portuguese)
    , english_(english) {}

namespace {

bool isBlank(char c) {
    // Counts the space and the ASCII controls from tab through carriage return as blanks; bytes
    // above 127 never count.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trimmedBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

//! What stands between prefix and suffix in text (letter case ignored), or nullopt.
std::optional<std::string_view> between(std::string_view text, std::string_view prefix,
                                        std::string_view suffix) {
    // A text too short for both ends returns nullopt before any compare, so the prefix and suffix
    // never overlap. Example: 'what does casa mean?' gives 'casa', and an empty suffix matches any
    // ending.
    if (text.size() < prefix.size() + suffix.size() ||
        !equalsIgnoringCase(text.substr(0, prefix.size()), prefix) ||
        !equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix))
        return std::nullopt;
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

} // namespace

std::string Assistant::answer(std::string_view question) const {
    // "NAME, what does X mean?", "NAME, how can I say X in English?", "NAME, tell me about X.", read in one
    // pass: a question is a few words, and nobody may make the server think about a long one.
    std::string reply;
    const std::string_view text = trimmedBlanks(question);
    // The text before the first comma is never checked; the comma only marks where the question
    // starts.
    const std::size_t comma = text.find(',');
    // The length limit applies to the untrimmed question, so surrounding blanks count toward it.
    if (question.size() > MaxQuestion) {
        reply = "Please ask about one word at a time.";
    } else if (comma == std::string_view::npos) {
        reply = Usage;
    } else {
        const std::string_view rest = trimmedBlanks(text.substr(comma + 1));
        const auto word = [](std::string_view w) {
            // Trims blank bytes, decodes them as cp1252, trims any Unicode white space, and
            // returns UTF-8, the encoding the replies are built in.
            return fromWire(trimmedBlanks(w)).trimmed().toStdString();
        };
        if (const auto w = between(rest, "what does ", " mean?")) {
            reply = meaning(word(*w));
        } else if (const auto w = between(rest, "how can I say ", " in English?")) {
            reply = translation(word(*w));
        } else if (const auto w = between(rest, "tell me about ", "")) {
            std::string_view about = *w;
            // Only one trailing full stop is dropped, so 'tell me about casa.' asks about 'casa'.
            if (about.ends_with('.')) about.remove_suffix(1);
            reply = this->about(word(about));
        } else {
            reply = Usage;
        }
    }
    std::string wire = utf8ToCp1252(reply);
    // Keeps MaxReply - 3 bytes and adds three dots, so a cut reply is exactly MaxReply bytes long.
    if (wire.size() > MaxReply) wire = wire.substr(0, MaxReply - 3) + "...";
    return wire;
}

std::string Assistant::meaning(const std::string& word) const {
    if (word.empty()) return "Which word?";
    // Gives at most two senses, the second after 'also', each with its examples removed.
    if (const auto senses = english_.senses(word, 2); !senses.empty()) {
        std::string reply =
            word + " (" + partName(senses[0].partOfSpeech) + "): " + definitionOnly(senses[0].gloss);
        if (senses.size() > 1)
            reply += "; also (" + std::string(partName(senses[1].partOfSpeech)) +
                     "): " + definitionOnly(senses[1].gloss);
        return reply + ".";
    }
    // A Portuguese word: its meaning is that of its English translation.
    const auto english = portuguese_.translate(word);
    if (english.empty()) return dontKnow(word);
    std::string reply = word + " means " + joined(english, 3);
    if (const auto senses = english_.senses(english.front(), 1); !senses.empty())
        reply += ": " + definitionOnly(senses[0].gloss);
    return reply + ".";
}

std::string Assistant::translation(const std::string& word) const {
    if (word.empty()) return "Which word?";
    const auto english = portuguese_.translate(word);
    if (english.empty()) return dontKnow(word);
    return "In English, " + word + " is " + joined(english, 6, " or ") + ".";
}

std::string Assistant::about(const std::string& word) const {
    if (word.empty()) return "Which word?";
    auto senses = english_.senses(word, 1);
    std::string subject = word;
    if (senses.empty()) {
        // Try the English for a Portuguese word.
        const auto english = portuguese_.translate(word);
        if (english.empty()) return dontKnow(word);
        subject = english.front();
        senses = english_.senses(subject, 1);
        // A translation the word net does not know still gets an answer that lists the
        // translations.
        if (senses.empty()) return word + " is " + joined(english, 3, " or ") + " in English.";
        subject = word + " (" + english.front() + ")";
    }
    const auto& s = senses.front();
    // Unlike meaning, this quotes the whole gloss, examples included.
    std::string reply = subject + ": " + s.gloss + ".";
    if (!s.kindOf.empty()) reply += " It is a kind of " + s.kindOf + ".";
    // Lists up to four of the sense's words, and only when it has more than one.
    if (s.words.size() > 1) reply += " Also called: " + joined(s.words, 4) + ".";
    return reply;
}

} // namespace tivaro::server
