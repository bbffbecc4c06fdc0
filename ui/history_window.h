#pragma once
// "Histórico de conversas": the kept conversations, newest first, each shown as it was.

#include <QDialog>
#include <filesystem>

class QListWidget;

namespace tivaro::ui {

class ChatHistory;
class ChatView;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    //! current: the page of the conversation under way, listed first (all of it: the chat view shows only
    //! its latest lines).
    HistoryWindow(const ChatHistory& history, std::filesystem::path current, QWidget* parent = nullptr);
    //! Lists the pages again, shows the newest and the window.
    void Open();

    QListWidget* lstPages = nullptr;
    ChatView* htmPage = nullptr;

private:
    const ChatHistory& history_;
    const std::filesystem::path current_;
};

} // namespace tivaro::ui
