#pragma once
// The chat from before the store, brought into it once: the history's pages and the page of the last
// session, with their times where ".horas" kept them, on a thread of its own so that the window never
// waits. Their lines take places before every line already stored, newest nearest, so that the store
// keeps its order by time. A page that cannot be read is skipped with a log line; each page done is
// remembered, so that an import cut short goes on where it stopped at the next start.

#include "world/chat_store.h"

#include <QDateTime>
#include <QObject>
#include <atomic>
#include <filesystem>
#include <functional>
#include <vector>

class QThread;

namespace tivaro::world {

class ChatImport : public QObject {
    Q_OBJECT
public:
    //! A page to bring in: its file, the world it was about, and when it ended (its lines' day).
    struct Page {
        std::filesystem::path file;
        QString world;
        QDateTime ended;
    };
    //! The pages of a chat folder, newest first: the page of the last session (page), then the history's.
    static std::vector<Page> PagesOf(const std::filesystem::path& page,
                                     const std::vector<std::filesystem::path>& history);
    //! A page's chat lines, oldest first, dated (empty for a page that is not a chat page).
    static std::vector<ChatStore::Line> Read(const Page& page);

    //! Brings pages into the store in file, newest first, unless it was done; on this thread. Returns the
    //! lines brought in. cancel stops it between two pages.
    static int Run(const std::filesystem::path& file, const std::vector<Page>& pages,
                   const std::function<void(int done, int total)>& progress = {},
                   const std::atomic<bool>* cancel = nullptr);

    //! Starts bringing pages into the store in file on a thread of its own.
    ChatImport(std::filesystem::path file, std::vector<Page> pages, QObject* parent = nullptr);
    //! Stops between two pages, and waits for it.
    ~ChatImport() override;

signals:
    void progress(int done, int total);
    void finished(int lines);

private:
    QThread* thread_;
    std::atomic<bool> cancel_{false};
};

} // namespace tivaro::world
