/*
 * Holds an INI file as its raw text and answers every query by scanning that text again, so no
 * cached copy can disagree with the bytes. lines() cuts the text at line breaks, entries() picks
 * one section's key=value lines as views into text_, and find() turns the first matching key into
 * byte offsets for value(), real() and setValue(). setValue edits text_ in place, so any Entry or
 * offset taken before it is stale afterwards.
 */
#include "common/ini_file.h"

#include "common/regular_file.h"
#include "common/text.h"

#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <unordered_set>

namespace tivaro {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns count as blanks here, so a CR left on a line never becomes part of a key or
// value.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (blank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (blank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

IniFile::IniFile(std::string text)
    : text_(std::move(text)) {}

IniFile IniFile::load(const std::filesystem::path& path) {
    return IniFile(ReadRegularFile(path, LargestFile).value_or(std::string()));
}

bool IniFile::save(const std::filesystem::path& path) const {
    // Whole or not at all: a full disk must not leave half a file in place of the old one. Where no file
    // can be made beside it (a folder only the file may be written in), it is written in place.
    QSaveFile out(QString::fromStdString(path.string()));
    out.setDirectWriteFallback(true);
    // If any step fails, commit() is never called, and QSaveFile drops the unfinished copy when it
    // is destroyed.
    return out.open(QIODevice::WriteOnly) &&
           out.write(text_.data(), static_cast<qint64>(text_.size())) == static_cast<qint64>(text_.size()) &&
           out.commit();
}

// A last line without a break is still returned, and a text ending in "\n" yields no empty line
// after it: "a\r\nb" gives {0,1} and {3,4}.
std::vector<IniFile::Line> IniFile::lines() const {
    std::vector<Line> out;
    std::size_t at = 0;
    while (at < text_.size()) {
        std::size_t nl = text_.find('\n', at);
        if (nl == std::string::npos) nl = text_.size();
        std::size_t end = nl;
        if (end > at && text_[end - 1] == '\r') --end;
        out.push_back({at, end});
        at = nl + 1;
    }
    return out;
}

// Lines before the first header belong to no section and are never returned; a header without "]"
// closes the current section without opening another.
std::vector<IniFile::Entry> IniFile::entries(std::string_view section) const {
    std::vector<Entry> out;
    bool inSection = false;
    for (const Line& l : lines()) {
        const std::string_view line = trim(std::string_view(text_).substr(l.begin, l.end - l.begin));
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inSection = close != std::string_view::npos &&
                        equalsIgnoringCase(trim(line.substr(1, close - 1)), section);
            continue;
        }
        if (const std::size_t eq = line.find('='); inSection && eq != std::string_view::npos)
            out.push_back({trim(line.substr(0, eq)), trim(line.substr(eq + 1))});
    }
    return out;
}

// The offsets come from the Entry views, which point into text_; a key written twice yields its
// first occurrence.
std::optional<std::pair<std::size_t, std::size_t>> IniFile::find(std::string_view section,
                                                                 std::string_view key) const {
    for (const Entry& e : entries(section)) {
        if (!equalsIgnoringCase(e.key, key)) continue;
        const std::size_t begin = static_cast<std::size_t>(e.value.data() - text_.data());
        return std::make_pair(begin, begin + e.value.size());
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    for (const Entry& e : entries(section))
        out.emplace_back(e.key);
    return out;
}

namespace {
//! Windows takes the text between matching quotes.
std::string unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}
} // namespace

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const auto at = find(section, key);
    if (!at) return std::nullopt;
    return unquoted(std::string_view(text_).substr(at->first, at->second - at->first));
}

std::vector<std::pair<std::string, std::string>> IniFile::section(std::string_view name) const {
    std::vector<std::pair<std::string, std::string>> out;
    std::unordered_set<std::string> seen;
    for (const Entry& e : entries(name)) {
        std::string folded(e.key);
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        // Keys are folded to lower case only for the duplicate test; the first spelling and value
        // found are the ones kept.
        if (seen.insert(std::move(folded)).second) out.emplace_back(std::string(e.key), unquoted(e.value));
    }
    return out;
}

std::string IniFile::value(std::string_view section, std::string_view key, std::string_view fallback) const {
    const auto v = value(section, key);
    return v ? *v : std::string(fallback);
}

double IniFile::real(std::string_view section, std::string_view key, double fallback) const {
    auto v = value(section, key);
    if (!v || v->empty()) return fallback;
    // Commas become points before strtod, so "1,5" reads as 1.5; trailing text or an out-of-range
    // value (ERANGE) gives fallback.
    std::replace(v->begin(), v->end(), ',', '.');
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(v->c_str(), &end);
    return end == v->c_str() + v->size() && errno == 0 ? d : fallback;
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    if (const auto at = find(section, key)) {
        // The old value's bytes, quotes included, are replaced by value as given; every other byte
        // stays.
        text_.replace(at->first, at->second - at->first, value);
        return;
    }
    const std::string entry = std::string(key) + "=" + std::string(value) + "\r\n";
    // After the last line of the section, when there is one.
    bool inSection = false;
    std::optional<std::size_t> insertAt;
    for (const Line& l : lines()) {
        const std::string_view line = trim(std::string_view(text_).substr(l.begin, l.end - l.begin));
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            inSection = close != std::string_view::npos &&
                        equalsIgnoringCase(trim(line.substr(1, close - 1)), section);
        }
        // Each nonblank line of a matching section, its header and comments included, moves the
        // insertion point past its line break; a section written in two blocks gets the key after
        // the last.
        if (inSection && !line.empty())
            insertAt = std::min(text_.size(), l.end + (text_.compare(l.end, 2, "\r\n") == 0 ? 2 : 1));
    }
    if (insertAt) {
        // The point is the end of the text only when the last line has no break, so one is added
        // first: adding y=2 to "[a]\r\nx=1" gives "[a]\r\nx=1\r\ny=2\r\n".
        if (*insertAt == text_.size() && !text_.empty() && text_.back() != '\n')
            text_ += "\r\n", insertAt = text_.size();
        text_.insert(*insertAt, entry);
        return;
    }
    if (!text_.empty() && text_.back() != '\n') text_ += "\r\n";
    // No such section anywhere: a new header and the entry go at the end, after a line break if
    // the text lacked one.
    text_ += "[" + std::string(section) + "]\r\n" + entry;
}

} // namespace tivaro
