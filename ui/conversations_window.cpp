#include "ui/conversations_window.h"

#include "common/cp1252.h"
#include "common/text.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tivaro::ui {

namespace {
QString timeOf(world::Conversations::Clock::time_point when) {
    return QDateTime::fromSecsSinceEpoch(
               std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count())
        .toString(QStringLiteral("HH:mm"));
}
} // namespace

ConversationsWindow::ConversationsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmConversas"));
    resize(460, 360);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabConversas"));
    tabs_->hide();
    layout->addWidget(tabs_);
    none_ = new QLabel(this);
    none_->setObjectName(QStringLiteral("lblNenhumaConversa"));
    none_->setWordWrap(true);
    none_->setAlignment(Qt::AlignCenter);
    layout->addWidget(none_);
    retranslate();
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { markFrontRead(); });
}

int ConversationsWindow::tabOf(const QString& person) const {
    for (int i = 0; i < tabs_->count(); ++i)
        if (SameName(toWire(tabs_->widget(i)->property("person").toString()), toWire(person))) return i;
    return -1;
}

int ConversationsWindow::tabFor(const QString& person) {
    if (const int index = tabOf(person); index >= 0) return index;
    auto* page = new QWidget(tabs_);
    page->setProperty("person", person);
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
    const auto submit = [this, box, person] {
        if (box->text().trimmed().isEmpty()) return;
        emit send(person, box->text());
        box->clear();
    };
    connect(box, &QLineEdit::returnPressed, this, submit);
    connect(button, &QPushButton::clicked, this, submit);
    tabs_->addTab(page, person);
    none_->hide();
    tabs_->show();
    retranslate(page);
    // As many tabs as the conversations kept: the oldest tab not in front goes.
    if (tabs_->count() > static_cast<int>(world::Conversations::KeptConversations)) {
        QWidget* oldest = tabs_->widget(tabs_->currentIndex() == 0 ? 1 : 0);
        tabs_->removeTab(tabs_->indexOf(oldest));
        oldest->deleteLater();
    }
    page->setFocusProxy(box); // the tab in front takes what the user types
    if (tabs_->count() == 1) box->setFocus();
    return tabs_->indexOf(page);
}

void ConversationsWindow::Show(const world::Conversations::Conversation& c) {
    const QString person = fromWire(c.person);
    const int index = tabFor(person);
    QWidget* page = tabs_->widget(index);
    auto* lines = page->findChild<QTextBrowser*>(QStringLiteral("txtConversa"));
    const auto paragraph = [&](const world::Conversations::Entry& e) {
        const QString who = fromWire(e.line.sender).toHtmlEscaped();
        const QString text = fromWire(e.line.text).toHtmlEscaped();
        const QString note =
            e.undelivered ? QStringLiteral(" <i style='color:gray'>(%1)</i>")
                                .arg(tr("não enviada: %1 não está mais no mundo").arg(person.toHtmlEscaped()))
                          : QString();
        return QStringLiteral("<p><span style='color:gray'>%1</span> <b>%2</b>: %3%4</p>")
            .arg(timeOf(e.when), who, text, note);
    };
    // New lines are added to what is shown; the whole is written again only when lines were let go (a
    // conversation that never stops costs a line's work a line).
    const std::size_t shown = page->property("shown").value<std::size_t>();
    const std::size_t fresh = c.total - std::min(shown, c.total);
    const std::size_t blocks = static_cast<std::size_t>(lines->document()->blockCount());
    const std::size_t characters = static_cast<std::size_t>(lines->document()->characterCount());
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
    page->setProperty("shown", QVariant::fromValue(c.total));
    lines->verticalScrollBar()->setValue(lines->verticalScrollBar()->maximum());
    tabs_->setTabText(index, c.unread > 0 ? QStringLiteral("%1 (%2)").arg(person).arg(c.unread) : person);
    tabs_->setTabToolTip(index, tr("Última linha às %1").arg(timeOf(c.last)));
    if (index == tabs_->currentIndex()) markFrontRead();
}

void ConversationsWindow::Select(const QString& person) {
    tabs_->setCurrentIndex(tabFor(person));
    tabs_->currentWidget()->setFocus();
}

QString ConversationsWindow::Current() const {
    const QWidget* page = tabs_->currentWidget();
    return page ? page->property("person").toString() : QString();
}

void ConversationsWindow::markFrontRead() {
    // Read: the tab is in front in a window the user is looking at.
    if (!isVisible() || !isActiveWindow() || tabs_->currentIndex() < 0) return;
    const QString person = Current();
    tabs_->setTabText(tabs_->currentIndex(), person);
    emit read(person);
}

void ConversationsWindow::retranslate() {
    setWindowTitle(tr("Conversas"));
    none_->setText(tr("Nenhuma conversa privada ainda. Uma linha que alguém mandar só para você abre a "
                      "conversa aqui; para começar uma, escolha a pessoa na lista \"Para\" e, no menu dela "
                      "(clique direito ou tecla de menu), Conversa privada."));
    tabs_->setAccessibleName(tr("Conversas privadas"));
    for (int i = 0; i < tabs_->count(); ++i)
        retranslate(tabs_->widget(i));
}

void ConversationsWindow::retranslate(QWidget* page) {
    const QString person = page->property("person").toString();
    page->findChild<QTextBrowser*>(QStringLiteral("txtConversa"))
        ->setAccessibleName(tr("Conversa com %1").arg(person));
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
