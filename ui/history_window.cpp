/*
 * Lists the conversation under way and the kept history pages, each item holding its file's path
 * and when its conversation began. Choosing an item copies that page's latest lines into a fresh
 * file in a temporary folder and opens the copy in the chat view, so the view never loads the page
 * itself. Open shows the first item; OpenAt picks an item by a moment in time and asks the view
 * for one line. Export reads the chosen page through the chat import and writes it to a file the
 * user names.
 */
#include "ui/history_window.h"

#include "ui/chat_view.h"
#include "world/chat_export.h"
#include "world/chat_file.h"
#include "world/chat_history.h"
#include "world/chat_import.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tivaro::ui {

namespace {

// A second item role beside Qt::UserRole, which holds the page's path: the QDateTime its
// conversation began, invalid when unknown.
constexpr int StartedRole = Qt::UserRole + 1;

//! When a page's conversation began: "2026-12-12_20-00-00-000 Praça" began at 20:00 on the 12th.
QDateTime startOf(const std::filesystem::path& page) {
    // The first 23 characters of the stem are the start stamp; a stem without one gives an invalid
    // time.
    return QDateTime::fromString(QString::fromStdString(page.stem().string()).left(23),
                                 QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"));
}

//! "2026-12-12_20-00-00-000 Praça" reads "12/12/2026 20:00  Praça".
QString caption(const std::filesystem::path& page) {
    const QString stem = QString::fromStdString(page.stem().string());
    const QDateTime when = startOf(page);
    // A stem without the stamp is shown as it stands.
    if (!when.isValid()) return stem;
    // From character 24 on is the name after the stamp and its space: "2026-12-12_20-00-00-000
    // Praça" keeps "Praça".
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral("  ") + stem.mid(24);
}

} // namespace

HistoryWindow::HistoryWindow(const world::ChatHistory& history, std::filesystem::path current,
                             QWidget* parent)
    : QDialog(parent)
    , history_(history)
    , current_(std::move(current)) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(tr("Histórico de conversas"));
    resize(720, 420);
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    lstPages = new QListWidget(this);
    lstPages->setObjectName(QStringLiteral("lstPages"));
    lstPages->setFixedWidth(230);
    left->addWidget(lstPages, 1);
    auto* exportPage = new QPushButton(tr("&Exportar..."), this);
    exportPage->setObjectName(QStringLiteral("btnExportarPagina"));
    connect(exportPage, &QPushButton::clicked, this, &HistoryWindow::Export);
    left->addWidget(exportPage);
    askFile = ExportFileDialog(this);
    htmPage = new ChatView(this);
    row->addLayout(left);
    row->addWidget(htmPage, 1);
    connect(lstPages, &QListWidget::currentRowChanged, this, [this](int row) {
        // No row, or no temporary folder to copy into, shows nothing.
        if (row < 0 || !shown_.isValid()) return;
        // A page of gigabytes (a hostile world's, from before pages were bounded) would take the browser's
        // memory whole: it shows a copy of its latest lines.
        const std::filesystem::path copy = std::filesystem::path(shown_.path().toStdString()) /
                                           ("pagina-" + std::to_string(++copies_) + ".html");
        // Errors go to ec instead of throwing; an old copy that cannot be removed does not stop
        // the new one.
        std::error_code ec;
        // Earlier copies are removed first, so the folder holds only the copy about to be made.
        for (const auto& old : std::filesystem::directory_iterator(shown_.path().toStdString(), ec))
            std::filesystem::remove(old.path(), ec);
        // CopyTail writes the page's last ChatView::KeptLines lines into copy; only when it
        // succeeds does the view open it, otherwise the view is left as it was.
        if (world::ChatFile::CopyTail(lstPages->item(row)->data(Qt::UserRole).toString().toStdString(), copy,
                                      ChatView::KeptLines))
            htmPage->Open(copy);
    });
}

// Only a page the import can read is exported: the chosen path is matched against the pages
// PagesOf finds, and a path not among them exports nothing.
void HistoryWindow::Export() {
    const QListWidgetItem* item = lstPages->currentItem();
    if (!item) return;
    const std::filesystem::path chosen = item->data(Qt::UserRole).toString().toStdString();
    for (const world::ChatImport::Page& page : world::ChatImport::PagesOf(current_, history_.Pages())) {
        if (page.file != chosen) continue;
        // The suggestion is the page's stem with ".txt": "2026-12-12_20-00-00-000 Praça" offers
        // "2026-12-12_20-00-00-000 Praça.txt".
        const QString file = askFile(QString::fromStdString(chosen.stem().string()) + QStringLiteral(".txt"));
        // An empty answer is a cancel and writes nothing; only a failed write is reported.
        if (!file.isEmpty() && !world::ExportChat(world::ChatImport::Read(page), file.toStdString()))
            QMessageBox::warning(this, QStringLiteral("Tivaro"),
                                 tr("Não foi possível escrever %1.").arg(file));
        return;
    }
}

void HistoryWindow::SetShowTimes(bool show) {
    htmPage->SetShowTimes(show);
}

void HistoryWindow::list() {
    const QSignalBlocker quiet(lstPages); // a page is shown once chosen, not the first one on the way
    lstPages->clear();
    std::error_code ec;
    // The conversation under way comes first, and only while its file exists; its start is invalid
    // while currentStarted is unset.
    if (!current_.empty() && std::filesystem::exists(current_, ec)) {
        auto* item = new QListWidgetItem(tr("Conversa atual"), lstPages);
        item->setData(Qt::UserRole, QString::fromStdString(current_.string()));
        item->setData(StartedRole, currentStarted ? currentStarted() : QDateTime());
    }
    for (const std::filesystem::path& page : history_.Pages()) {
        auto* item = new QListWidgetItem(caption(page), lstPages);
        item->setData(Qt::UserRole, QString::fromStdString(page.string()));
        item->setData(StartedRole, startOf(page));
    }
}

void HistoryWindow::showWindow() {
    // Raised and activated as well, so a window already open comes to the front.
    show();
    raise();
    activateWindow();
}

void HistoryWindow::Open() {
    list();
    // After list the row is -1, so choosing row 0 fires currentRowChanged and the page is shown.
    lstPages->setCurrentRow(lstPages->count() > 0 ? 0 : -1);
    showWindow();
}

void HistoryWindow::OpenAt(const QDateTime& when, const QString& text) {
    list();
    // Newest first: the first page begun by then holds the line; none, the oldest kept.
    int row = lstPages->count() - 1;
    // Items are taken in list order: with items begun at 20:00 then 18:00 and when at 19:00, 20:00
    // is passed over and 18:00 taken. An item whose start is invalid is never chosen.
    for (int i = 0; i < lstPages->count(); ++i)
        if (const QDateTime started = lstPages->item(i)->data(StartedRole).toDateTime();
            started.isValid() && started <= when) {
            row = i;
            break;
        }
    lstPages->setCurrentRow(row);
    // The view is asked for the line by its time, to the second, and its text.
    htmPage->Reveal(when.toString(QStringLiteral("HH:mm:ss")), text);
    showWindow();
}

} // namespace tivaro::ui
