#pragma once
// lbxConnect, the "Para" box: a view of the core's recipients. The user's choice goes to the core, and
// the core's (nobody, when the chosen one leaves) comes back; a contact shows a star. Its menu (the
// context-menu key, or a right click) ignores, adds to the contacts, or opens a private conversation.

#include <QComboBox>

namespace tivaro::world {
class ClientCore;
}

namespace tivaro::ui {

class RecipientBox : public QComboBox {
    Q_OBJECT
public:
    explicit RecipientBox(QWidget* parent = nullptr);
    //! Views the core's recipients from now on.
    void View(world::ClientCore& core);

    //! "Ignorar" / "Deixar de ignorar" and "Adicionar aos contatos" / "Remover dos contatos", with what is
    //! said of them.
    void SetIgnored(const QString& name, bool ignored);
    void SetContact(const QString& name, bool contact);

signals:
    //! What the status bar is to say.
    void status(const QString& text);
    //! "Conversa privada com ...".
    void conversationAsked(const QString& person);

private:
    void showMenu(const QPoint& at);
    //! Said after a change that user.ini could not keep; empty when it kept it.
    QString forThisRunOnly(bool kept) const;

    world::ClientCore* core_ = nullptr;
};

} // namespace tivaro::ui
