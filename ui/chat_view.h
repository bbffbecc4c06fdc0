#pragma once
// htmMessages: the chat page shown in a real browser engine. The file keeps its header, which asks a
// browser to reload it every second (other tools read it so); this view loads it once and then follows
// it line by line, so a long chat costs nothing per second and a new line shows at once, at the end of
// the page. Web addresses in the lines are links (the view's own; the file keeps its lines), and each line
// knows when it came.

#include <QElapsedTimer>
#include <QList>
#include <QUrl>
#include <QWebEngineView>
#include <filesystem>
#include <memory>
#include <string>

namespace tivaro::ui {

class ChatView : public QWebEngineView {
    Q_OBJECT
public:
    explicit ChatView(QWidget* parent = nullptr);

    //! Shows the chat file (after it was created anew), from its start.
    void Open(const std::filesystem::path& file);
    //! Shows a line the file has just been given (its HTML); a mention of the user stands out.
    void Append(const QString& line, bool mention = false);
    //! Lines given since Open.
    qsizetype Lines() const { return lines_; }
    //! The page shows at most this many of the lines appended; the file keeps them all.
    static constexpr int KeptLines = 2000;
    //! Shows each line's arrival time before it (it is always the line's tooltip).
    void SetShowTimes(bool show);
    //! Brings into view, marked, the line that holds the start of text and came at time ("HH:mm:ss"), or
    //! the latest that holds it; once the page has loaded.
    void Reveal(const QString& time, const QString& text);

protected:
    bool event(QEvent* event) override;

signals:
    //! A link in a line was clicked; nothing is opened here.
    void linkClicked(const QUrl& url);

private:
    void flush();
    void applyShowTimes();
    //! The first lines of the page, as read from the file, get their times from beside it.
    void markTimes(int lines);

    std::filesystem::path file_;
    qsizetype lines_ = 0; // given since Open
    struct Pending {
        QString time, line;
        bool mention = false;
    };
    QList<Pending> pending_; // not yet in the page; until it has loaded, every line since Open
    bool showTimes_ = false;
    QString revealTime_, revealText_; // a line to bring into view once the page has loaded
    bool loaded_ = false;
    bool busy_ = false;                        // a flush scheduled, or running in the page
    static constexpr qint64 MinFlushGap = 500; // milliseconds
    QElapsedTimer lastFlush_;
    // One per Open. The page answers scripts later, even while it is being destroyed: an answer runs only
    // while the session it was asked in lives.
    std::shared_ptr<char> session_ = std::make_shared<char>();
    template <typename F> auto inSession(F f) {
        return [session = std::weak_ptr(session_), f](const auto&... args) {
            if (!session.expired()) f(args...);
        };
    }
};

} // namespace tivaro::ui
