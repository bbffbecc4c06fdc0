/*
 * Loads two dictionaries into memory and answers look-ups from them. The Portuguese-English side
 * parses a dictd index (headword, offset, length) and reads the whole gzip-compressed data file
 * into one string. A look-up then slices entries out of that string and splits their lines into
 * distinct translations. The WordNet side maps each part of speech's lemmas to synset offsets and
 * keeps the irregular-form lists, leaving the data files open so each sense costs one seek and one
 * parsed line. Keys on both sides go through the same trim-and-lowercase, so look-ups ignore
 * letter case.
 */
#include "server/dictionaries.h"

#include <QString>
#include <algorithm>
#include <sstream>
#include <zlib.h>

namespace tivaro::server {

namespace {

// Lowercases through QString, so that non-ASCII letters such as 'Ç' become 'ç'. Index keys and
// query keys both pass through here, so they always match.
std::string lowerUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).trimmed().toLower().toStdString();
}

// dictd writes offsets in its own base64 digits, most significant first.
std::optional<std::uint32_t> dictdNumber(std::string_view s) {
    // Each character is a digit from 0 to 63 in the order of Digits: "BA" is 1*64+0 = 64 and an
    // empty string is 0. An unknown character, or a value past 32 bits, gives no value.
    static constexpr std::string_view Digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::uint64_t v = 0;
    for (const char c : s) {
        const std::size_t d = Digits.find(c);
        if (d == std::string_view::npos) return {};
        v = v * 64 + d;
        if (v > UINT32_MAX) return {};
    }
    return static_cast<std::uint32_t>(v);
}

// A dictzip .dz file reads as a plain gzip stream. gzread returns 0 at end of file and a negative
// value on error, and only a clean end counts as success.
bool readGzip(const std::string& path, std::string& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    const bool ok = n == 0;
    gzclose(f);
    return ok;
}

// Nouns must stay at index 0, because readSynset follows hypernyms in part 0. The order also lines
// up with the per-part rule table in baseForms.
constexpr const char* PosNames[] = {"noun", "verb", "adj", "adv"};

} // namespace

bool PortugueseEnglish::load(const std::string& indexPath, const std::string& dataPath) {
    // Cleared first, so a failed load leaves nothing from an earlier one.
    index_.clear();
    data_.clear();
    std::ifstream in(indexPath);
    std::string data;
    if (!in || !readGzip(dataPath, data)) return false;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        // Skips lines with fewer than two tabs and the 00database metadata entries.
        if (t2 == std::string::npos || line.starts_with("00database")) continue;
        const auto offset = dictdNumber(std::string_view(line).substr(t1 + 1, t2 - t1 - 1));
        const auto length = dictdNumber(std::string_view(line).substr(t2 + 1));
        // Entries whose offset plus length runs past the data are dropped, so later substr calls
        // stay inside data_. Entries sharing a key accumulate in file order.
        if (!offset || !length || std::uint64_t{*offset} + *length > data.size()) continue;
        index_[lowerUtf8(std::string_view(line).substr(0, t1))].push_back({*offset, *length});
    }
    data_ = std::move(data);
    return !index_.empty();
}

// Skips the first line of each entry, strips a leading "N. " from each following line, and splits
// what remains on commas. Items are trimmed and kept once, in order of first appearance: "1.
// house, home" then "2. home" gives {"house", "home"}.
std::vector<std::string> PortugueseEnglish::translate(std::string_view word) const {
    std::vector<std::string> result;
    const auto it = index_.find(lowerUtf8(word));
    if (it == index_.end()) return result;
    for (const Entry& e : it->second) {
        std::istringstream entry(data_.substr(e.offset, e.length));
        std::string line;
        std::getline(entry, line); // the headword and its pronunciation
        while (std::getline(entry, line)) {
            // "1. house" or "dress-coat, evening dress, tails"
            std::string_view rest = line;
            const std::size_t dot = rest.find(". ");
            // Only a purely numeric prefix before ". " is removed, so "St. Paul" keeps its text.
            if (dot != std::string_view::npos && dot > 0 &&
                std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dot), ::isdigit))
                rest.remove_prefix(dot + 2);
            while (!rest.empty()) {
                const std::size_t comma = rest.find(',');
                std::string item(rest.substr(0, comma));
                item.erase(0, item.find_first_not_of(' '));
                item.erase(item.find_last_not_of(' ') + 1);
                if (!item.empty() && std::find(result.begin(), result.end(), item) == result.end())
                    result.push_back(item);
                // Dropping through the comma, or everything when there is none, makes the loop
                // end; empty items such as those from ",," are never added.
                rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
            }
        }
    }
    return result;
}

// For each part of speech, reads the index into lemma-to-offsets and keeps the data file open.
// Returns false as soon as an index or data file fails to open, leaving later parts empty.
// Exception files are optional.
bool EnglishWordNet::load(const std::string& dir) {
    for (int pos = 0; pos < PosCount; ++pos) {
        index_[pos].clear();
        exceptions_[pos].clear();
        std::ifstream in(dir + "/index." + PosNames[pos]);
        data_[pos] = std::ifstream(dir + "/data." + PosNames[pos], std::ios::binary);
        if (!in || !data_[pos]) return false;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == ' ') continue; // the licence at the top
            // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt synset_offset...
            std::istringstream fields(line);
            std::string lemma, p;
            std::size_t synsets = 0, pointers = 0;
            fields >> lemma >> p >> synsets >> pointers;
            std::string skip;
            // Skips the pointer symbols plus sense_cnt and tagsense_cnt: "house n 12 4 ..." skips
            // 4+2 = 6 fields before the 12 offsets.
            for (std::size_t i = 0; i < pointers + 2; ++i)
                fields >> skip;
            // The entry is created even if no offset follows, so the lemma still counts as present
            // for baseForms.
            std::vector<std::uint32_t>& offsets = index_[pos][lemma];
            std::uint32_t offset;
            for (std::size_t i = 0; i < synsets && fields >> offset; ++i)
                offsets.push_back(offset);
        }
        std::ifstream exc(dir + "/" + PosNames[pos] + ".exc");
        // Each line is an inflected form followed by its base forms, all recorded: "went go" maps
        // went to go.
        while (std::getline(exc, line)) {
            std::istringstream fields(line);
            std::string inflected, base;
            fields >> inflected;
            while (fields >> base)
                exceptions_[pos][inflected].push_back(base);
        }
    }
    return true;
}

// Tries the word itself, then its listed exceptions, then the suffix rules, keeping only
// candidates that are in this part's index, each once. As a noun, "houses" yields "house" through
// the "s" rule.
std::vector<std::string> EnglishWordNet::baseForms(const std::string& word, int pos) const {
    std::vector<std::string> forms;
    const auto add = [&](const std::string& w) {
        if (index_[pos].count(w) && std::find(forms.begin(), forms.end(), w) == forms.end())
            forms.push_back(w);
    };
    add(word);
    if (const auto it = exceptions_[pos].find(word); it != exceptions_[pos].end())
        for (const std::string& base : it->second)
            add(base);
    // WordNet's detachment rules for regular inflections.
    static const std::vector<std::pair<std::string, std::string>> Rules[PosCount] = {
        {{"s", ""},
         {"ses", "s"},
         {"xes", "x"},
         {"zes", "z"},
         {"ches", "ch"},
         {"shes", "sh"},
         {"men", "man"},
         {"ies", "y"}},
        {{"s", ""},
         {"ies", "y"},
         {"es", "e"},
         {"es", ""},
         {"ed", "e"},
         {"ed", ""},
         {"ing", "e"},
         {"ing", ""}},
        {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}},
        {}};
    for (const auto& [suffix, replacement] : Rules[pos])
        if (word.size() > suffix.size() && word.ends_with(suffix))
            add(word.substr(0, word.size() - suffix.size()) + replacement);
    return forms;
}

std::optional<EnglishWordNet::Sense> EnglishWordNet::readSynset(int pos, std::uint32_t offset) const {
    std::ifstream& data = data_[pos];
    // Clears eof or fail left by an earlier read, without which the seek would not take effect.
    data.clear();
    data.seekg(offset);
    std::string line;
    if (!std::getline(data, line)) return {};
    const std::size_t bar = line.find(" | ");
    std::istringstream fields(line.substr(0, bar));
    std::uint32_t self = 0;
    std::string lexFile, type;
    unsigned words = 0;
    // The word count is hexadecimal in the data files ("0a" is 10), so hex is switched on only for
    // that field.
    fields >> self >> lexFile >> type >> std::hex >> words >> std::dec;
    // The line's own leading offset must equal the one requested, so a wrong offset yields no
    // sense.
    if (!fields || self != offset) return {};
    Sense sense;
    sense.partOfSpeech = type.empty() ? 'n' : type[0];
    for (unsigned i = 0; i < words; ++i) {
        std::string word, lexId;
        fields >> word >> lexId;
        std::replace(word.begin(), word.end(), '_', ' ');
        if (const std::size_t paren = word.find('('); paren != std::string::npos)
            word.erase(paren); // "(a)" marks
        sense.words.push_back(word);
    }
    unsigned pointers = 0;
    fields >> pointers;
    for (unsigned i = 0; i < pointers; ++i) {
        std::string symbol, target, targetPos, sourceTarget;
        fields >> symbol >> target >> targetPos >> sourceTarget;
        // The hypernym is read from the noun file with readSynset, which in turn resolves its own
        // first hypernym; only the direct hypernym's first word is kept. The shared stream moves,
        // but line was already read, so parsing continues from fields.
        if (sense.kindOf.empty() && (symbol == "@" || symbol == "@i") && targetPos == "n") {
            if (const auto hyper = readSynset(0, static_cast<std::uint32_t>(std::stoul(target)));
                hyper && !hyper->words.empty())
                sense.kindOf = hyper->words.front();
        }
    }
    // The gloss is everything after " | ", with trailing spaces and carriage return removed.
    if (bar != std::string::npos) {
        sense.gloss = line.substr(bar + 3);
        sense.gloss.erase(sense.gloss.find_last_not_of(" \r") + 1);
    }
    return sense;
}

std::vector<EnglishWordNet::Sense> EnglishWordNet::senses(std::string_view word, std::size_t max) const {
    // Spaces become underscores, as WordNet writes collocations ("ice cream" becomes "ice_cream").
    // Parts are scanned in PosNames order until max senses are collected; a max of 0 returns
    // nothing.
    std::string key = lowerUtf8(word);
    std::replace(key.begin(), key.end(), ' ', '_');
    std::vector<Sense> result;
    for (int pos = 0; pos < PosCount && result.size() < max; ++pos) {
        for (const std::string& form : baseForms(key, pos)) {
            // at cannot throw here, because baseForms returns only forms present in index_[pos].
            for (const std::uint32_t offset : index_[pos].at(form)) {
                if (result.size() >= max) break;
                if (auto s = readSynset(pos, offset)) result.push_back(std::move(*s));
            }
        }
    }
    return result;
}

} // namespace tivaro::server
