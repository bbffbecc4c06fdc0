#pragma once
// "Contatos": the user's contacts as the core has them now, those in the world first to be talked to.

#include <QMenu>
#include <functional>

namespace tivaro::world {
class ClientCore;
}

namespace tivaro::ui {

class ContactsMenu : public QMenu {
    Q_OBJECT
public:
    //! Filled afresh from the core (none yet: empty) each time it opens.
    ContactsMenu(const QString& title, std::function<const world::ClientCore*()> core, QWidget* parent);

signals:
    //! A contact in the world was picked: a private conversation with them.
    void conversationAsked(const QString& person);

private:
    void fill();

    std::function<const world::ClientCore*()> core_;
};

} // namespace tivaro::ui
