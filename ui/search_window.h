#pragma once
// "Procurar nas conversas" (Arquivo, Ctrl+F): the kept lines that match what is typed, found as one types
// (a moment after the last key), newest first; each shows its time, world, who to whom and the line with
// what matched marked, and is read by a screen reader as a sentence. Enter or a double click opens it.
// "Menções" (Arquivo) is the same window over the lines that named the user, all of them until something
// is typed.
// Searches run on a thread of their own, with their own connection to the store: a long one never holds
// the window.

#include "ui/export_question.h"
#include "world/chat_store.h"

#include <QList>
#include <QWidget>
#include <filesystem>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QThread;
class QTimer;

Q_DECLARE_METATYPE(tivaro::world::ChatStore::Line)

namespace tivaro::ui {

class SearchWindow : public QWidget {
    Q_OBJECT
public:
    enum class Scope { Everything, Mentions };
    //! Searches the store in file: every line, or the mentions alone.
    explicit SearchWindow(std::filesystem::path file, Scope scope = Scope::Everything,
                          QWidget* parent = nullptr);
    ~SearchWindow() override;

    //! Shows the window with the keyboard in its query box.
    void Open();
    //! The results shown, newest first.
    const QList<world::ChatStore::Line>& Results() const { return results_; }
    //! At most this many results are shown.
    static constexpr int MostResults = 500;
    //! Milliseconds after the last key before the search starts.
    static constexpr int Pause = 250;

    //! Called before each search (the chat's latest lines written to the store first).
    std::function<void()> beforeSearch;
    //! Where "Exportar..." writes the results (tests answer instead of the file dialog).
    AskExportFile askFile;
    //! "Exportar...": the results shown, oldest first, into a file the user names.
    void Export();

    //! How a result reads, to a screen reader and in a tooltip.
    static QString Sentence(const world::ChatStore::Line& line);
    //! The line's text as HTML, escaped, with the words the query matches marked.
    static QString Marked(const QString& text, const QString& typed);

signals:
    //! The user opened a result.
    void opened(const tivaro::world::ChatStore::Line& line);
    //! Asks the worker (on its thread) for a search.
    void search(int generation, const QString& typed);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void showFound(int generation, const QList<world::ChatStore::Line>& lines);
    void openCurrent();

    QLineEdit* edtProcurar_;
    QListWidget* lstResultados_;
    QLabel* lblResumo_;
    QPushButton* btnExportar_;
    QTimer* pause_;
    Scope scope_;
    QThread* thread_;
    QList<world::ChatStore::Line> results_;
    int generation_ = 0; // of the latest search asked for: an older answer is dropped
};

} // namespace tivaro::ui
