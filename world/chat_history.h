#pragma once
// Past conversations. Before the chat page is made anew for another world, the old one is put away in
// "HTMLChat/history/", named by the time it was put away and its world, so that no chat is lost; past a
// count and a size the oldest go.

#include <QDateTime>
#include <QString>
#include <filesystem>
#include <vector>

namespace tivaro::world {

class ChatHistory {
public:
    static constexpr int DefaultLimit = 100;
    //! The pages kept together take at most this much of the disk; the oldest go first.
    static constexpr std::uintmax_t LargestTotal = 256 << 20;

    explicit ChatHistory(std::filesystem::path folder, int limit = DefaultLimit);

    //! Moves page into the history when it holds a chat line (a page with its header alone is dropped),
    //! then lets the oldest go past the limit. Returns the kept file, or an empty path.
    std::filesystem::path Keep(const std::filesystem::path& page, const QString& world,
                               const QDateTime& when);
    //! The kept pages, newest first.
    std::vector<std::filesystem::path> Pages() const;

    const std::filesystem::path& Folder() const { return folder_; }
    int Limit() const { return limit_; }
    void SetLimit(int limit) { limit_ = std::max(limit, 1); }

private:
    std::filesystem::path folder_;
    int limit_;
};

} // namespace tivaro::world
