#pragma once
// "Histórico de conversas": the kept conversations, newest first, each shown as it was.

#include "ui/export_question.h"

#include <QDateTime>
#include <QDialog>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

class QListWidget;

namespace tivaro::world {
class ChatHistory;
}

namespace tivaro::ui {

class ChatView;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    //! current: the page of the conversation under way, listed first. Each page shows its latest lines, as
    //! the chat does, within the same bounds (long lines cut).
    HistoryWindow(const world::ChatHistory& history, std::filesystem::path current,
                  QWidget* parent = nullptr);
    //! Lists the pages again, shows the newest and the window.
    void Open();
    //! Lists the pages again and shows the one of the conversation under way at when, with the line that
    //! begins with text in view (when the page still shows it).
    void OpenAt(const QDateTime& when, const QString& text);
    //! When the conversation under way began.
    std::function<QDateTime()> currentStarted;
    //! Shows each line's arrival time before it, as the chat does.
    void SetShowTimes(bool show);

    //! "Exportar...": the page chosen, into a file the user names (tests answer instead of the dialog).
    void Export();
    AskExportFile askFile;

    QListWidget* lstPages = nullptr;
    ChatView* htmPage = nullptr;

private:
    //! Lists the pages, each with when its conversation began.
    void list();
    void showWindow();

    const world::ChatHistory& history_;
    const std::filesystem::path current_;
    QTemporaryDir shown_; // the bounded copy of the page shown
    int copies_ = 0;      // each copy a name of its own: the browser would take a known one from its cache
};

} // namespace tivaro::ui
