#pragma once
// TfMain, the program's window: the world, the chat, the identity form, the user's commands and the
// connection's state. A thin room over the client core: every command is the core's.

#include "common/app_paths.h"
#include "net/server_list.h"
#include "world/client_core.h"
#include "world/client_ui.h"
#include "world/outdoor_banners.h"
#include "world/reconnect_policy.h"

#include <QMainWindow>
#include <QPixmap>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QWebEngineView;

namespace tivaro::ui {

class ChatFile;
class ChatHistory;
class ChatView;
class HelpWindow;
class HistoryWindow;
class IdentityForm;
class SplashWindow;
class TfSobre;
class TfrmHTML;
class WorldPanel;

class MainWindow : public QMainWindow, public world::IClientUi {
    Q_OBJECT
public:
    using Paths = AppPaths;
    explicit MainWindow(const Paths& paths, QWidget* parent = nullptr);
    ~MainWindow() override;
    //! Creates the kernel (the world loads, drawn into the world panel), the connection manager and the
    //! identity form. Called once the window is shown: the panel's native window must sit in a window
    //! already made for the browser views. The world is drawn at most as often as the screen refreshes.
    //! renderPump false and a Null engine: no drawing (tests).
    void Start(scene::EngineOptions engine, bool renderPump = true);

    world::ClientCore& Core() const { return *core_; }
    IdentityForm& Identity_form() const { return *identity_; }

    // ---- the user's commands ----------------------------------------------------------------------------
    //! Enter in the world box: the identity form, then the connection (an open one closed quietly).
    void ChooseWorld();
    void SendText();
    void RequestIdentity();
    void Disconnect();
    //! "&Reconectar" (F5): the last world chosen, with the identity already confirmed.
    void Reconnect();
    //! "Ignorar" / "Deixar de ignorar": that user's lines, links and identity requests are dropped; kept
    //! in user.ini (section "ignorados").
    void SetIgnored(const QString& name, bool ignored);
    //! Whether a line from sender should ask for the user's attention.
    static bool ShouldAlert(bool windowActive, bool privately, const QString& text, const QString& nickname);

    // ---- banners and the world list ----------------------------------------------------------------------
    //! The banner page of the settings, if it is a web address.
    void OpenHTMBanner();
    //! Centres the banner's browser in its panel (an exact half to the even neighbour, then 4 to the right).
    void CenterHTMLBanner();
    static int BannerLeft(int panelWidth, int bannerWidth);
    //! Fetches the world list for the next start; its first two lines become the settings.
    void UpdateRegistryTivaro();
    const std::string& BannerUrl() const { return BannerUrl_; }
    const std::string& FtpHost() const { return FtpHost_; }
    world::TOutdoorBanners& OutdoorBanners() const { return *banners_; }
    Downloads& HostDownloads() const { return *downloads_; }

    //! How a message box is shown (tests record it instead).
    std::function<void(const QString& caption, const QString& text)> showBox;
    //! How the identity form is asked (tests confirm or cancel it without a modal loop).
    std::function<bool()> askIdentity;
    //! Shows a desktop notification where the desktop offers them (tests record instead).
    std::function<void(const QString& title, const QString& text)> notify;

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
    void TypeIntoMessageBox(const QString& text) override;
    void PlayListHtml(const StringList& items) override;
    void ShowMessageBox(const QString& caption, const QString& text) override;
    //! Shows the line, and asks for the user's attention when somebody else's line calls for it.
    void Chat(const world::ChatLine& line) override;

    void EnableControls(bool enabled);
    bool WorldHasFocus() const { return WorldHasFocus_; }

    // The controls, by their names.
    QComboBox* cmbWorld = nullptr;
    WorldPanel* pnl_mundo = nullptr;
    ChatView* htmMessages = nullptr;
    QComboBox* cmbMessages = nullptr;
    QPushButton* btnSendMessage = nullptr;
    QComboBox* lbxConnect = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QLabel* stb_mensagem = nullptr;
    QMenu* mnuOpcoes = nullptr;
    std::vector<QToolButton*> toolButtons; //!< tbnId, tbnEmotion, tbnAction, tbnView, tbnAppearence
    QLabel* logo = nullptr;
    QWidget* Panel1 = nullptr;
    QWebEngineView* htmBanner = nullptr;
    TfrmHTML* frmHTML = nullptr;
    TfSobre* fSobre = nullptr;
    HelpWindow* help = nullptr;
    HistoryWindow* historyWindow = nullptr;
    QAction* actReconnect = nullptr;
    QTimer* tmrReconnect = nullptr; //!< the automatic retries (user.ini: [tivaro] reconectar=1)

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenusAndToolBar();
    QWidget* buildTopPanel();
    QWidget* buildOptionsPanel();
    void fillHosts();
    //! The entry of the world list the box names, or -1 (a host typed by hand).
    int chosenWorld() const;
    //! The world the box names: a world of the list by its whole name, else the typed text.
    QString worldName() const;
    //! The guarded connection sequence; false when a step failed.
    bool connectTo(const std::string& host, const std::string& port);
    //! What follows a connection started from the world box or by Reconnect.
    void afterConnect(const std::string& host, const std::string& port, const QString& world);
    void readUserSettings();
    void showRecipientMenu(const QPoint& at);
    void showIdentityForm();
    void action(ActionCode code);
    void view(world::ClientCore::View v);
    void showElementMenu(int x, int y);
    //! The "&Opções" command whose Ctrl shortcut the key is, if any.
    QAction* menuShortcut(const QKeyEvent& key) const;
    void deleteNameTags();
    void setLogoPlaying(bool playing);
    void showLogoFrame(int frame);
    bool connected() const;
    //! Nobody selected in "Para": says why nothing was sent (the text stays in its box).
    bool refuseWithoutRecipient();

    Paths paths_;
    std::unique_ptr<ChatFile> chat_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<scene::IUserDialogs> dialogs_; // the scene's questions, asked over this window
    std::unique_ptr<world::ClientCore> core_;
    std::unique_ptr<world::TOutdoorBanners> banners_; // over the core's engine: goes first
    Downloads* downloads_ = nullptr;
    std::string BannerUrl_, FtpHost_;
    std::unique_ptr<ChatHistory> history_;
    QString chatWorld_; // the world the chat page is about
    QString departed_;  // the recipient who was selected when they left; nobody is selected since
    world::ReconnectPolicy* reconnection_ = nullptr;
    IdentityForm* identity_ = nullptr;
    QMenu* popBehaviour_ = nullptr;
    QTimer* logoTimer_ = nullptr;
    std::vector<WorldEntry> worlds_;
    std::string Nickname_, Password_, Avatar_;
    bool WorldHasFocus_ = false;
    int MouseX_ = 0, MouseY_ = 0;
    int logoFrame_ = 0;
    QPixmap logoStrip_;
};

} // namespace tivaro::ui
