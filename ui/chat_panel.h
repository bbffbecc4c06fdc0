#pragma once
// The band below the world: the chat page (htmMessages, framed when it has the keyboard), the message
// row ("Mensagem" with Enviar, "Para" with Identidade) and the banner (Panel1, htmBanner). It shows the
// core's chat log and recipients, and sends through the core.

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QUrl;

namespace tivaro::world {
class ClientCore;
}

namespace tivaro::ui {

class BannerView;
class ChatView;
class RecipientBox;

class ChatPanel : public QWidget {
    Q_OBJECT
public:
    //! The chat, the message row and the banner need at least this much height.
    static constexpr int MinimumHeight = 170;

    explicit ChatPanel(QWidget* parent);
    //! Shows the core's chat log and recipients; the message box opens while the user is in a world.
    void Follow(world::ClientCore& core);

    ChatView* Chat() const { return htmMessages_; }
    QComboBox* MessageBox() const { return cmbMessages_; }
    RecipientBox* Recipients() const { return lbxConnect_; }
    BannerView* Banner() const { return htmBanner_; }

    //! "Enviar": the message box's text to the one chosen in "Para" (the box is emptied once it went).
    void SendText();
    //! "Identidade": asks the one chosen in "Para" who they are.
    void RequestIdentity();
    //! Frames the chat while now (the widget with the keyboard) is in it: its browser draws no focus.
    void ShowFocus(QWidget* now);
    void Retranslate();

signals:
    //! What the status bar is to say.
    void status(const QString& text);
    //! The pointer is over a link's address in the chat (empty: it left).
    void linkHovered(const QString& address);
    //! A link in a line was clicked.
    void linkClicked(const QUrl& url);

private:
    //! Nobody chosen in "Para": says why nothing was sent (the text stays in its box).
    bool refuseWithoutRecipient();

    world::ClientCore* core_ = nullptr;
    QFrame* chatFrame_;
    ChatView* htmMessages_;
    QLabel* messageCaption_;
    QComboBox* cmbMessages_;
    QPushButton* btnSendMessage_;
    QLabel* toCaption_;
    RecipientBox* lbxConnect_;
    QPushButton* SpeedButton2_;
    BannerView* htmBanner_;
};

} // namespace tivaro::ui
