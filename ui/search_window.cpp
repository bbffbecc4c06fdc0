/*
 * Searches the chat history off the GUI thread and lists the results. Each pause in typing sends
 * the query, numbered by generation_, to a worker that opens its own read-only ChatStore on its
 * thread. The worker answers through showFound, which drops any answer to an older number. Each
 * row carries HTML drawn by ResultDelegate with the matched words marked by Marked, a plain
 * sentence from Sentence for screen readers, and its index into results_. Enter or activation
 * emits opened with that line, and Export writes results_ oldest first.
 */
#include "ui/search_window.h"

#include "ui/accessible_roles.h"
#include "world/chat_export.h"
#include "world/mention_rule.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace tivaro::ui {

namespace {

constexpr int LineRole = Qt::UserRole; // the result's index in Results()
// The markup ResultDelegate draws; the item's plain text is kept separately for screen readers.
constexpr int HtmlRole = Qt::UserRole + 1;

//! Searches on its own thread, with a connection of its own, opened there.
class SearchWorker : public QObject {
    Q_OBJECT
public:
    SearchWorker(std::filesystem::path file, SearchWindow::Scope scope)
        : file_(std::move(file))
        , scope_(scope) {}
    // Runs on the worker's thread. The store is opened on the first search, so it is created there
    // and not on the GUI thread. generation is sent back unchanged so the window can recognise a
    // stale answer.
    void search(int generation, const QString& typed) {
        if (!store_) store_ = std::make_unique<world::ChatStore>(file_, world::ChatStore::Mode::ReadOnly);
        const std::vector<world::ChatStore::Line> found =
            scope_ == SearchWindow::Scope::Mentions ? store_->Mentions(typed, SearchWindow::MostResults)
                                                    : store_->Search(typed, SearchWindow::MostResults);
        emit done(generation, QList<world::ChatStore::Line>(found.begin(), found.end()));
    }

signals:
    void done(int generation, const QList<tivaro::world::ChatStore::Line>& lines);

private:
    std::filesystem::path file_;
    SearchWindow::Scope scope_;
    std::unique_ptr<world::ChatStore> store_;
};

//! A result: its heading and its line, the matches marked.
class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Each paint lays the row's HTML out again at the row's width less 8, drawn 4 px in and 2
        // px down, which leaves 4 px on each side.
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        QTextDocument page;
        page.setDefaultFont(option.font);
        page.setTextWidth(option.rect.width() - 8);
        page.setHtml(index.data(HtmlRole).toString());
        painter->save();
        painter->translate(option.rect.topLeft() + QPoint(4, 2));
        QAbstractTextDocumentLayout::PaintContext context;
        // Text uses the palette's text colour, or its highlighted-text colour on a selected row.
        context.palette.setColor(QPalette::Text,
                                 option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        page.documentLayout()->draw(painter, context);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QTextDocument page;
        page.setDefaultFont(option.font);
        // A width under 200 is measured as 200, so width 0 lays out at 192 px; the height adds 4
        // for the 2 px offsets above and below used in paint.
        page.setTextWidth(std::max(option.rect.width(), 200) - 8);
        page.setHtml(index.data(HtmlRole).toString());
        return {option.rect.width(), static_cast<int>(page.size().height()) + 4};
    }
};

} // namespace

SearchWindow::SearchWindow(std::filesystem::path file, Scope scope, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , scope_(scope) {
    InstallAccessibleRoles();
    // The line list crosses threads through a queued signal, which needs its type registered with
    // Qt's meta-type system.
    qRegisterMetaType<QList<world::ChatStore::Line>>();
    setObjectName(scope == Scope::Mentions ? QStringLiteral("frmMencoes") : QStringLiteral("frmProcurar"));
    resize(520, 420);
    auto* column = new QVBoxLayout(this);
    edtProcurar_ = new QLineEdit(this);
    edtProcurar_->setObjectName(QStringLiteral("edtProcurar"));
    edtProcurar_->setClearButtonEnabled(true);
    column->addWidget(edtProcurar_);
    lblResumo_ = new QLabel(this);
    lblResumo_->setObjectName(QStringLiteral("lblResumo"));
    lblResumo_->setTextFormat(Qt::PlainText);
    column->addWidget(lblResumo_);
    lstResultados_ = new QListWidget(this);
    lstResultados_->setObjectName(QStringLiteral("lstResultados"));
    lstResultados_->setItemDelegate(new ResultDelegate(lstResultados_));
    lstResultados_->setWordWrap(true);
    // Rows differ in height with their text, so uniform sizes are turned off.
    lstResultados_->setUniformItemSizes(false);
    column->addWidget(lstResultados_, 1);
    btnExportar_ = new QPushButton(this);
    btnExportar_->setObjectName(QStringLiteral("btnExportar"));
    btnExportar_->setEnabled(false);
    column->addWidget(btnExportar_, 0, Qt::AlignRight);
    connect(btnExportar_, &QPushButton::clicked, this, &SearchWindow::Export);
    // askFile takes a suggested name and returns the chosen path, or an empty one when cancelled.
    askFile = ExportFileDialog(this);
    edtProcurar_->installEventFilter(this);
    // Down from the query box goes to the results; Enter in either opens the one chosen.
    connect(edtProcurar_, &QLineEdit::returnPressed, this, [this] {
        // With no row chosen, Enter picks the first; with no rows, openCurrent does nothing.
        if (lstResultados_->currentRow() < 0 && lstResultados_->count() > 0) lstResultados_->setCurrentRow(0);
        openCurrent();
    });
    connect(lstResultados_, &QListWidget::itemActivated, this, [this] { openCurrent(); });

    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(Pause);
    // Every keystroke restarts the single-shot timer, so a query is sent only after typing pauses
    // for Pause.
    connect(edtProcurar_, &QLineEdit::textChanged, pause_, qOverload<>(&QTimer::start));
    // beforeSearch, if set, runs just before each query; every query takes the next generation
    // number.
    connect(pause_, &QTimer::timeout, this, [this] {
        if (beforeSearch) beforeSearch();
        emit search(++generation_, edtProcurar_->text());
    });

    thread_ = new QThread(this);
    // The worker has no parent so it can move to thread_. It is deleted on that thread when the
    // thread finishes, and signals between the two sides arrive as queued calls.
    auto* worker = new SearchWorker(std::move(file), scope);
    worker->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &SearchWindow::search, worker, &SearchWorker::search);
    connect(worker, &SearchWorker::done, this, &SearchWindow::showFound);
    thread_->start();
    retranslate();
}

// Stops the thread's loop and waits for it before thread_, a child, is destroyed; Qt aborts when a
// running QThread is destroyed.
SearchWindow::~SearchWindow() {
    thread_->quit();
    thread_->wait();
}

void SearchWindow::retranslate() {
    const bool mentions = scope_ == Scope::Mentions;
    setWindowTitle(mentions ? tr("Menções") : tr("Procurar nas conversas"));
    edtProcurar_->setPlaceholderText(mentions ? tr("Filtrar: palavras, \"uma frase\", de:nome")
                                              : tr("Palavras, \"uma frase\", de:nome"));
    edtProcurar_->setAccessibleName(mentions ? tr("Filtrar menções") : tr("Procurar"));
    edtProcurar_->setAccessibleDescription(
        tr("Acentos e maiúsculas não contam; a última palavra pode estar pela metade; de:nome procura o que "
           "alguém disse. Seta para baixo vai aos resultados."));
    lstResultados_->setAccessibleName(tr("Resultados"));
    btnExportar_->setText(tr("&Exportar..."));
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    // Down moves focus to the results, choosing the first row if none is chosen; with no results
    // the key goes on to the query box as usual.
    if (watched == edtProcurar_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && lstResultados_->count() > 0) {
        lstResultados_->setFocus();
        if (lstResultados_->currentRow() < 0) lstResultados_->setCurrentRow(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void SearchWindow::Open() {
    show();
    raise();
    activateWindow();
    edtProcurar_->setFocus();
    // The query is left selected, so typing replaces it.
    edtProcurar_->selectAll();
    // What came since; the mentions are listed before anything is typed.
    if (!edtProcurar_->text().isEmpty() || scope_ == Scope::Mentions) pause_->start();
}

// Rebuilds the list from scratch; each item keeps its index into results_ under LineRole.
void SearchWindow::showFound(int generation, const QList<world::ChatStore::Line>& lines) {
    if (generation != generation_) return; // an answer to a query typed over since
    results_ = lines;
    lstResultados_->clear();
    const QString typed = edtProcurar_->text();
    for (qsizetype i = 0; i < results_.size(); ++i) {
        const world::ChatStore::Line& l = results_[i];
        auto* item = new QListWidgetItem(lstResultados_);
        // time is milliseconds since the epoch, shown in local time as day/month/year hour:minute.
        const QString when =
            QDateTime::fromMSecsSinceEpoch(l.time).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        const QString who = l.kind == world::ChatStore::Kind::Notice
                                ? tr("aviso")
                                : QStringLiteral("%1 → %2").arg(l.sender, l.recipient);
        item->setData(HtmlRole,
                      QStringLiteral("<span style='color:gray'>%1 · %2 · %3</span><br>%4")
                          .arg(when, l.world.toHtmlEscaped(), who.toHtmlEscaped(), Marked(l.text, typed)));
        item->setData(LineRole, static_cast<int>(i));
        item->setText(Sentence(l)); // what a screen reader reads
        item->setToolTip(Sentence(l));
    }
    btnExportar_->setEnabled(!results_.isEmpty());
    const bool listing = scope_ == Scope::Mentions && typed.trimmed().isEmpty();
    // Picks the first case that holds: an empty mention listing, a blank query outside the listing
    // (no text), no lines, MostResults or more lines, one line, or the count. A mention listing
    // with 3 lines therefore reads "3 linhas encontradas.".
    lblResumo_->setText(
        listing && results_.isEmpty()           ? tr("Nenhuma menção ainda: uma linha com seu apelido ou "
                                                               "com uma palavra de destaque aparece aqui.")
        : typed.trimmed().isEmpty() && !listing ? QString()
        : results_.isEmpty()                    ? tr("Nenhuma linha encontrada.")
        : results_.size() >= MostResults ? tr("As %1 linhas mais recentes encontradas.").arg(MostResults)
        : results_.size() == 1           ? tr("1 linha encontrada.")
                                         : tr("%1 linhas encontradas.").arg(results_.size()));
}

void SearchWindow::Export() {
    if (results_.isEmpty()) return;
    // Nothing happens if the dialog is cancelled; the suggested name depends on the scope.
    const QString file = askFile(scope_ == Scope::Mentions ? tr("mencoes.txt") : tr("busca.txt"));
    if (file.isEmpty()) return;
    std::vector<world::ChatStore::Line> lines(results_.rbegin(), results_.rend()); // oldest first
    // The summary label reports either the count written or the file that could not be written.
    lblResumo_->setText(world::ExportChat(lines, file.toStdString())
                            ? tr("%1 linhas exportadas para %2.").arg(lines.size()).arg(file)
                            : tr("Não foi possível escrever %1.").arg(file));
}

void SearchWindow::openCurrent() {
    const QListWidgetItem* item = lstResultados_->currentItem();
    if (!item) return;
    // value gives a default-constructed line if the stored index is out of range.
    emit opened(results_.value(item->data(LineRole).toInt()));
}

QString SearchWindow::Sentence(const world::ChatStore::Line& l) {
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(l.time);
    const QString at = tr("em %1 às %2, no mundo %3")
                           .arg(when.toString(QStringLiteral("dd/MM/yyyy")),
                                when.toString(QStringLiteral("HH:mm")), l.world);
    if (l.kind == world::ChatStore::Kind::Notice) return tr("Aviso %1: %2").arg(at, l.text);
    // Private lines say "só para" before the recipient, other lines say "para", and notices have
    // no sender.
    return (l.kind == world::ChatStore::Kind::Private ? tr("%1, só para %2, %3: %4")
                                                      : tr("%1, para %2, %3: %4"))
        .arg(l.sender, l.recipient, at, l.text);
}

QString SearchWindow::Marked(const QString& text, const QString& typed) {
    // The words typed (quotes and de: aside), compared as the index compares them; the last one a prefix.
    QStringList terms;
    // The last term matches as a prefix only while the query ends in neither white space nor a
    // quote: "ca" marks "casa", but "ca " marks only "ca" itself.
    bool lastIsPrefix =
        !typed.isEmpty() && !typed.back().isSpace() && !typed.trimmed().endsWith(QLatin1Char('"'));
    // Quotes and white space split the query and de: words are skipped; each remaining word is
    // split again at non-word characters, so bom "dia" de:x e-mail gives bom, dia, e and mail.
    for (QString word : typed.split(QRegularExpression(QStringLiteral("[\\s\"]+")), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1String("de:"), Qt::CaseInsensitive)) continue;
        for (const QString& part :
             word.split(QRegularExpression(QStringLiteral("[^\\w]+"),
                                           QRegularExpression::UseUnicodePropertiesOption),
                        Qt::SkipEmptyParts))
            terms << world::MentionRule::Folded(part);
    }
    QString html;
    qsizetype at = 0;
    const QRegularExpression words(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
    // Each word of the line is folded and checked against the terms. A hit is wrapped in bold and
    // underline, and the text since the previous hit is escaped before it.
    for (auto it = words.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString word = world::MentionRule::Folded(m.captured()); // as the index compares it
        bool hit = false;
        for (qsizetype t = 0; t < terms.size() && !hit; ++t)
            hit = word == terms[t] || (lastIsPrefix && t == terms.size() - 1 && word.startsWith(terms[t]));
        if (!hit) continue;
        html += text.mid(at, m.capturedStart() - at).toHtmlEscaped() + QStringLiteral("<b><u>") +
                m.captured().toHtmlEscaped() + QStringLiteral("</u></b>");
        at = m.capturedEnd();
    }
    // The text after the last hit, or all of it when nothing matched, is escaped and appended.
    return html + text.mid(at).toHtmlEscaped();
}

} // namespace tivaro::ui

#include "search_window.moc"
