#pragma once
// "Histórico de conversas": the kept conversations, newest first, each shown as it was.

#include <QDialog>

class QListWidget;

namespace tivaro::ui {

class ChatHistory;
class ChatView;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    HistoryWindow(const ChatHistory& history, QWidget* parent = nullptr);
    //! Lists the kept pages again, shows the newest and the window.
    void Open();

    QListWidget* lstPages = nullptr;
    ChatView* htmPage = nullptr;

private:
    const ChatHistory& history_;
};

} // namespace tivaro::ui
