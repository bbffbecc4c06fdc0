/*
 * Makes the combo box a view of the core's recipient model, through a proxy that marks contacts
 * with a star and a "Contato" tool tip. View links box and core both ways. A row the user picks is
 * mapped to the source and handed to Recipients::Choose. Each chosenChanged moves the box to the
 * core's choice and names whoever left. The context menu acts on the current name through the core
 * and reports the outcome through the status signal, or emits conversationAsked.
 */
#include "ui/recipient_box.h"

#include "common/world_vocabulary.h"
#include "world/client_core.h"

#include <QAccessible>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QPainter>
#include <cmath>

namespace tivaro::ui {

namespace {
//! A contact's row shows a star, and says "Contato".
class ContactStars : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the decoration and tool-tip roles are replaced; a non-contact row returns an empty
    // value for both, so the source's own icon or tool tip never shows.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DecorationRole && role != Qt::ToolTipRole)
            return QIdentityProxyModel::data(index, role);
        if (!QIdentityProxyModel::data(index, world::Recipients::ContactRole).toBool()) return {};
        return role == Qt::DecorationRole ? QVariant(star()) : QVariant(RecipientBox::tr("Contato"));
    }

private:
    // Drawn once, on first use, into a transparent 12×12 pixmap, then reused.
    static const QIcon& star() {
        static const QIcon icon = [] {
            QPixmap picture(12, 12);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(230, 170, 0));
            painter.setPen(Qt::NoPen);
            QPolygonF points;
            // Ten points alternate an outer radius of 6 and an inner one of 2.5, 36° apart,
            // starting straight up from the centre (6, 6): i = 0 gives (6, 0), the top tip, and i
            // = 1 gives about (7.47, 3.98).
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 2.5 : 6.0, a = M_PI / 5 * i - M_PI / 2;
                points << QPointF(6 + r * std::cos(a), 6 + r * std::sin(a));
            }
            painter.drawPolygon(points);
            return QIcon(picture);
        }();
        return icon;
    }
};
} // namespace

RecipientBox::RecipientBox(QWidget* parent)
    : QComboBox(parent) {
    setObjectName(QStringLiteral("lbxConnect"));
    setEditable(false);
    // Thousands of users, or a long nickname, must neither widen the window nor cost a measure each.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box is sized for 12 characters plus the icon, whatever the names it holds.
    setMinimumContentsLength(12);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &RecipientBox::showMenu);
}

void RecipientBox::View(world::ClientCore& core) {
    core_ = &core;
    world::Recipients& recipients = core.Recipients();
    auto* stars = new ContactStars(this);
    stars->setSourceModel(&recipients);
    setModel(stars);
    // No row is shown until the core chooses one; at row -1 the box shows its placeholder text.
    setCurrentIndex(-1);
    // The user's choice to the core; the core's back. Qt puts a neighbour in a leaver's place for a moment:
    // the core, which knows who left, chooses nobody after it.
    connect(this, &QComboBox::currentIndexChanged, &recipients,
            [&recipients, stars](int row) { recipients.Choose(stars->mapToSource(stars->index(row, 0))); });
    // An invalid ChosenIndex maps to row -1, which clears the box and shows the placeholder.
    // setCurrentIndex emits currentIndexChanged only when the row differs, and that emission sends
    // the row back to Choose. The placeholder reads "(X saiu)" while someone has departed and is
    // empty otherwise.
    connect(&recipients, &world::Recipients::chosenChanged, this, [this, &recipients, stars] {
        setCurrentIndex(stars->mapFromSource(recipients.ChosenIndex()).row());
        setPlaceholderText(recipients.Departed().isEmpty() ? QString()
                                                           : tr("(%1 saiu)").arg(recipients.Departed()));
    });
}

QString RecipientBox::forThisRunOnly(bool kept) const {
    return kept ? QString() : tr(" (Só até o Tivaro fechar: o user.ini não pôde guardar.)");
}

void RecipientBox::SetIgnored(const QString& name, bool ignored) {
    // Needs View to have run first, since core_ is used here without a check; the run-only note is
    // added when the core reports the change was not kept.
    const bool kept = core_->SetIgnored(name, ignored);
    emit status(
        (ignored ? tr("Você não verá mais as mensagens de %1.") : tr("Você volta a ver as mensagens de %1."))
            .arg(name) +
        forThisRunOnly(kept));
}

void RecipientBox::SetContact(const QString& name, bool contact) {
    const bool kept = core_->SetContact(name, contact);
    emit status((contact ? tr("%1 está nos seus contatos.") : tr("%1 saiu dos seus contatos.")).arg(name) +
                forThisRunOnly(kept));
}

void RecipientBox::showMenu(const QPoint& at) {
    const QString name = currentText();
    // No menu opens without a core, for an empty name, for the Everybody entry or for the user's
    // own name.
    if (!core_ || name.isEmpty() || name == QLatin1String(Everybody) || core_->IsMe(name)) return;
    const bool ignored = core_->IsIgnored(name);
    const bool contact = core_->IsContact(name);
    // Each action captures the name by value; exec blocks until the menu closes.
    QMenu menu(this);
    menu.addAction((ignored ? tr("&Deixar de ignorar %1") : tr("&Ignorar %1")).arg(name), this,
                   [this, name, ignored] { SetIgnored(name, !ignored); });
    menu.addAction((contact ? tr("&Remover %1 dos contatos") : tr("&Adicionar %1 aos contatos")).arg(name),
                   this, [this, name, contact] { SetContact(name, !contact); });
    menu.addAction(tr("&Conversa privada com %1").arg(name), this,
                   [this, name] { emit conversationAsked(name); });
    menu.exec(mapToGlobal(at));
}

} // namespace tivaro::ui
