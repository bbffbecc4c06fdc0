/*
 * Fills the menu from the core each time it is about to show. Each contact in the world becomes an
 * item that asks for a conversation, and each contact away becomes a greyed item.
 */
#include "ui/contacts_menu.h"

#include "world/client_core.h"

namespace tivaro::ui {

ContactsMenu::ContactsMenu(const QString& title, std::function<const world::ClientCore*()> core,
                           QWidget* parent)
    : QMenu(title, parent)
    , core_(std::move(core)) {
    setObjectName(QStringLiteral("mnuContatos"));
    connect(this, &QMenu::aboutToShow, this, &ContactsMenu::fill);
}

void ContactsMenu::fill() {
    // Emptied first, so each opening shows the core's contacts as they are now rather than piling
    // items onto earlier ones.
    clear();
    if (const world::ClientCore* core = core_())
        for (const world::ClientCore::ContactNow& contact : core->ContactsNow()) {
            const QString name = contact.name;
            if (contact.here)
                addAction(tr("%1 (no mundo)").arg(name), this,
                          [this, name] { emit conversationAsked(name); });
            else
                addAction(tr("%1 (fora do mundo)").arg(name))->setEnabled(false);
        }
    if (isEmpty()) addAction(tr("Nenhum contato: use o menu da lista \"Para\""))->setEnabled(false);
}

} // namespace tivaro::ui
