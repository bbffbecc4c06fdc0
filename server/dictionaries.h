#pragma once
// The assistant's word knowledge, read from dictionaries installed by Debian: FreeDict's
// Portuguese-English dictionary (dictd format) and WordNet's English database. Both are loaded once;
// look-ups are in memory but for one seek per WordNet sense.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tivaro::server {

//! Text is UTF-8 here; the assistant converts at the wire.
class PortugueseEnglish {
public:
    static constexpr const char* DefaultIndex = "/usr/share/dictd/freedict-por-eng.index";
    static constexpr const char* DefaultData = "/usr/share/dictd/freedict-por-eng.dict.dz";

    //! False, with nothing loaded, when a file is missing or unreadable.
    bool load(const std::string& indexPath, const std::string& dataPath);
    bool loaded() const { return !data_.empty(); }
    //! English translations of a Portuguese word or phrase (letter case ignored), best first.
    std::vector<std::string> translate(std::string_view word) const;

private:
    struct Entry {
        std::uint32_t offset, length;
    };
    std::unordered_map<std::string, std::vector<Entry>> index_;
    std::string data_;
};

class EnglishWordNet {
public:
    static constexpr const char* DefaultDir = "/usr/share/wordnet";

    struct Sense {
        char partOfSpeech = 'n'; //!< n, v, a (or s), r
        std::vector<std::string> words;
        std::string gloss;  //!< definition, then examples in quotes
        std::string kindOf; //!< first word of the first hypernym, if any
    };

    bool load(const std::string& dir);
    bool loaded() const { return !index_[0].empty(); }
    //! Senses of an English word in WordNet's order (nouns, verbs, adjectives, adverbs); inflected forms
    //! ("houses", "went") are reduced to their base form first.
    std::vector<Sense> senses(std::string_view word, std::size_t max) const;

private:
    static constexpr int PosCount = 4;
    std::optional<Sense> readSynset(int pos, std::uint32_t offset) const;
    std::vector<std::string> baseForms(const std::string& word, int pos) const;

    std::unordered_map<std::string, std::vector<std::uint32_t>> index_[PosCount];
    std::unordered_map<std::string, std::vector<std::string>> exceptions_[PosCount];
    mutable std::ifstream data_[PosCount];
};

} // namespace tivaro::server
