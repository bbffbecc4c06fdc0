#include "server/assistant.h"

#include "net/cp1252.h"

#include <QRegularExpression>
#include <QString>

namespace tivaro::server {

namespace {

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

std::string dontKnow(const std::string& word) {
    return "I don't know " + word;
}

} // namespace

Assistant::Assistant(const PortugueseEnglish& portuguese, const EnglishWordNet& english)
    : portuguese_(portuguese)
    , english_(english) {}

std::string Assistant::answer(std::string_view question) const {
    static const QRegularExpression Meaning(R"(^\s*[^,]*,\s*what does (.*) mean\?\s*$)",
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Translation(R"(^\s*[^,]*,\s*how can I say (.*) in English\?\s*$)",
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression About(R"(^\s*[^,]*,\s*tell me about (.*?)\.?\s*$)",
                                          QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromStdString(cp1252ToUtf8(question));
    std::string reply;
    const auto word = [](const QRegularExpressionMatch& m) { return m.captured(1).trimmed().toStdString(); };
    if (const auto m = Meaning.match(text); m.hasMatch()) {
        reply = meaning(word(m));
    } else if (const auto m = Translation.match(text); m.hasMatch()) {
        reply = translation(word(m));
    } else if (const auto m = About.match(text); m.hasMatch()) {
        reply = about(word(m));
    } else {
        reply = "Ask me: what does a word mean, how to say a word in English, or tell you about a word.";
    }
    std::string wire = utf8ToCp1252(reply);
    if (wire.size() > MaxReply) wire = wire.substr(0, MaxReply - 3) + "...";
    return wire;
}

std::string Assistant::meaning(const std::string& word) const {
    if (word.empty()) return "Which word?";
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
        if (senses.empty()) return word + " is " + joined(english, 3, " or ") + " in English.";
        subject = word + " (" + english.front() + ")";
    }
    const auto& s = senses.front();
    std::string reply = subject + ": " + s.gloss + ".";
    if (!s.kindOf.empty()) reply += " It is a kind of " + s.kindOf + ".";
    if (s.words.size() > 1) reply += " Also called: " + joined(s.words, 4) + ".";
    return reply;
}

} // namespace tivaro::server
