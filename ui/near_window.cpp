/*
 * Keeps a window listing what ClientCore::Nearby reports, one sentence per entry, and offers a
 * menu of actions for the entry under the cursor. A timer runs only between show and hide and
 * calls Update, which rewrites the rows in place and puts the cursor back on the same entry,
 * matched by kind and key. Current maps the list's row to listed_, so the rows and listed_ must
 * stay the same length and order. WhereAmI builds a one-line summary from the same Nearby data.
 */
#include "ui/near_window.h"

#include "ui/accessible_roles.h"
#include "world/client_core.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tivaro::ui {

namespace {
constexpr double AroundMetres = 10; // "people near" in Onde estou

//! An entry is found again by its kind and the world's name for it.
std::string keyOf(const world::NearbyThing& thing) {
    // The prefix keeps a person and an object that share a key apart, e.g. "p:Bia" and "o:Bia".
    return (thing.kind == world::NearbyThing::Kind::Person ? "p:" : "o:") + thing.key;
}
} // namespace

NearWindow::NearWindow(world::ClientCore& core, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , core_(core) {
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("frmPerto"));
    resize(360, 420);
    auto* column = new QVBoxLayout(this);
    lblResumo_ = new QLabel(this);
    lblResumo_->setObjectName(QStringLiteral("lblResumoPerto"));
    lblResumo_->setTextFormat(Qt::PlainText);
    lblResumo_->setWordWrap(true);
    column->addWidget(lblResumo_);
    lstPerto_ = new QListWidget(this);
    lstPerto_->setObjectName(QStringLiteral("lstPerto"));
    column->addWidget(lstPerto_, 1);
    // The filter lets Escape close the window and the menu key act like Enter.
    lstPerto_->installEventFilter(this);
    // Offer returns null when no row is current, so nothing pops up then; otherwise the menu opens
    // at the centre of the current row, mapped from the viewport to screen coordinates.
    connect(lstPerto_, &QListWidget::itemActivated, this, [this] {
        if (QMenu* menu = Offer())
            menu->popup(lstPerto_->viewport()->mapToGlobal(
                lstPerto_->visualItemRect(lstPerto_->currentItem()).center()));
    });
    // Not started here; showEvent starts it and hideEvent stops it.
    update_ = new QTimer(this);
    update_->setInterval(Every);
    connect(update_, &QTimer::timeout, this, &NearWindow::Update);
    retranslate();
}

void NearWindow::retranslate() {
    setWindowTitle(tr("Quem está perto"));
    lstPerto_->setAccessibleName(tr("Pessoas e objetos, os mais perto primeiro"));
    lstPerto_->setAccessibleDescription(tr("Enter: virar, ir até, falar, identidade"));
}

void NearWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void NearWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Filling the list first means it is current on showing, not only after the first tick.
    Update();
    update_->start(); // only while somebody looks
}

void NearWindow::closeEvent(QCloseEvent* event) {
    // The keyboard goes back to the window the list was opened from, never nowhere.
    if (isActiveWindow() && parentWidget()) parentWidget()->activateWindow();
    QWidget::closeEvent(event);
}

void NearWindow::hideEvent(QHideEvent* event) {
    update_->stop();
    QWidget::hideEvent(event);
}

bool NearWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstPerto_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key == Qt::Key_Menu && lstPerto_->currentItem()) {
            // Reuses the itemActivated handler; returning true keeps the list from also handling
            // the key.
            emit lstPerto_->itemActivated(lstPerto_->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NearWindow::Open() {
    show();
    raise();
    activateWindow();
    lstPerto_->setFocus();
    // Only when nothing is current, so a row kept from an earlier showing stays selected.
    if (lstPerto_->currentRow() < 0 && lstPerto_->count() > 0) lstPerto_->setCurrentRow(0);
}

const world::NearbyThing* NearWindow::Current() const {
    const int row = lstPerto_->currentRow();
    // The pointer is into listed_, which Update replaces, so it is only good until the next
    // Update.
    return row >= 0 && row < static_cast<int>(listed_.size()) ? &listed_[static_cast<std::size_t>(row)]
                                                              : nullptr;
}

void NearWindow::Update() {
    std::vector<world::NearbyThing> all = core_.Nearby();
    const std::size_t total = all.size();
    // The total is taken before the cut, so the summary can read, e.g., 100 of 250.
    if (all.size() > MostListed) all.resize(MostListed);
    // The key must be read before listed_ is replaced, because Current indexes listed_ by the row.
    const world::NearbyThing* current = Current();
    const std::string kept = current ? keyOf(*current) : std::string();
    listed_ = std::move(all);
    // The items are rewritten in place, as many as there are: the list is never emptied under the cursor.
    const QSignalBlocker quiet(lstPerto_);
    // takeItem hands the item over, so it is deleted here.
    while (lstPerto_->count() > static_cast<int>(listed_.size()))
        delete lstPerto_->takeItem(lstPerto_->count() - 1);
    int keptRow = -1;
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        const QString sentence = Sentence(listed_[i]);
        if (static_cast<int>(i) < lstPerto_->count()) {
            // Unchanged rows are left untouched.
            if (lstPerto_->item(static_cast<int>(i))->text() != sentence)
                lstPerto_->item(static_cast<int>(i))->setText(sentence);
        } else {
            lstPerto_->addItem(sentence);
        }
        // If the entry moved from row 3 to row 1, the cursor follows it to row 1; if it is gone,
        // keptRow stays -1 and the cursor is not moved.
        if (!kept.empty() && keyOf(listed_[i]) == kept) keptRow = static_cast<int>(i);
    }
    if (keptRow >= 0 && keptRow != lstPerto_->currentRow()) lstPerto_->setCurrentRow(keptRow);
    // With a total of 0, the label shows the "nobody" text; with 250, it shows "Os 100 mais perto
    // de 250."; with 40, the text is empty and the next line hides the label.
    lblResumo_->setText(total == 0 ? tr("Ninguém nem nada por perto (fora de um mundo, nada é listado).")
                        : total > listed_.size()
                            ? tr("Os %1 mais perto de %2.").arg(listed_.size()).arg(total)
                            : QString());
    lblResumo_->setVisible(!lblResumo_->text().isEmpty());
}

QMenu* NearWindow::Offer() {
    const world::NearbyThing* thing = Current();
    if (!thing) return nullptr;
    // Copied because the actions run later, after Update may already have replaced listed_.
    const world::NearbyThing chosen = *thing;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("popPerto"));
    menu->addAction(tr("&Virar para %1").arg(chosen.name), this, [this, chosen] { core_.TurnToward(chosen); })
        ->setObjectName(QStringLiteral("actVirar"));
    menu->addAction(tr("&Ir até %1").arg(chosen.name), this, [this, chosen] { core_.WalkTo(chosen); })
        ->setObjectName(QStringLiteral("actIrAte"));
    // A person's actions use fullName; an object's menu is reached through its key.
    if (chosen.kind == world::NearbyThing::Kind::Person) {
        menu->addAction(tr("&Falar com %1").arg(chosen.name), this,
                        [this, chosen] { emit speakTo(chosen.fullName); })
            ->setObjectName(QStringLiteral("actFalar"));
        menu->addAction(tr("&Pedir a identidade de %1").arg(chosen.name), this,
                        [this, chosen] { core_.RequestIdentity(chosen.fullName); })
            ->setObjectName(QStringLiteral("actIdentidade"));
    } else {
        menu->addAction(tr("&Menu do objeto"), this, [this, chosen] { emit elementMenu(chosen.key); })
            ->setObjectName(QStringLiteral("actMenuObjeto"));
    }
    return menu;
}

QString NearWindow::Sentence(const world::NearbyThing& thing) {
    // Rounds half away from zero: 0.4 gives "a menos de 1 metro", 1.49 gives "1 metro" and 1.5
    // gives "2 metros".
    const long metres = std::lround(thing.metres);
    const QString distance = metres < 1    ? tr("a menos de 1 metro")
                             : metres == 1 ? tr("1 metro")
                                           : tr("%1 metros").arg(metres);
    const QString clock = thing.clock == 1 ? tr("à 1 hora") : tr("às %1 horas").arg(thing.clock);
    return tr("%1, %2, %3").arg(thing.name, distance, clock);
}

QString NearWindow::WhereAmI(const world::ClientCore& core) {
    const std::vector<world::NearbyThing> around = core.Nearby();
    if (!core.InWorld()) return tr("Você não está em nenhum mundo.");
    // QT_TR_NOOP only marks the words for translation; tr translates them when the sentence is
    // built. Heading() indexes this list, 0 north, 2 east, 4 south, 6 west.
    static const char* const headings[] = {
        QT_TR_NOOP("norte"), QT_TR_NOOP("nordeste"), QT_TR_NOOP("leste"), QT_TR_NOOP("sudeste"),
        QT_TR_NOOP("sul"),   QT_TR_NOOP("sudoeste"), QT_TR_NOOP("oeste"), QT_TR_NOOP("noroeste")};
    // The first object in the order Nearby returns.
    const auto object = std::find_if(around.begin(), around.end(), [](const world::NearbyThing& t) {
        return t.kind == world::NearbyThing::Kind::Object;
    });
    // Counts over the whole result, not just the listed part; a person at 10.0 m counts, one at
    // 10.1 m does not.
    const auto people = std::count_if(around.begin(), around.end(), [](const world::NearbyThing& t) {
        return t.kind == world::NearbyThing::Kind::Person && t.metres <= AroundMetres;
    });
    const QString place =
        object == around.end() ? tr("Nenhum objeto por perto") : tr("Perto de %1").arg(Sentence(*object));
    const QString facing = tr("virado para o %1").arg(tr(headings[core.Heading()]));
    // The 10 in these texts has to match AroundMetres.
    const QString company = people == 0   ? tr("ninguém a menos de 10 metros")
                            : people == 1 ? tr("1 pessoa a menos de 10 metros")
                                          : tr("%1 pessoas a menos de 10 metros").arg(people);
    return tr("%1; %2; %3.").arg(place, facing, company);
}

} // namespace tivaro::ui
