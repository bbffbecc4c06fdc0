#pragma once
// htmMessages: the chat page shown in a real browser engine. The page reloads itself every second, as
// its header says; the view also shows each new line at once, and keeps the page at its end after every
// reload (a browser would restore the old scroll position).

#include <QWebEngineView>
#include <filesystem>
#include <string>

namespace tivaro::ui {

class ChatView : public QWebEngineView {
    Q_OBJECT
public:
    explicit ChatView(QWidget* parent = nullptr);

    //! Shows the chat file (after it was created anew).
    void Open(const std::filesystem::path& file);
    //! Shows a line the file has just been given (cp1252 HTML, as written), without waiting for a reload.
    void Append(const std::string& line);
};

} // namespace tivaro::ui
