#pragma once
// INI files with Windows semantics, read and written byte for byte (cp1252 text, ";" and "," inside
// values, backslashes): sections and keys match without regard to case, blanks around keys and values are
// not part of them, and replacing one value keeps every other byte of the file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivaro {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string text);
    //! The largest file read: a user.ini of many thousand ignored users is far below it.
    static constexpr std::size_t LargestFile = 16 << 20;
    //! A missing or unreadable file reads as empty, and so does one that is not a regular file or is
    //! larger than LargestFile.
    static IniFile load(const std::filesystem::path& path);
    //! Writes the file whole; false on failure.
    bool save(const std::filesystem::path& path) const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;
    //! A real number with "." or "," as the decimal separator; fallback when missing or not a number.
    double real(std::string_view section, std::string_view key, double fallback) const;
    //! The keys of a section, in file order.
    std::vector<std::string> keys(std::string_view section) const;
    //! A section's keys and values read in one pass, in file order; a key written twice keeps the value
    //! value() reads (the first).
    std::vector<std::pair<std::string, std::string>> section(std::string_view name) const;
    //! Replaces the value in place, or adds the key (and the section) at the end of its section.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    const std::string& text() const { return text_; }

private:
    struct Line {
        std::size_t begin, end; // bytes of the line, without its line break
    };
    std::vector<Line> lines() const;
    struct Entry {
        std::string_view key, value; // trimmed, inside text_
    };
    //! The key=value lines of a section, in file order.
    std::vector<Entry> entries(std::string_view section) const;
    //! Where the value of key starts and ends, if present.
    std::optional<std::pair<std::size_t, std::size_t>> find(std::string_view section,
                                                            std::string_view key) const;

    std::string text_;
};

} // namespace tivaro
