#pragma once
// The chat page "HTMLChat/chat.html": a header of three lines, then one line per chat line, each flushed at
// once so that the browser's next look at the file shows it. Text is cp1252 bytes, as on the wire. Beside
// it, "chat.html.horas" keeps each line's arrival time ("HH:mm:ss", a line each): the page keeps its form,
// and the times go with it into the history.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tivaro::ui {

class ChatFile {
public:
    //! gifDir holds the emotion pictures; their tags name them by absolute path.
    ChatFile(std::filesystem::path file, std::filesystem::path gifDir);
    ~ChatFile();

    const std::filesystem::path& Path() const { return file_; }

    //! Creates (or empties) the file and writes the header; errors are ignored (writes then fail).
    void CreateHTMLChatFile();
    //! Closes the file; errors are ignored.
    void DestroyHTMLFile();
    //! Appends text, HTML-escaped, and the emotion picture of kind (5 happy, 6 sad, 7 angry; none
    //! otherwise), then "<br>"; flushes. False when the write failed (no file, a full disk).
    bool UpdateHTMLChatFile(int kind, const std::string& text);

    //! The file of the times of page's lines.
    static std::filesystem::path TimesOf(const std::filesystem::path& page) {
        return page.string() + ".horas";
    }
    //! The times of page's lines, as many as were kept (at most limit).
    static std::vector<std::string> ReadTimes(const std::filesystem::path& page, std::size_t limit);

    //! The line UpdateHTMLChatFile writes, without its line break.
    std::string LineFor(int kind, const std::string& text) const;
    //! Bytes of the header: a page no larger holds no chat line.
    static std::uintmax_t HeaderSize();
    //! The emotion picture of kind, or "" for none.
    static const char* EmotionPicture(int kind);
    //! Markup from other users is shown as text and never runs: & < > " ' become entities.
    static std::string Escaped(const std::string& text);
    //! The picture's address in the page: an encoded file URL.
    static std::string PictureAddress(const std::filesystem::path& file);

private:
    std::filesystem::path file_, gifDir_;
    std::FILE* out_ = nullptr;
    std::FILE* times_ = nullptr;
};

} // namespace tivaro::ui
