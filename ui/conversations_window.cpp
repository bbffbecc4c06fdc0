/*
 * Keeps one tab for each person in the private conversations, fed from a world::Conversations that
 * outlives the window. Show queues a person, and a zero-interval single-shot timer runs
 * showChanged, which refreshes each changed conversation once. In that pass tabFor finds or makes
 * the tab, fill writes new lines into a page already built, and the tab text carries the unread
 * count. A page's widgets are made by build only when it first comes to the front. markFrontRead
 * emits read whenever the front tab is seen in the active, visible window, and Follow ties
 * sending, reading and exporting to a ClientCore.
 */
#include "ui/conversations_window.h"

#include "common/cp1252.h"
#include "ui/accessible_roles.h"
#include "world/chat_export.h"

#include <QAction>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>
#include <utility>

namespace tivaro::ui {

namespace {
//! A line is found again by its first characters: the view shows a long one cut.
constexpr int RevealedPrefix = 60;

// Cuts the time to whole seconds and formats it as local hours and minutes; each paragraph's text
// starts with this form, which Reveal relies on to match a minute.
QString timeOf(world::Conversations::Clock::time_point when) {
    return QDateTime::fromSecsSinceEpoch(
               std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count())
        .toString(QStringLiteral("HH:mm"));
}
} // namespace

ConversationsWindow::ConversationsWindow(const world::Conversations& conversations, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , conversations_(conversations) {
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("frmConversas"));
    resize(460, 360);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabConversas"));
    // Hidden until the first tab is made; until then the none_ label holds the window's space, and
    // tabFor swaps the two.
    tabs_->hide();
    layout->addWidget(tabs_);
    export_ = new QPushButton(tabs_);
    export_->setObjectName(QStringLiteral("btnExportarConversa"));
    export_->setFlat(true);
    tabs_->setCornerWidget(export_, Qt::TopRightCorner);
    connect(export_, &QPushButton::clicked, this, &ConversationsWindow::Export);
    // The window shortcut context lets Ctrl+S export from anywhere in this window, not only while
    // the button has focus.
    auto* save = new QAction(this);
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    connect(save, &QAction::triggered, this, &ConversationsWindow::Export);
    addAction(save);
    askFile = ExportFileDialog(this);
    none_ = new QLabel(this);
    none_->setObjectName(QStringLiteral("lblNenhumaConversa"));
    none_->setWordWrap(true);
    none_->setAlignment(Qt::AlignCenter);
    layout->addWidget(none_);
    // Runs only after none_ and export_ exist, since it sets their texts; no page exists yet.
    retranslate();
    // A zero-interval single shot: every Show in the same event-loop turn restarts this one timer,
    // so they are all handled in a single showChanged pass.
    pass_ = new QTimer(this);
    pass_->setSingleShot(true);
    pass_->setInterval(0);
    connect(pass_, &QTimer::timeout, this, &ConversationsWindow::showChanged);
    // A page coming to the front gets its widgets on its first visit, and its person is marked
    // read if the window is being looked at.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (QWidget* page = tabs_->currentWidget()) build(page);
        markFrontRead();
    });
}

int ConversationsWindow::tabOf(const QString& person) const {
    // Matched through SameName, not exact string equality; -1 means the person has no tab.
    for (int i = 0; i < tabs_->count(); ++i)
        if (SameName(tabs_->widget(i)->property("person").toString(), person)) return i;
    return -1;
}

int ConversationsWindow::tabFor(const QString& person) {
    if (const int index = tabOf(person); index >= 0) return index;
    auto* page = new QWidget(tabs_);
    page->setProperty("person", person);
    tabs_->addTab(page, person);
    none_->hide();
    tabs_->show();
    // As many tabs as the conversations kept: the oldest tab not in front goes.
    if (tabs_->count() > static_cast<int>(world::Conversations::KeptConversations)) {
        QWidget* oldest = tabs_->widget(tabs_->currentIndex() == 0 ? 1 : 0);
        tabs_->removeTab(tabs_->indexOf(oldest));
        oldest->deleteLater();
    }
    // build returns at once for a page already built, so calling it here as well as from
    // currentChanged builds nothing twice.
    if (tabs_->currentWidget() == page) build(page);
    return tabs_->indexOf(page);
}

void ConversationsWindow::build(QWidget* page) {
    // A built page is known by its txtConversa view; building once keeps its layout and
    // connections from being doubled.
    if (page->findChild<QTextBrowser*>(QStringLiteral("txtConversa"))) return;
    const QString person = page->property("person").toString();
    auto* column = new QVBoxLayout(page);
    auto* lines = new QTextBrowser(page);
    lines->setObjectName(QStringLiteral("txtConversa"));
    lines->setOpenLinks(false);
    column->addWidget(lines, 1);
    auto* row = new QHBoxLayout;
    auto* box = new QLineEdit(page);
    box->setObjectName(QStringLiteral("edtConversa"));
    auto* button = new QPushButton(page);
    button->setObjectName(QStringLiteral("btnConversa"));
    row->addWidget(box, 1);
    row->addWidget(button);
    column->addLayout(row);
    // The person is captured by value, so the box always sends to the person its tab was built
    // for. A text of only spaces is not sent, while any other is sent untrimmed.
    const auto submit = [this, box, person] {
        if (box->text().trimmed().isEmpty()) return;
        emit send(person, box->text());
        box->clear();
    };
    connect(box, &QLineEdit::returnPressed, this, submit);
    connect(button, &QPushButton::clicked, this, submit);
    retranslate(page);
    page->setFocusProxy(box); // the tab in front takes what the user types
    // Only the first tab takes focus here; later tabs get it through their focus proxy when Select
    // focuses the page.
    if (tabs_->count() == 1) box->setFocus();
    // A person with no conversation yet, as when the user opened the tab, gets an empty view until
    // lines come.
    if (const auto* c = conversations_.Find(person)) fill(page, *c);
}

void ConversationsWindow::Show(const QString& person) {
    // Names are queued with repeats; showChanged drops the duplicates by conversation id.
    changed_.push_back(person);
    pass_->start();
}

void ConversationsWindow::Follow(world::ClientCore& core) {
    connect(&core, &world::ClientCore::conversationChanged, this, &ConversationsWindow::Show);
    connect(this, &ConversationsWindow::send, &core,
            [this, &core](const QString& person, const QString& text) {
                if (!core.SendPrivately(person, text)) Show(person); // says it was not sent
            });
    connect(this, &ConversationsWindow::read, &core,
            [&core](const QString& person) { core.MarkConversationRead(person); });
    // Captures core by reference and is called later by Export, so it counts on the core still
    // existing then.
    linesOf = [&core](const QString& person) { return core.ConversationLines(person); };
    // Every conversation the core already holds gets its tab on the next pass, not only those that
    // change later.
    for (const world::Conversations::Conversation* c : core.Conversations().All())
        Show(c->person);
}

void ConversationsWindow::showChanged() {
    // A tab bar lays all its tabs out again at each tab added, removed or renamed while it is visible:
    // hidden for the pass, it is laid out once.
    QWidget* bar = tabs_->findChild<QTabBar*>();
    // The bar is hidden only in a pass over more than one person; a single change is laid out
    // directly.
    const bool hide = changed_.size() > 1 && bar && bar->isVisible();
    if (hide) bar->hide();
    std::unordered_set<std::uint64_t> shown; // each conversation once, however many of its lines came
    // std::exchange empties changed_ before the loop, so a Show made during the pass queues for
    // the next pass instead of changing the list being walked.
    for (const QString& person : std::exchange(changed_, {}))
        if (const auto* c = conversations_.Find(person); c && shown.insert(c->id).second) refresh(*c);
    if (hide) bar->show();
}

void ConversationsWindow::refresh(const world::Conversations::Conversation& c) {
    const QString& person = c.person;
    const int index = tabFor(person);
    // A tab not yet built gets its lines later from build; only its text and tooltip change now.
    if (QWidget* page = tabs_->widget(index); page->findChild<QTextBrowser*>(QStringLiteral("txtConversa")))
        fill(page, c);
    // A person with 3 unread lines reads "X (3)"; with none, the plain name.
    tabs_->setTabText(index, c.unread > 0 ? QStringLiteral("%1 (%2)").arg(person).arg(c.unread) : person);
    tabs_->setTabToolTip(index, tr("Última linha às %1").arg(timeOf(c.last)));
    // The front tab is marked read at once when the window is being watched, which also takes off
    // the count just put in its text.
    if (index == tabs_->currentIndex()) markFrontRead();
}

void ConversationsWindow::fill(QWidget* page, const world::Conversations::Conversation& c) {
    const QString& person = c.person;
    auto* lines = page->findChild<QTextBrowser*>(QStringLiteral("txtConversa"));
    // Sender and text are escaped, so markup in a message shows as plain text.
    const auto paragraph = [&](const world::Conversations::Entry& e) {
        const QString who = e.sender.toHtmlEscaped();
        const QString text = e.text.toHtmlEscaped();
        const QString note =
            e.undelivered ? QStringLiteral(" <i style='color:gray'>(%1)</i>")
                                .arg(tr("não enviada: %1 não está mais no mundo").arg(person.toHtmlEscaped()))
                          : QString();
        // A mention stands out as it does in the chat.
        return QStringLiteral("<p%1><span style='color:gray'>%2</span> <b>%3</b>: %4%5</p>")
            .arg(e.mention ? QStringLiteral(" style='background-color:#fff3b0;color:#000'") : QString(),
                 timeOf(e.when), who, text, note);
    };
    // New lines are added to what is shown; the whole is written again only when lines were let go (a
    // conversation that never stops costs a line's work a line), or when this is another conversation
    // with the same person (theirs was let go while the tab stayed).
    const bool same = page->property("conversation").value<std::uint64_t>() == c.id;
    const std::size_t shown = same ? page->property("shown").value<std::size_t>() : 0;
    // min keeps the subtraction from wrapping when shown exceeds total; fresh is then 0.
    const std::size_t fresh = c.total - std::min(shown, c.total);
    const std::size_t blocks = static_cast<std::size_t>(lines->document()->blockCount());
    const std::size_t characters = static_cast<std::size_t>(lines->document()->characterCount());
    // shown 0 (a new page, or another conversation) always writes the whole. The block and
    // character bounds stop a view that only ever appends from growing past twice the kept
    // amounts, since a full rewrite holds only the kept entries.
    if (shown > 0 && fresh <= c.entries.size() && blocks + fresh <= 2 * world::Conversations::KeptLines &&
        characters <= 2 * world::Conversations::KeptBytes) {
        for (std::size_t i = c.entries.size() - fresh; i < c.entries.size(); ++i)
            lines->append(paragraph(c.entries[i]));
    } else {
        QString html;
        for (const world::Conversations::Entry& e : c.entries)
            html += paragraph(e);
        lines->setHtml(html);
    }
    // Counted over the conversation's whole life, so the next fill can tell how many of its lines
    // this view already holds.
    page->setProperty("shown", QVariant::fromValue(c.total));
    page->setProperty("conversation", QVariant::fromValue(c.id));
    // Scrolled to the end so the newest line is in view.
    lines->verticalScrollBar()->setValue(lines->verticalScrollBar()->maximum());
}

void ConversationsWindow::Select(const QString& person) {
    tabs_->setCurrentIndex(tabFor(person));
    tabs_->currentWidget()->setFocus();
}

bool ConversationsWindow::Reveal(const QString& person, const QDateTime& when, const QString& text) {
    Select(person);
    auto* lines = tabs_->currentWidget()->findChild<QTextBrowser*>(QStringLiteral("txtConversa"));
    const QString start = text.left(RevealedPrefix); // long lines are shown cut
    if (!lines || start.trimmed().isEmpty()) return false;
    const QTextDocument* page = lines->document();
    const QString minute =
        timeOf(world::Conversations::Clock::time_point(std::chrono::milliseconds(when.toMSecsSinceEpoch())));
    QTextCursor chosen;
    // Searches backwards, each time from the last match's start, so matches come newest first. The
    // newest match is held until one whose paragraph starts with the same HH:mm is found, which
    // wins and ends the search. For example, for a line at 14:05, a newer match at 14:07 is held
    // until an older one at 14:05 replaces it.
    int from = page->characterCount();
    for (QTextCursor found = page->find(start, from, QTextDocument::FindBackward);
         !found.isNull() && found.selectionStart() < from;
         found = page->find(start, from, QTextDocument::FindBackward)) {
        if (chosen.isNull() || found.block().text().startsWith(minute)) chosen = found;
        if (found.block().text().startsWith(minute)) break;
        from = found.selectionStart();
    }
    // No line holds the text's start, so nothing moves and the caller learns it is not shown.
    if (chosen.isNull()) return false;
    lines->setTextCursor(chosen);
    lines->ensureCursorVisible();
    lines->setFocus();
    return true;
}

void ConversationsWindow::Export() {
    const QString person = Current();
    // Nothing is exported with no tab in front, before Follow has set linesOf, or for a
    // conversation with no lines.
    if (person.isEmpty() || !linesOf) return;
    const std::vector<world::ChatStore::Line> lines = linesOf(person);
    if (lines.empty()) return;
    // A name from outside makes no path: its slashes and dots are not the file's.
    QString name = tr("conversa com %1").arg(person);
    // Slashes, backslashes, colons, the characters * ? " < > |, and control characters each become
    // _, and a run of leading dots becomes one _. For example, a person "a/b:c" gives "conversa
    // com a_b_c".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]|^\\.+")), QStringLiteral("_"));
    // The name is cut to 80 characters before ".txt" is added; an empty answer writes nothing.
    const QString file = askFile(name.left(80) + QStringLiteral(".txt"));
    if (!file.isEmpty() && !world::ExportChat(lines, file.toStdString()))
        QMessageBox::warning(this, QStringLiteral("Tivaro"), tr("Não foi possível escrever %1.").arg(file));
}

QString ConversationsWindow::Current() const {
    const QWidget* page = tabs_->currentWidget();
    return page ? page->property("person").toString() : QString();
}

void ConversationsWindow::markFrontRead() {
    // Read: the tab is in front in a window the user is looking at.
    if (!isVisible() || !isActiveWindow() || tabs_->currentIndex() < 0) return;
    const QString person = Current();
    // The tab text loses its unread count here, before read asks the core to clear its own.
    tabs_->setTabText(tabs_->currentIndex(), person);
    emit read(person);
}

void ConversationsWindow::retranslate() {
    setWindowTitle(tr("Conversas"));
    none_->setText(tr("Nenhuma conversa privada ainda. Uma linha que alguém mandar só para você abre a "
                      "conversa aqui; para começar uma, escolha a pessoa na lista \"Para\" e, no menu dela "
                      "(clique direito ou tecla de menu), Conversa privada."));
    tabs_->setAccessibleName(tr("Conversas privadas"));
    export_->setText(tr("E&xportar...")); // &E sends
    export_->setAccessibleDescription(tr("Grava a conversa em frente, inteira, num arquivo de texto ou numa "
                                         "página (Ctrl+S)."));
    for (int i = 0; i < tabs_->count(); ++i)
        retranslate(tabs_->widget(i));
}

void ConversationsWindow::retranslate(QWidget* page) {
    const QString person = page->property("person").toString();
    auto* lines = page->findChild<QTextBrowser*>(QStringLiteral("txtConversa"));
    if (!lines) return; // not built yet: made in the language then in force
    lines->setAccessibleName(tr("Conversa com %1").arg(person));
    page->findChild<QLineEdit*>(QStringLiteral("edtConversa"))
        ->setAccessibleName(tr("Mensagem para %1").arg(person));
    auto* button = page->findChild<QPushButton*>(QStringLiteral("btnConversa"));
    button->setText(tr("&Enviar"));
    button->setAccessibleName(tr("Enviar para %1").arg(person));
}

void ConversationsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) markFrontRead();
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void ConversationsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    markFrontRead();
}

} // namespace tivaro::ui
