#pragma once
// The chat page "HTMLChat/chat.html": a header of three lines, then one line per chat line, each flushed at
// once so that the browser's next look at the file shows it. Text is cp1252 bytes, as on the wire. Beside
// it, "chat.html.horas" keeps each line's arrival time ("HH:mm:ss", a line each): the page keeps its form,
// and the times go with it into the history.

#include <QDateTime>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tivaro::world {

class ChatFile {
public:
    //! gifDir holds the emotion pictures; their tags name them by absolute path. Below freeSpaceFloor bytes
    //! free on its disk no line is written.
    ChatFile(std::filesystem::path file, std::filesystem::path gifDir,
             std::uintmax_t freeSpaceFloor = FreeSpaceFloor);
    ~ChatFile();

    const std::filesystem::path& Path() const { return file_; }

    //! Creates (or empties) the file and writes the header; errors are ignored (writes then fail).
    void CreateHTMLChatFile();
    //! Closes the file; errors are ignored.
    void DestroyHTMLFile();
    //! Appends text, HTML-escaped (cut past LongestFileLine bytes), and the emotion picture of kind (Happy,
    //! Sad, Angry; none otherwise), then "<br>"; flushes. False when the write failed (no file,
    //! a full disk) or was left out to keep the disk above FreeSpaceFloor.
    bool UpdateHTMLChatFile(int kind, const std::string& text);
    //! When the file was last created: its conversation's start.
    const QDateTime& Started() const { return started_; }
    //! Bytes in the file since it was created.
    std::uintmax_t Size() const { return size_; }
    //! Whether lines are left out because the disk is nearly full.
    bool KeepingDiskFree() const { return keepingDiskFree_; }
    //! Past this size the file of one connection is put into the history and a new one begun: a world
    //! sending megabyte lines must not fill the user's disk.
    static constexpr std::uintmax_t LargestFile = 16 << 20;
    //! Below this much free space on its disk, no line is written.
    static constexpr std::uintmax_t FreeSpaceFloor = 256 << 20;
    //! Writes into copy a page of page's last lines (at most lines), each cut to LongestKeptLine, with
    //! their times beside it: what the history shows of a page of any size.
    static bool CopyTail(const std::filesystem::path& page, const std::filesystem::path& copy,
                         std::size_t lines);

    //! The file of the times of page's lines.
    static std::filesystem::path TimesOf(const std::filesystem::path& page) {
        return page.string() + ".horas";
    }
    //! The times of page's lines from its first-th, as many as were kept (at most limit).
    static std::vector<std::string> ReadTimes(const std::filesystem::path& page, std::size_t limit,
                                              std::size_t first = 0);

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
    QDateTime started_ = QDateTime::currentDateTime();
    std::uintmax_t size_ = 0;
    std::uintmax_t checkedAt_ = 0; // the size when free space was last looked at
    std::uintmax_t floor_;
    bool keepingDiskFree_ = false;
};

} // namespace tivaro::world
