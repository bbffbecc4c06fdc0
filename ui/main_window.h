#pragma once
// TfMain, the program's window: it lays out the world, the chat and the controls, builds the menus and
// maps the keys. The session is the client core's: each view here follows the core's models and signals,
// and every command is the core's.

#include "common/app_paths.h"
#include "ui/window_prompts.h"
#include "world/client_core.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QDockWidget;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

namespace tivaro::ui {

class Announcer;
class BannerView;
class ChatView;
class ConversationsWindow;
class DesktopNotifications;
class HelpWindow;
class HistoryWindow;
class IdentityForm;
class RecipientBox;
class SplashWindow;
class TfSobre;
class TfrmHTML;
class WorldPanel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using Paths = AppPaths;
    //! profile and prompts outlive the window; no prompts: the desktop's own boxes, form and notifications.
    MainWindow(const Paths& paths, world::Profile& profile, WindowPrompts* prompts = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;
    //! Creates the client (the world loads, drawn into the world panel) and the identity form. Called
    //! once the window is shown: the panel's native window must sit in a window already made for the
    //! browser views. The world is drawn at most as often as the screen refreshes. renderPump false and a
    //! Null engine: no drawing (tests).
    void Start(scene::EngineOptions engine, bool renderPump = true);

    world::ClientCore& Core() const { return *core_; }

    // ---- the user's commands ----------------------------------------------------------------------------
    //! Enter in the world box: the identity form, then the connection (an open one closed quietly).
    void ChooseWorld();
    void SendText();
    void RequestIdentity();
    void Disconnect();
    //! "&Reconectar" (F5): the last world chosen, with the identity already confirmed.
    void Reconnect();
    //! "Salvar imagem do mundo": the world as seen now, a PNG in the user's pictures folder ("Tivaro",
    //! named by the time); the status bar says where. Returns the file, empty when it was not saved.
    std::filesystem::path SaveWorldPicture();
    //! "Ignorar" / "Deixar de ignorar", "Adicionar aos contatos" / "Remover dos contatos", as the "Para"
    //! box's menu does them.
    void SetIgnored(const QString& name, bool ignored);
    void SetContact(const QString& name, bool contact);
    //! "Conversas privadas": the conversations window, at person's tab (one is made to type in); empty:
    //! as it was.
    void OpenConversation(const QString& person);
    //! "Preferências...": asks, then applies and keeps what the user chose.
    void EditPreferences();
    //! Applies the preferences at once (every open window changes its language) and keeps them in user.ini;
    //! false when the file could not keep them (they hold for this run).
    bool ApplyPreferences(const world::Preferences& preferences);
    //! The banner page of the settings, if it is a web address.
    void OpenHTMBanner();

    //! Centred on its screen and within it, whatever the screen's size and scaling (room is kept for a
    //! title bar).
    void PlaceOnScreen();
    bool WorldHasFocus() const { return WorldHasFocus_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenusAndToolBar();
    //! After a change of language: the menus and the tool bar are made again.
    void rebuildMenusAndToolBar();
    //! The texts of the window's own controls, in the language now chosen.
    void retranslate();
    QWidget* buildTopPanel();
    QWidget* buildOptionsPanel();
    //! The views follow the core once it is made.
    void followCore();
    //! The world list, with the world chosen last offered again.
    void fillHosts();
    //! The entry of the world list the box names, or -1 (a host typed by hand).
    int chosenWorld() const;
    //! The world the box names: a world of the list by its whole name, else the typed text.
    QString worldName() const;
    void noticed(const world::ConnectionNotice& notice);
    void said(const world::Said& line);
    void contactPresence(const QString& name, bool arrived);
    void enableControls(bool enabled);
    void setWorldFocus(bool focused);
    //! Frames the world or the chat when it has the keyboard.
    void showFocus(QWidget* now);
    //! Gives the chat its share of the room below the tool bar.
    void placeChat();
    //! A key the world does not use, pressed while it has the keyboard: the message box takes it, a
    //! character typed as it is, an editing key (Backspace, Delete...) as the edit it is.
    void handToMessageBox(const QKeyEvent& key);
    //! The status bar says text, and so does the screen reader.
    void showStatus(const QString& text);
    void showIdentityForm();
    void showElementMenu(int x, int y);
    //! The menu of the element at that point of the world panel, if there is one there.
    bool openElementMenu(int x, int y);
    void openHelp();
    void openHistory();
    void fillContactsMenu();
    void makeConversations();
    //! The "&Opções" command whose Ctrl shortcut the key is, if any.
    QAction* menuShortcut(const QKeyEvent& key) const;
    void setLogoPlaying(bool playing);
    //! Turns the logo while it plays and the window is in front and can be seen; pauses it otherwise.
    void updateLogoTimer();
    void showLogoFrame(int frame);
    //! Shown, not minimised, and exposed: anybody could see it.
    bool onScreen() const;
    //! Tells the client whether anybody can see the world.
    void updateShown();
    //! Nobody chosen in "Para": says why nothing was sent (the text stays in its box).
    bool refuseWithoutRecipient();
    //! The preferences that are the window's own (the chat's text, notifications).
    void applyWindowPreferences(const world::Preferences& preferences);

    Paths paths_;
    world::Profile& profile_;
    WindowPrompts ownPrompts_;
    WindowPrompts* prompts_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<scene::IUserDialogs> dialogs_; // the scene's questions, asked over this window
    std::unique_ptr<world::ClientCore> core_;
    bool WorldHasFocus_ = false;
    std::string language_; // the preference in force ("": the desktop's)
    int logoFrame_ = 0;
    bool logoPlaying_ = false;
    QPixmap logoStrip_;

    // The controls, by their names (and their object names, by which tests find them).
    QComboBox* cmbWorld_ = nullptr;
    QLabel* worldCaption_ = nullptr;
    QPushButton* btnEnter_ = nullptr;
    QLabel* messageCaption_ = nullptr;
    QLabel* toCaption_ = nullptr;
    WorldPanel* pnl_mundo_ = nullptr;
    ChatView* htmMessages_ = nullptr;
    QFrame* chatFrame_ = nullptr; // around the chat: its focus shows there
    QMetaObject::Connection focusFollower_;
    QComboBox* cmbMessages_ = nullptr;
    QPushButton* btnSendMessage_ = nullptr;
    RecipientBox* lbxConnect_ = nullptr;
    QPushButton* SpeedButton2_ = nullptr;
    QLabel* stb_mensagem_ = nullptr;
    QDockWidget* chatDock_ = nullptr;
    double chatShare_;         // of the room of the world and the chat
    bool placingChat_ = false; // the program, not the user's handle, is sizing the chat
    QSize sizedFor_; // the window's size the chat was last given its share of: a change at it is the handle
    //! The chat, the message row and the banner need at least this much height.
    static constexpr int MinimumChatPanel = 170;
    Announcer* announcer_ = nullptr;
    QString status_; // what the status bar says, when no link is under the pointer
    QMenu* mnuOpcoes_ = nullptr;
    QMenu* popBehaviour_ = nullptr;
    std::vector<QToolButton*> toolButtons_; // tbnId, tbnEmotion, tbnAction, tbnView, tbnAppearence
    std::vector<QAction*> toolActions_;     // the tool bar's, one a button
    std::vector<QAction*> worldActions_;    // the commands that need a world: off while not in one
    bool controlsEnabled_ = false;
    QLabel* logo_ = nullptr;
    QTimer* logoTimer_ = nullptr;
    QWidget* Panel1_ = nullptr;
    BannerView* htmBanner_ = nullptr;
    TfrmHTML* frmHTML_ = nullptr;
    TfSobre* fSobre_ = nullptr;
    // Made when opened and freed when closed: a browser view costs memory while it lives.
    QPointer<HelpWindow> help_;
    QPointer<HistoryWindow> historyWindow_;
    QPointer<ConversationsWindow> conversations_;
    QMenu* contactsMenu_ = nullptr;
    DesktopNotifications* notifications_ = nullptr;
    QAction* actReconnect_ = nullptr;
    IdentityForm* identity_ = nullptr;
};

} // namespace tivaro::ui
