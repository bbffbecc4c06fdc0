/*
 * Builds the band under the world and wires it: the constructor lays out the framed chat view, the
 * message row and the banner panel, and Follow later binds them to a client core. SendText and
 * RequestIdentity act on whoever is chosen in the recipient box, and both first go through
 * refuseWithoutRecipient, which reports on the status signal why nothing can go. Until Follow has
 * run, core_ is null and every send is refused. ShowFocus restyles the chat frame as the keyboard
 * enters or leaves the chat.
 */
#include "ui/chat_panel.h"

#include "common/world_vocabulary.h"
#include "ui/banner_view.h"
#include "ui/chat_view.h"
#include "ui/combo_boxes.h"
#include "ui/recipient_box.h"
#include "world/chat_log.h"
#include "world/client_core.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWebEnginePage>

namespace tivaro::ui {

ChatPanel::ChatPanel(QWidget* parent)
    : QWidget(parent) {
    setMinimumHeight(MinimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    chatFrame_ = new QFrame(this);
    chatFrame_->setObjectName(QStringLiteral("chatFrame"));
    // The border is always 2px and only its colour changes, so framing the chat on focus shifts no
    // layout.
    chatFrame_->setStyleSheet(
        QStringLiteral("#chatFrame { border: 2px solid transparent; }"
                       "#chatFrame[keyboard=\"true\"] { border-color: palette(highlight); }"));
    auto* framed = new QVBoxLayout(chatFrame_);
    framed->setContentsMargins(2, 2, 2, 2);
    htmMessages_ = new ChatView(chatFrame_);
    framed->addWidget(htmMessages_);
    // Stretch 1 gives the chat all the height that the fixed message row and the banner panel
    // leave.
    column->addWidget(chatFrame_, 1);
    connect(htmMessages_->page(), &QWebEnginePage::linkHovered, this, &ChatPanel::linkHovered);
    connect(htmMessages_, &ChatView::linkClicked, this, &ChatPanel::linkClicked);

    auto* message = new QWidget(this);
    message->setObjectName(QStringLiteral("pnl_mensagem"));
    message->setFixedHeight(54);
    message->setAutoFillBackground(true);
    QPalette p = message->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    message->setPalette(p);
    auto* grid = new QGridLayout(message);
    grid->setContentsMargins(4, 2, 2, 2);
    grid->setVerticalSpacing(2);
    messageCaption_ = new QLabel(message);
    grid->addWidget(messageCaption_, 0, 0);
    cmbMessages_ = new QComboBox(message);
    messageCaption_->setBuddy(cmbMessages_);
    cmbMessages_->setObjectName(QStringLiteral("cmbMessages"));
    cmbMessages_->setEditable(true);
    // With NoInsert the box does not add what was typed itself; SendText adds it only after it
    // went.
    cmbMessages_->setInsertPolicy(QComboBox::NoInsert);
    // Disabled until the core's messageBoxEnabled signal, wired in Follow, turns it on.
    cmbMessages_->setEnabled(false);
    grid->addWidget(cmbMessages_, 0, 1);
    btnSendMessage_ = new QPushButton(message);
    btnSendMessage_->setObjectName(QStringLiteral("btnSendMessage"));
    grid->addWidget(btnSendMessage_, 0, 2);
    toCaption_ = new QLabel(message);
    QFont small = toCaption_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    toCaption_->setFont(small);
    grid->addWidget(toCaption_, 1, 0, Qt::AlignRight);
    lbxConnect_ = new RecipientBox(message);
    toCaption_->setBuddy(lbxConnect_);
    AnnounceValueChanges(lbxConnect_);
    grid->addWidget(lbxConnect_, 1, 1);
    SpeedButton2_ = new QPushButton(message);
    SpeedButton2_->setObjectName(QStringLiteral("SpeedButton2"));
    grid->addWidget(SpeedButton2_, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addWidget(message);

    auto* bannerPanel = new QWidget(this);
    bannerPanel->setObjectName(QStringLiteral("Panel1"));
    bannerPanel->setFixedHeight(61);
    column->addWidget(bannerPanel);
    // The banner is a child of the panel, not of the layout: it is bigger than the panel and
    // places itself through its own event filter.
    htmBanner_ = new BannerView(bannerPanel);

    connect(btnSendMessage_, &QPushButton::clicked, this, &ChatPanel::SendText);
    connect(SpeedButton2_, &QPushButton::clicked, this, &ChatPanel::RequestIdentity);
    connect(lbxConnect_, &RecipientBox::status, this, &ChatPanel::status);
    // Captions come only from Retranslate, so it runs once here before the panel shows.
    Retranslate();
}

void ChatPanel::Retranslate() {
    messageCaption_->setText(tr("Mensagem"));
    cmbMessages_->lineEdit()->setAccessibleName(tr("Mensagem"));
    btnSendMessage_->setText(tr("&Enviar       "));
    btnSendMessage_->setAccessibleName(tr("Enviar")); // read without the caption's blanks
    toCaption_->setText(tr("Para"));
    lbxConnect_->setAccessibleDescription(
        tr("A quem vai a mensagem. A tecla de menu abre: ignorar, contatos, conversa privada."));
    SpeedButton2_->setText(tr("&Identidade"));
    htmBanner_->setAccessibleName(tr("Anúncio"));
}

void ChatPanel::Follow(world::ClientCore& core) {
    core_ = &core;
    lbxConnect_->View(core);
    connect(&core, &world::ClientCore::messageBoxEnabled, cmbMessages_, &QWidget::setEnabled);
    if (world::ChatLog* log = core.ChatLog()) {
        // Each new log page is opened in the view; the lambda captures log and runs in the view's
        // context, so it stops with the view.
        connect(log, &world::ChatLog::begun, htmMessages_, [this, log] { htmMessages_->Open(log->Page()); });
        connect(log, &world::ChatLog::written, htmMessages_, &ChatView::Append);
    }
}

void ChatPanel::SendText() {
    if (refuseWithoutRecipient()) return;
    const QString recipient = lbxConnect_->currentText();
    const QString text = cmbMessages_->currentText();
    // To oneself: nothing is sent, shown or kept; the box is emptied.
    if (!core_->IsMe(recipient)) {
        // A false return from the core is reported as the recipient having left the world.
        if (!core_->SendText(recipient, text)) {
            emit status(tr("%1 não está mais no mundo: a mensagem não foi enviada.").arg(recipient));
            return; // the text stays for another recipient
        }
        cmbMessages_->addItem(text); // the history keeps every line, repeats included
    }
    cmbMessages_->setEditText(QString());
}

void ChatPanel::RequestIdentity() {
    if (refuseWithoutRecipient()) return;
    const QString name = lbxConnect_->currentText();
    // A refusal is reported as the person having left, except when the choice is Everybody.
    if (!core_->RequestIdentity(name) && name != QLatin1String(Everybody))
        emit status(tr("%1 não está mais no mundo.").arg(name));
}

bool ChatPanel::refuseWithoutRecipient() {
    // Sending needs both a core from Follow and a chosen entry; an index of -1 means the box has
    // no selection.
    if (core_ && lbxConnect_->currentIndex() >= 0) return false;
    // The recipients' departed name, when there is one, explains the empty choice; otherwise the
    // user is only asked to pick someone.
    const QString departed = core_ ? core_->Recipients().Departed() : QString();
    emit status(departed.isEmpty() ? tr("Escolha em \"Para\" a quem enviar.")
                                   : tr("%1 saiu do mundo: escolha outra pessoa em \"Para\".").arg(departed));
    return true;
}

void ChatPanel::ShowFocus(QWidget* now) {
    // Focus anywhere inside the view, such as the browser's own child widget, counts as being in
    // the chat.
    const bool chat = now && (now == htmMessages_ || htmMessages_->isAncestorOf(now));
    if (chatFrame_->property("keyboard").toBool() == chat) return;
    chatFrame_->setProperty("keyboard", chat);
    chatFrame_->style()->unpolish(chatFrame_); // its style sheet reads the property afresh
    chatFrame_->style()->polish(chatFrame_);
    chatFrame_->update();
}

} // namespace tivaro::ui
