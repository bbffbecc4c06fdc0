#pragma once
// TfMain, the program's window: it lays out the world, the band above it and the chat below it, builds
// the menus and maps the keys. The session is the client core's: each view follows the core's models and
// signals itself, and every command is the core's.

#include "common/app_paths.h"
#include "ui/search_window.h"
#include "ui/window_prompts.h"
#include "world/client_core.h"

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <memory>

class QAction;
class QKeyEvent;

namespace tivaro::ui {

class Announcer;
class ChatDock;
class ChatPanel;
class ContactsMenu;
class ConversationsWindow;
class DesktopNotifications;
class HelpWindow;
class HistoryWindow;
class IdentityForm;
class NearWindow;
class OptionsMenu;
class SplashWindow;
class StatusLine;
class TfSobre;
class TfrmHTML;
class TopPanel;
class WorldPanel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using Paths = AppPaths;
    //! profile and prompts outlive the window; no prompts: the desktop's own boxes, form and notifications.
    MainWindow(const Paths& paths, world::Profile& profile, WindowPrompts* prompts = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;
    //! Creates the client (the world loads, drawn into the world panel, and the world list is read) and
    //! the identity form. Called once the window is shown: the panel's native window must sit in a window
    //! already made for the browser views. The world is drawn at most as often as the screen refreshes.
    //! renderPump false and a Null engine: no drawing (tests).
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
    //! "Apagar todo o histórico..." (in the preferences): asked over over (the window when none), then the
    //! kept chat and the private conversations go.
    void EraseChatHistory(QWidget* over = nullptr);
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
    //! The menus, in the language now chosen (made again when it changes, keeping what was enabled).
    void buildMenus();
    void retranslate();
    //! The views follow the core once it is made.
    void followCore();
    //! What the window itself does at a notice: the alarm, the commands that need a world, Reconectar.
    void noticed(const world::ConnectionNotice& notice);
    //! Somebody's private line opens their conversation, without taking the keyboard from the user.
    void said(const world::Said& line);
    void enableControls(bool enabled);
    void setWorldFocus(bool focused);
    //! Frames the world or the chat when it has the keyboard.
    void showFocus(QWidget* now);
    //! A key the world does not use, pressed while it has the keyboard: the message box takes it, a
    //! character typed as it is, an editing key (Backspace, Delete...) as the edit it is.
    void handToMessageBox(const QKeyEvent& key);
    void showIdentityForm();
    //! The menu of the element at that point of the world panel, if there is one there.
    bool openElementMenu(int x, int y);
    void openHelp();
    void openHistory();
    //! The history window, made when first asked for (none without a chat log).
    HistoryWindow* history();
    //! "Procurar nas conversas": the search window; a result opens its conversation, or the history.
    void openSearch();
    void openMentions();
    //! "Quem está perto", made when first asked for.
    void openNear();
    //! The search or the mentions, made when first asked for.
    void openStoreWindow(QPointer<SearchWindow>& window, SearchWindow::Scope scope);
    void makeConversations();
    //! Shown, not minimised, and exposed: anybody could see it.
    bool onScreen() const;
    //! Tells the client whether anybody can see the world, and the logo whether anybody watches it.
    void updateShown();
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

    // The parts, by their names (and their object names, by which tests find them).
    TopPanel* top_ = nullptr;
    WorldPanel* pnl_mundo_ = nullptr;
    ChatPanel* chat_ = nullptr;
    ChatDock* chatDock_ = nullptr;
    QMetaObject::Connection focusFollower_;
    Announcer* announcer_ = nullptr;
    StatusLine* stb_mensagem_ = nullptr;
    DesktopNotifications* notifications_ = nullptr;
    QAction* actReconnect_ = nullptr;
    QAction* actDisconnect_ = nullptr;
    ContactsMenu* contactsMenu_ = nullptr;
    OptionsMenu* mnuOpcoes_ = nullptr;
    QMenu* popBehaviour_ = nullptr;
    bool controlsEnabled_ = false;
    TfrmHTML* frmHTML_ = nullptr;
    TfSobre* fSobre_ = nullptr;
    IdentityForm* identity_ = nullptr;
    // Made when opened and freed when closed: a browser view costs memory while it lives.
    QPointer<HelpWindow> help_;
    QPointer<HistoryWindow> historyWindow_;
    QPointer<ConversationsWindow> conversations_;
    QPointer<SearchWindow> search_, mentions_;
    QPointer<NearWindow> near_;
};

} // namespace tivaro::ui
