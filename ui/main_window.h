#pragma once
// TfMain, the program's window: the world, the chat, the identity form, the user's commands and the
// connection's state. A thin room over the client core: every command is the core's.

#include "common/app_paths.h"
#include "common/host_port.h"
#include "world/client_core.h"
#include "world/client_ui.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <filesystem>
#include <functional>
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
class QWebEngineView;

namespace tivaro::world {
class ChatFile;
class ChatHistory;
class ReconnectPolicy;
class WorldDirectory;
} // namespace tivaro::world

namespace tivaro::ui {

class Announcer;
class ChatView;
class ConversationsWindow;
class DesktopNotifications;
class HelpWindow;
class HistoryWindow;
class PreferencesDialog;
class IdentityForm;
class SplashWindow;
class TfSobre;
class TfrmHTML;
class WorldPanel;

//! What the window asks of the person in front of it, and how it calls them; tests answer instead.
class WindowPrompts {
public:
    virtual ~WindowPrompts() = default;
    //! A message box over the window.
    virtual void ShowBox(QWidget* window, const QString& caption, const QString& text);
    //! The identity form, asked before a world is joined; true when confirmed.
    virtual bool AskIdentity(IdentityForm& form);
    //! The preferences dialog; true when confirmed.
    virtual bool AskPreferences(PreferencesDialog& dialog);
    //! A desktop notification, where the desktop offers them; text is the desktop's markup.
    virtual void Notify(const QString& title, const QString& text);
};

class MainWindow : public QMainWindow, public world::IClientUi {
    Q_OBJECT
public:
    using Paths = AppPaths;
    //! prompts outlives the window; none: the desktop's own boxes, form and notifications.
    explicit MainWindow(const Paths& paths, WindowPrompts* prompts = nullptr, QWidget* parent = nullptr);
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
    //! "Ignorar" / "Deixar de ignorar": that user's lines, links and identity requests are dropped; kept
    //! in user.ini (section "ignorados").
    void SetIgnored(const QString& name, bool ignored);
    //! "Adicionar aos contatos" / "Remover dos contatos": their arrivals and departures are announced; kept
    //! in user.ini (section "contatos").
    void SetContact(const QString& name, bool contact);
    //! "Conversas privadas": the conversations window, at person's tab (one is made to type in); empty:
    //! as it was.
    void OpenConversation(const QString& person);
    //! "Preferências...": asks, then applies and keeps what the user chose.
    void EditPreferences();
    //! Applies the preferences at once (every open window changes its language) and keeps them in user.ini;
    //! false when the file could not keep them (they hold for this run).
    bool ApplyPreferences(const world::UserSettings::Preferences& preferences);
    //! Whether a line from sender should ask for the user's attention.
    static bool ShouldAlert(bool windowActive, bool privately, const QString& text, const QString& nickname);

    // ---- the banner --------------------------------------------------------------------------------------
    //! The banner page of the settings, if it is a web address.
    void OpenHTMBanner();
    //! Centres the banner's browser in its panel (an exact half to the even neighbour, then 4 to the right).
    void CenterHTMLBanner();
    static int BannerLeft(int panelWidth, int bannerWidth);

    // ---- IClientUi ---------------------------------------------------------------------------------------
    std::string Nickname() const override { return Nickname_; }
    std::string Password() const override { return Password_; }
    std::string Avatar() const override { return Avatar_; }
    InfoBlock Identity() const override;
    void Avisar_conexao(world::Notice kind, bool expected) override;
    int AppendRecipient(const std::string& name) override;
    void SelectRecipient(int index) override;
    void RemoveRecipient(int row) override;
    void ClearRecipients() override;
    void EnableMessageBox(bool enabled) override;
    void SetWorldFocus(bool focused) override;
    void TTY(int emotion, const std::string& line) override;
    void PlayListHtml(const StringList& items) override;
    void ShowMessageBox(const QString& caption, const QString& text) override;
    //! Shows the line, and asks for the user's attention when somebody else's line calls for it.
    void Chat(const world::ChatLine& line) override;
    //! Says so in the status bar and, unless the user turned them off, in a desktop notification.
    void ContactPresence(const std::string& name, bool arrived) override;

    void EnableControls(bool enabled);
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
    void fillHosts();
    //! The entry of the world list the box names, or -1 (a host typed by hand).
    int chosenWorld() const;
    //! The world the box names: a world of the list by its whole name, else the typed text.
    QString worldName() const;
    //! The guarded connection sequence; false when the connection could not even start.
    bool connectTo(const HostPort& where);
    //! Frames the world or the chat when it has the keyboard.
    void showFocus(QWidget* now);
    //! Gives the chat its share of the room below the tool bar.
    void placeChat();
    //! The chat file goes into the history (when anything was said) and a new one begins.
    void putChatAway();
    //! What follows a connection started from the world box or by Reconnect.
    void afterConnect(const HostPort& where, const QString& world);
    //! A key the world does not use, pressed while it has the keyboard: the message box takes it, a
    //! character typed as it is, an editing key (Backspace, Delete...) as the edit it is.
    void handToMessageBox(const QKeyEvent& key);
    void readUserSettings();
    void showRecipientMenu(const QPoint& at);
    //! The status bar says text, and so does the screen reader.
    void showStatus(const QString& text);
    //! The line into the chat file and the page.
    void writeChatLine(int emotion, const std::string& line);
    //! Said after a change to ignoring or contacts that user.ini could not keep; empty when it kept it.
    QString forThisRunOnly(bool kept) const;
    //! A contact's row in "Para" shows a star (and says "Contato").
    void markContact(int row);
    void showIdentityForm();
    void showElementMenu(int x, int y);
    //! The menu of the element at that point of the world panel, if there is one there.
    bool openElementMenu(int x, int y);
    void openHelp();
    void openHistory();
    void fillContactsMenu();
    void makeConversations();
    //! The person's conversation as the core has it now, if the conversations window is open.
    void showConversation(const QString& person);
    //! The "&Opções" command whose Ctrl shortcut the key is, if any.
    QAction* menuShortcut(const QKeyEvent& key) const;
    void deleteNameTags();
    void setLogoPlaying(bool playing);
    //! Turns the logo while it plays and the window is in front and can be seen; pauses it otherwise.
    void updateLogoTimer();
    void showLogoFrame(int frame);
    //! Shown, not minimised, and exposed: anybody could see it.
    bool onScreen() const;
    //! Tells the client whether anybody can see the world.
    void updateShown();
    //! Nobody selected in "Para": says why nothing was sent (the text stays in its box).
    bool refuseWithoutRecipient();

    Paths paths_;
    WindowPrompts ownPrompts_;
    WindowPrompts* prompts_;
    std::unique_ptr<world::ChatFile> chat_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<scene::IUserDialogs> dialogs_; // the scene's questions, asked over this window
    std::unique_ptr<world::ClientCore> core_;
    std::unique_ptr<world::ChatHistory> history_;
    world::WorldDirectory* worlds_ = nullptr;
    world::ReconnectPolicy* reconnection_ = nullptr;
    QString chatWorld_;         // the world the chat page is about
    bool toldDiskFull_ = false; // that lines are left out of the chat file
    QString departed_;          // the recipient who was selected when they left; nobody is selected since
    std::string Nickname_, Password_, Avatar_;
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
    QComboBox* lbxConnect_ = nullptr;
    QPushButton* SpeedButton2_ = nullptr;
    QLabel* stb_mensagem_ = nullptr;
    QDockWidget* chatDock_ = nullptr;
    double chatShare_ =
        world::UserSettings::DefaultChatShare / 100.0; // of the room of the world and the chat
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
    QWebEngineView* htmBanner_ = nullptr;
    TfrmHTML* frmHTML_ = nullptr;
    TfSobre* fSobre_ = nullptr;
    // Made when opened and freed when closed: a browser view costs memory while it lives.
    QPointer<HelpWindow> help_;
    QPointer<HistoryWindow> historyWindow_;
    QPointer<ConversationsWindow> conversations_;
    QMenu* contactsMenu_ = nullptr;
    bool Notifications_ = true; // the user's preference
    bool showTimes_ = false;    // the user's preference: line times before the lines
    QElapsedTimer noticeClock_;
    DesktopNotifications* notifications_ = nullptr;
    //! The preferences that are the window's own (the chat's text, notifications).
    void applyWindowPreferences(const world::UserSettings::Preferences& preferences);
    QAction* actReconnect_ = nullptr;
    IdentityForm* identity_ = nullptr;
};

} // namespace tivaro::ui
