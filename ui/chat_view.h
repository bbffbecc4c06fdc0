#pragma once
// htmMessages: the chat page shown in a real browser engine. The file keeps its header, which asks a
// browser to reload it every second (other tools read it so); this view loads it once and then follows
// it line by line, so a long chat costs nothing per second and a new line shows at once, at the end of
// the page.

#include <QStringList>
#include <QWebEngineView>
#include <filesystem>
#include <string>

namespace tivaro::ui {

class ChatView : public QWebEngineView {
    Q_OBJECT
public:
    explicit ChatView(QWidget* parent = nullptr);

    //! Shows the chat file (after it was created anew), from its start.
    void Open(const std::filesystem::path& file);
    //! Shows a line the file has just been given (cp1252 HTML, as written).
    void Append(const std::string& line);
    //! Lines given since Open.
    qsizetype Lines() const { return lines_.size(); }

private:
    void appendFrom(int first);

    QStringList lines_; // every line since Open: the page may have loaded before some were written
    int shown_ = 0;     // lines of lines_ the page has been given
    bool loaded_ = false;
    bool flushScheduled_ = false;
};

} // namespace tivaro::ui
