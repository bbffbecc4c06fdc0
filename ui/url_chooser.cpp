/*
 * A fixed-size, non-modal dialog listing link titles. PlayListHtml replaces the kept links and the
 * list rows together, so row k always stands for links_[k]. OK and a double click both go through
 * OpenSelected to AskAndOpen, which asks through confirm, opens through open and reports through
 * tell; all three are public members that other code can replace.
 */
#include "ui/url_chooser.h"

#include "ui/message_boxes.h"

#include <QFrame>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace tivaro::ui {

TfrmHTML::TfrmHTML(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmHTML"));
    setWindowTitle(tr("Abrir qual URL?"));
    setFixedSize(363, 134);
    setModal(false);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(2, 2, 359, 99);
    LBhtml = new QListWidget(this);
    LBhtml->setObjectName(QStringLiteral("LBhtml"));
    LBhtml->setGeometry(4, 5, 352, 92);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setGeometry(92, 106, 75, 25);
    btnOk->setDefault(true); // Enter
    btnCancel = new QPushButton(tr("Cancelar"), this);
    btnCancel->setGeometry(185, 106, 75, 25);
    btnCancel->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TfrmHTML::OpenSelected);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject); // hidden; Escape too
    connect(LBhtml, &QListWidget::itemDoubleClicked, this, &TfrmHTML::OpenSelected);
    // The defaults ask and warn with real message boxes; replacing confirm or tell lets other code
    // answer instead.
    confirm = [this](const QString& text) { return AskPlainQuestion(this, tr("Confirmação"), text); };
    tell = [this](const QString& text) {
        ShowPlainBox(this, QMessageBox::Warning, QStringLiteral("Tivaro"), text);
    };
    // Centred once on the primary screen's free area, at construction; with no screen it stays
    // where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmHTML::PlayListHtml(const world::Links& links) {
    // The links are kept beside the rows so that an index into the list finds its address later.
    links_ = links;
    LBhtml->clear();
    for (const world::Link& link : links_)
        LBhtml->addItem(link.title);
    show();
    raise();
}

void TfrmHTML::OpenSelected() {
    const int k = LBhtml->currentRow();
    // Needs both a current row and a selection, so a current row left after the selection was
    // cleared opens nothing.
    if (k < 0 || LBhtml->selectedItems().isEmpty()) return;
    AskAndOpen(links_[k].title, links_[k].address);
}

void TfrmHTML::AskAndOpen(const QString& title, const QString& address) {
    const QString shown = ShownAddress(address);
    // With an empty title, the question shows only the address.
    if (!confirm(title.isEmpty() ? tr("Abrir a URL : \n%1 ?").arg(shown)
                                 : tr("Abrir a URL : \n%1\n%2 ?").arg(title, shown)))
        return;
    // The user confirmed: a refusal, or a desktop with no program for it, is said, not only logged.
    if (const QString failure = LinkFailure(OpenLink(address, open), address); !failure.isEmpty())
        tell(failure);
}

} // namespace tivaro::ui
