#include "ui/main_window.h"

#include "common/cp1252.h"
#include "common/file_names.h"
#include "common/host_port.h"
#include "common/text.h"
#include "scene/media_paths.h"
#include "ui/about_box.h"
#include "ui/announcer.h"
#include "world/chat_file.h"
#include "world/chat_history.h"
#include "ui/chat_view.h"
#include "ui/conversations_window.h"
#include "ui/desktop_notifications.h"
#include "ui/element_menu.h"
#include "ui/help_window.h"
#include "ui/history_window.h"
#include "ui/identity_form.h"
#include "ui/key_codes.h"
#include "ui/link_opener.h"
#include "ui/log.h"
#include "ui/message_boxes.h"
#include "ui/preferences_dialog.h"
#include "ui/splash_window.h"
#include "ui/translation.h"
#include "ui/url_chooser.h"
#include "ui/world_panel.h"
#include "world/reconnect_policy.h"
#include "world/user_settings.h"
#include "world/world_directory.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <cmath>
#include <fstream>

namespace tivaro::ui {

namespace {

constexpr int LogoFrames = 30;              // the last one 29
constexpr int MaxWorldName = 48;            // characters shown of a world's name
constexpr int WholeNameRole = Qt::UserRole; // a world's name whole, as the list gave it
const QColor Navy(0, 0, 128);

//! The assistant's question and an object's state, as modal dialogs over the window.
class WindowDialogs : public scene::IUserDialogs {
public:
    explicit WindowDialogs(QWidget* window)
        : window_(window) {}
    std::optional<QString> AskText(const QString& caption, const QString& prompt) override {
        bool ok = false;
        const QString text = QInputDialog::getText(window_, caption, prompt, QLineEdit::Normal, {}, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    }
    void ShowMessage(const QString& text) override {
        ShowPlainBox(window_, QMessageBox::Information, QStringLiteral("Tivaro"), text);
    }

private:
    QWidget* window_;
};

//! The banner opens web pages and nothing else, whatever the settings or the page itself ask for.
class BannerPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return IsWebPage(url); }
    // No dialog of the page's own: it is reopened at every activation, and a box would hold the window
    // (and take the keys meant for it). A "leave this page?" question comes as a confirmation too.
    void javaScriptAlert(const QUrl& page, const QString&) override { refuseDialog(page, "alert"); }
    bool javaScriptConfirm(const QUrl& page, const QString&) override {
        refuseDialog(page, "confirm");
        return false;
    }
    bool javaScriptPrompt(const QUrl& page, const QString&, const QString&, QString*) override {
        refuseDialog(page, "prompt");
        return false;
    }

private:
    static void refuseDialog(const QUrl& page, const char* kind) {
        logRefusal(lcUi(), "banner",
                   QStringLiteral("banner page's %1 dialog refused: %2")
                       .arg(QLatin1String(kind), page.toString().left(200)));
    }
};

//! A combo box's value read afresh by a screen reader when it changes: on Linux Qt names a combo box by
//! its value (its caption comes through the label's relation) and says nothing when that changes, so a
//! reader would go on reading the old one.
void announceValueChanges(QComboBox* box) {
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString& text) {
        QAccessibleValueChangeEvent value(box, text);
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent name(box, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    });
}

} // namespace

void WindowPrompts::ShowBox(QWidget* window, const QString& caption, const QString& text) {
    ShowPlainBox(window, QMessageBox::Information, caption, text);
}

bool WindowPrompts::AskIdentity(IdentityForm& form) {
    return form.exec() == QDialog::Accepted;
}

bool WindowPrompts::AskPreferences(PreferencesDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

void WindowPrompts::Notify(const QString& title, const QString& text) {
    // Where the desktop offers notifications (its notification service is on the session bus).
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service)) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/Notifications"), service, QStringLiteral("Notify"));
    call << QStringLiteral("Tivaro") << 0u << QStringLiteral("tivaro") << title << text << QStringList()
         << QVariantMap() << 8000;
    bus.call(call, QDBus::NoBlock);
}

MainWindow::MainWindow(const Paths& paths, WindowPrompts* prompts, QWidget* parent)
    : QMainWindow(parent)
    , paths_(paths)
    , prompts_(prompts ? prompts : &ownPrompts_) {
    setWindowTitle(QStringLiteral("Tivaro"));
    setObjectName(QStringLiteral("TfMain"));
    noticeClock_.start();
    notifications_ = new DesktopNotifications(
        [this](const QString& title, const QString& body) { prompts_->Notify(title, body); },
        [this] { return noticeClock_.elapsed(); }, this);
    resize(476, 581);
    // Navy behind the panels; the menu, the bands and the status bar keep the desktop's colours.
    setStyleSheet(QStringLiteral("QMainWindow { background-color: %1; }").arg(Navy.name()));
    setFocusPolicy(Qt::NoFocus); // the world panel and the controls are the stops

    // The world panel is a native window, and so is every widget that holds it; a browser view inside one
    // of those could not be drawn. So the world panel is the central widget itself (it takes whatever
    // room the window is given), and the panels above and below it hang from the window directly.
    pnl_mundo_ = new WorldPanel(this);
    pnl_mundo_->setMinimumSize(200, 100);
    pnl_mundo_->setFocusPolicy(Qt::StrongFocus); // a stop of its own, reached by Tab too
    // Reached by Tab or a click, or left for another control: the world has the keyboard exactly while its
    // panel has it (the window going to the back takes it from both, and gives it back).
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this) WorldHasFocus_ = now == pnl_mundo_;
        showFocus(now);
    });
    setCentralWidget(pnl_mundo_);
    const auto band = [this](QWidget* content, Qt::ToolBarArea area) {
        auto* bar = new QToolBar(this);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setContentsMargins(0, 0, 0, 0);
        bar->layout()->setContentsMargins(0, 0, 0, 0);
        bar->toggleViewAction()->setVisible(false);
        bar->addWidget(content);
        addToolBar(area, bar);
    };
    band(buildTopPanel(), Qt::TopToolBarArea);
    // The chat below the world, with a handle between them that the user drags (kept in user.ini); a
    // taller window gives both their share of the room.
    chatDock_ = new QDockWidget(this);
    chatDock_->setObjectName(QStringLiteral("dckConversa"));
    chatDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    chatDock_->setTitleBarWidget(new QWidget(chatDock_));
    chatDock_->setWidget(buildOptionsPanel());
    chatDock_->installEventFilter(this);
    addDockWidget(Qt::BottomDockWidgetArea, chatDock_);
    // One browser view makes its page before the window is first shown, so that the window is composed
    // with OpenGL from the start: a page made later would make Qt take the shown window off the screen and
    // make it again. The banner's page takes only web addresses, so this empty one never shows.
    htmBanner_->setHtml(QString());
    setContextMenuPolicy(Qt::NoContextMenu); // no menu to hide the bands
    stb_mensagem_ = new QLabel(this);
    stb_mensagem_->setObjectName(QStringLiteral("stb_mensagem"));
    // Names from outside are shown as written, and no text widens the window.
    stb_mensagem_->setTextFormat(Qt::PlainText);
    stb_mensagem_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(stb_mensagem_, 1);
    announcer_ = new Announcer(this);
    statusBar()->addPermanentWidget(announcer_);
    statusBar()->setAutoFillBackground(true);
    buildMenusAndToolBar();
    retranslate();

    // Start-up, in order: the world list, the controls off; then (Start) the kernel with the world, the
    // connection manager, the identity form.
    worlds_ = new world::WorldDirectory(paths_.serverList(), paths_.settings, this);
    frmHTML_ = new TfrmHTML(this);
    fSobre_ = new TfSobre(paths_.media, this);
    history_ = std::make_unique<world::ChatHistory>(paths_.data / "HTMLChat" / "history");
    reconnection_ = new world::ReconnectPolicy(this);
    connect(reconnection_, &world::ReconnectPolicy::tryAgain, this, &MainWindow::Reconnect);
    fillHosts();
    EnableControls(false);
    showStatus(tr("Escolha um mundo em \"Mundo\" e tecle Enter, ou clique em Entrar."));
    logoStrip_ = QPixmap(QString::fromStdString(
        resolveCaseInsensitive(paths_.media, "Media/Video/logo.png").string())); // its frames side by side
    showLogoFrame(0);
}

void MainWindow::Start(scene::EngineOptions engine, bool renderPump) {
    layout()->activate();
    engine.windowId =
        engine.driver == scene::Driver::Null ? 0 : static_cast<unsigned long>(pnl_mundo_->winId());
    engine.width = std::max(pnl_mundo_->PixelSize().width(), 1);
    engine.height = std::max(pnl_mundo_->PixelSize().height(), 1);
    world::ClientCore::Options options;
    options.engine = engine;
    options.baseDir = paths_.media;
    options.pictures = paths_.pictures;
    options.boardPictures = paths_.boardPictures;
    options.nameTags = paths_.nameTags;
    options.userSettings = paths_.userIni();
    options.renderPump = renderPump;
    // A screen that does not say how often it refreshes is taken for the common 60 Hz.
    const qreal refresh = screen() ? screen()->refreshRate() : 0;
    options.frameRate = refresh >= 24 ? qRound(refresh) : 60;
    splash_ = std::make_unique<SplashWindow>(
        this, QString::fromStdString(scene::MediaDirs::under(paths_.media).jpg.string()));
    options.splash = splash_.get();
    dialogs_ = std::make_unique<WindowDialogs>(this);
    options.dialogs = dialogs_.get();
    core_ = std::make_unique<world::ClientCore>(options, *this);
    chat_ = std::make_unique<world::ChatFile>(paths_.chatPage(), core_->Dirs().gif);
    identity_ = new IdentityForm(core_->Dirs().avatar, paths_.userIni(), this);
    readUserSettings();
    core_->SetPictureHost(worlds_->FtpHost()); // the boards' and the objects' pictures come from there

    connect(pnl_mundo_, &WorldPanel::resized, this, [this](int w, int h) { core_->Resize(w, h); });
    connect(pnl_mundo_, &WorldPanel::mousePressed, this, [this](int button, int held, int x, int y) {
        SetWorldFocus(true); // a click on the world gives it the keyboard
        if (WorldHasFocus_) core_->MouseDown(button, held, x, y);
    });
    connect(pnl_mundo_, &WorldPanel::mouseMoved, this, [this](int held, int x, int y) {
        if (WorldHasFocus_) core_->MouseMove(held, x, y);
    });
    connect(pnl_mundo_, &WorldPanel::mouseReleased, this, [this](int held, int x, int y) {
        if (WorldHasFocus_) core_->MouseUp(held, x, y);
    });
    connect(pnl_mundo_, &WorldPanel::doubleClicked, this, &MainWindow::showElementMenu);
    connect(pnl_mundo_, &WorldPanel::exposed, this, [this] { core_->RedrawWorld(); });
    SetWorldFocus(false);
    updateShown();
    core_->SetFocused(isActiveWindow());
}

MainWindow::~MainWindow() {
    // The client goes first (in its own order), then the chat file is closed. The panel's events, which
    // the splash's own loop may still deliver meanwhile, no longer reach it.
    pnl_mundo_->disconnect(this);
    disconnect(focusFollower_); // the focus moves as the widgets go, and this window is going first
    core_.reset();
    chat_.reset();
}

// ---- building
// ----------------------------------------------------------------------------------------------

QWidget* MainWindow::buildTopPanel() {
    auto* top = new QWidget(this);
    top->setFixedHeight(68);
    top->setAutoFillBackground(true);
    QPalette p = top->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    top->setPalette(p);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(2, 2, 2, 2);
    auto* bands = new QVBoxLayout;
    bands->setSpacing(2);
    auto* tools = new QToolBar(top);
    tools->setObjectName(QStringLiteral("tlbMain"));
    tools->setIconSize(QSize(32, 24));
    tools->setMovable(false);
    bands->addWidget(tools);
    auto* world = new QHBoxLayout;
    worldCaption_ = new QLabel(top);
    world->addWidget(worldCaption_);
    cmbWorld_ = new QComboBox(top);
    cmbWorld_->setObjectName(QStringLiteral("cmbWorld"));
    cmbWorld_->setEditable(true);
    worldCaption_->setBuddy(cmbWorld_); // names the box for a screen reader
    cmbWorld_->setInsertPolicy(QComboBox::NoInsert);
    // Its place in the layout is fixed: a long world name (or a junk list) must not widen the window.
    cmbWorld_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbWorld_->setMinimumContentsLength(12);
    cmbWorld_->installEventFilter(this);
    announceValueChanges(cmbWorld_);
    cmbWorld_->lineEdit()->installEventFilter(this);
    world->addWidget(cmbWorld_, 1);
    // Enter in the box goes in too; the button shows a newcomer the way.
    btnEnter_ = new QPushButton(top);
    btnEnter_->setObjectName(QStringLiteral("btnEnter"));
    connect(btnEnter_, &QPushButton::clicked, this, &MainWindow::ChooseWorld);
    world->addWidget(btnEnter_);
    bands->addLayout(world);
    row->addLayout(bands, 1);
    logo_ = new QLabel(top);
    logo_->setObjectName(QStringLiteral("Animate1"));
    logo_->setAccessibleName(QStringLiteral("Tivaro"));
    logo_->setFixedSize(59, 60);
    logo_->setAlignment(Qt::AlignCenter);
    row->addWidget(logo_);
    logoTimer_ = new QTimer(this);
    logoTimer_->setInterval(66);
    connect(logoTimer_, &QTimer::timeout, this, [this] { showLogoFrame((logoFrame_ + 1) % LogoFrames); });
    return top;
}

QWidget* MainWindow::buildOptionsPanel() {
    auto* options = new QWidget(this);
    options->setMinimumHeight(MinimumChatPanel);
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    chatFrame_ = new QFrame(options);
    chatFrame_->setObjectName(QStringLiteral("chatFrame"));
    chatFrame_->setStyleSheet(
        QStringLiteral("#chatFrame { border: 2px solid transparent; }"
                       "#chatFrame[keyboard=\"true\"] { border-color: palette(highlight); }"));
    auto* framed = new QVBoxLayout(chatFrame_);
    framed->setContentsMargins(2, 2, 2, 2);
    htmMessages_ = new ChatView(chatFrame_);
    framed->addWidget(htmMessages_);
    column->addWidget(chatFrame_, 1);
    // A link in a line is asked about and opened as the links the world offers are.
    // The address under the pointer, in the status bar; what it said before comes back after.
    connect(htmMessages_->page(), &QWebEnginePage::linkHovered, this,
            [this](const QString& url) { stb_mensagem_->setText(url.isEmpty() ? status_ : url); });
    connect(htmMessages_, &ChatView::linkClicked, this,
            [this](const QUrl& url) { frmHTML_->AskAndOpen({}, url.toString(QUrl::FullyEncoded)); });

    auto* message = new QWidget(options);
    message->setObjectName(QStringLiteral("pnl_mensagem"));
    message->setFixedHeight(54);
    message->setAutoFillBackground(true);
    QPalette p = message->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    message->setPalette(p);
    auto* grid = new QGridLayout(message);
    grid->setContentsMargins(4, 2, 2, 2);
    grid->setVerticalSpacing(2);
    messageCaption_ = new QLabel(message);
    grid->addWidget(messageCaption_, 0, 0);
    cmbMessages_ = new QComboBox(message);
    messageCaption_->setBuddy(cmbMessages_);
    cmbMessages_->setObjectName(QStringLiteral("cmbMessages"));
    cmbMessages_->setEditable(true);
    cmbMessages_->setInsertPolicy(QComboBox::NoInsert);
    cmbMessages_->setEnabled(false);
    cmbMessages_->installEventFilter(this);
    cmbMessages_->lineEdit()->installEventFilter(this);
    grid->addWidget(cmbMessages_, 0, 1);
    btnSendMessage_ = new QPushButton(message);
    btnSendMessage_->setObjectName(QStringLiteral("btnSendMessage"));
    grid->addWidget(btnSendMessage_, 0, 2);
    toCaption_ = new QLabel(message);
    QFont small = toCaption_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    toCaption_->setFont(small);
    grid->addWidget(toCaption_, 1, 0, Qt::AlignRight);
    lbxConnect_ = new QComboBox(message);
    lbxConnect_->setObjectName(QStringLiteral("lbxConnect"));
    toCaption_->setBuddy(lbxConnect_);
    lbxConnect_->setEditable(false);
    // Thousands of users, or a long nickname, must neither widen the window nor cost a measure each.
    lbxConnect_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lbxConnect_->setMinimumContentsLength(12);
    lbxConnect_->installEventFilter(this);
    announceValueChanges(lbxConnect_);
    lbxConnect_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbxConnect_, &QWidget::customContextMenuRequested, this, &MainWindow::showRecipientMenu);
    connect(lbxConnect_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0) departed_.clear(); // the user chose again
    });
    grid->addWidget(lbxConnect_, 1, 1);
    SpeedButton2_ = new QPushButton(message);
    SpeedButton2_->setObjectName(QStringLiteral("SpeedButton2"));
    grid->addWidget(SpeedButton2_, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addWidget(message);

    Panel1_ = new QWidget(options);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setFixedHeight(61);
    Panel1_->installEventFilter(this); // its resizes centre the banner
    column->addWidget(Panel1_);
    // Wider and taller than its panel, which shows only what lies within it.
    htmBanner_ = new QWebEngineView(Panel1_);
    htmBanner_->setObjectName(QStringLiteral("htmBanner"));
    htmBanner_->setPage(new BannerPage(htmBanner_));
    htmBanner_->setFixedSize(500, 155);
    htmBanner_->setContextMenuPolicy(Qt::NoContextMenu);
    // An advertisement: no stop on the way through the window's controls (nor its page's own view).
    htmBanner_->setFocusPolicy(Qt::NoFocus);
    htmBanner_->installEventFilter(this);

    connect(btnSendMessage_, &QPushButton::clicked, this, &MainWindow::SendText);
    connect(SpeedButton2_, &QPushButton::clicked, this, &MainWindow::RequestIdentity);
    return options;
}

void MainWindow::retranslate() {
    worldCaption_->setText(tr("Mundo"));
    btnEnter_->setText(tr("E&ntrar"));
    btnEnter_->setToolTip(tr("Entra no mundo escolhido (ou tecle Enter na caixa)"));
    cmbWorld_->lineEdit()->setAccessibleName(tr("Mundo")); // the box's own text field, read on its own
    messageCaption_->setText(tr("Mensagem"));
    cmbMessages_->lineEdit()->setAccessibleName(tr("Mensagem"));
    btnSendMessage_->setText(tr("&Enviar       "));
    btnSendMessage_->setAccessibleName(tr("Enviar")); // read without the caption's blanks
    toCaption_->setText(tr("Para"));
    lbxConnect_->setAccessibleDescription(
        tr("A quem vai a mensagem. A tecla de menu abre: ignorar, contatos, conversa privada."));
    SpeedButton2_->setText(tr("&Identidade"));
    findChild<QToolBar*>(QStringLiteral("tlbMain"))->setAccessibleName(tr("Barra de ferramentas"));
    logo_->setAccessibleDescription(tr("O logotipo do Tivaro; gira enquanto o mundo se conecta."));
    pnl_mundo_->setAccessibleName(tr("Mundo"));
    htmBanner_->setAccessibleName(tr("Anúncio"));
    pnl_mundo_->setAccessibleDescription(
        tr("As setas andam e viram; Page Up, Page Down e End mudam a câmera; as outras teclas escrevem a "
           "mensagem."));
}

void MainWindow::rebuildMenusAndToolBar() {
    // Made again in the language now chosen, with what they had enabled.
    const bool reconnectable = actReconnect_->isEnabled();
    const QList<QMenu*> menus = menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menuBar()->clear();
    qDeleteAll(menus);
    qDeleteAll(toolActions_); // each owns its button
    toolActions_.clear();
    toolButtons_.clear();
    worldActions_.clear();
    buildMenusAndToolBar();
    actReconnect_->setEnabled(reconnectable);
    EnableControls(controlsEnabled_);
}

void MainWindow::buildMenusAndToolBar() {
    auto* tools = findChild<QToolBar*>(QStringLiteral("tlbMain"));
    const auto icon = [this](const char* name) {
        return QIcon(QString::fromStdString(
            resolveCaseInsensitive(paths_.media, "Media/Image/Toolbar/" + std::string(name) + ".png")
                .string()));
    };
    auto* file = menuBar()->addMenu(tr("&Arquivo"));
    actReconnect_ = file->addAction(tr("&Reconectar"), this, &MainWindow::Reconnect);
    actReconnect_->setObjectName(QStringLiteral("actReconnect"));
    actReconnect_->setShortcut(QKeySequence(Qt::Key_F5));
    actReconnect_->setEnabled(false); // after a connection was lost
    worldActions_.push_back(file->addAction(tr("&Desconectar Tivaro"), this, &MainWindow::Disconnect));
    worldActions_.back()->setObjectName(QStringLiteral("actDisconnect"));
    file->addAction(tr("&Histórico de conversas"), this, &MainWindow::openHistory);
    file->addAction(tr("&Conversas privadas"), QKeySequence(QStringLiteral("Ctrl+P")), this,
                    [this] { OpenConversation(QString()); });
    contactsMenu_ = file->addMenu(tr("Con&tatos"));
    contactsMenu_->setObjectName(QStringLiteral("mnuContatos"));
    connect(contactsMenu_, &QMenu::aboutToShow, this, &MainWindow::fillContactsMenu);
    file->addAction(tr("Salvar &imagem do mundo"), this, &MainWindow::SaveWorldPicture);
    file->addSeparator();
    file->addAction(tr("&Sair"), this, &QWidget::close);

    mnuOpcoes_ = menuBar()->addMenu(tr("&Opções"));
    mnuOpcoes_->setObjectName(QStringLiteral("mnuOpcoes"));
    struct Command {
        const char* caption;
        const char* shortcut;
        const char* dropDown; // its caption in the tool bar's menu
        std::function<void()> run;
    };
    using V = world::ClientCore::View;
    const auto act = [this](ActionCode code) { return [this, code] { core_->DoAction(code); }; };
    const auto look = [this](V view) { return [this, view] { core_->SetView(view); }; };
    const std::vector<std::vector<Command>> groups = {
        {{QT_TR_NOOP("&Identidade Virtual"), "Ctrl+I", nullptr, [this] { showIdentityForm(); }}},
        {{QT_TR_NOOP("&Alegria"), "Ctrl+A", QT_TR_NOOP("&Alegria"), act(ActionCode::Happy)},
         {QT_TR_NOOP("&Tristeza"), "Ctrl+T", QT_TR_NOOP("&Tristeza"), act(ActionCode::Sad)},
         {QT_TR_NOOP("&Raiva"), "Ctrl+R", QT_TR_NOOP("&Raiva"), act(ActionCode::Angry)},
         {QT_TR_NOOP("&Normal"), "Ctrl+N", QT_TR_NOOP("&Normal"), act(ActionCode::Normal)}},
        {{QT_TR_NOOP("A&cenar"), "Ctrl+C", QT_TR_NOOP("&Acenar"), act(ActionCode::Wave)},
         {QT_TR_NOOP("&Beijar"), "Ctrl+B", QT_TR_NOOP("&Beijar"), act(ActionCode::Kiss)},
         {QT_TR_NOOP("C&umprimentar"), "Ctrl+U", QT_TR_NOOP("&Cumprimentar"), act(ActionCode::Greet)},
         {QT_TR_NOOP("&Dançar"), "Ctrl+D", QT_TR_NOOP("&Dançar"), act(ActionCode::Dance)}},
        {{QT_TR_NOOP("&1ª Pessoa"), "Ctrl+1", QT_TR_NOOP("&1ª Pessoa"), look(V::FirstPerson)},
         {QT_TR_NOOP("3ª Pessoa Perto"), "Ctrl+2", QT_TR_NOOP("&3ª Pessoa Perto"), look(V::ThirdPersonNear)},
         {QT_TR_NOOP("3ª Pessoa Longe"), "Ctrl+3", QT_TR_NOOP("3ª &Pessoa Longe"), look(V::ThirdPersonFar)}},
        {{QT_TR_NOOP("&Engordar"), "Ctrl+E", QT_TR_NOOP("&Engordar"), act(ActionCode::Fatter)},
         {QT_TR_NOOP("Ema&grecer"), "Ctrl+G", QT_TR_NOOP("E&magrecer"), act(ActionCode::Thinner)},
         {QT_TR_NOOP("Cre&scer"), "Ctrl+S", QT_TR_NOOP("&Crescer"), act(ActionCode::Grow)},
         {QT_TR_NOOP("Di&minuir"), "Ctrl+M", QT_TR_NOOP("&Diminuir"), act(ActionCode::Shrink)}},
    };
    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
        const char* picture;
    };
    const Button buttons[] = {
        {"tbnId", QT_TR_NOOP("Identidade"), QT_TR_NOOP("Identidade Virtual"), "identidade"},
        {"tbnEmotion", QT_TR_NOOP("Emoção"), QT_TR_NOOP("Emoções"), "emocao"},
        {"tbnAction", QT_TR_NOOP("Ação"), QT_TR_NOOP("Ações"), "acao"},
        {"tbnView", QT_TR_NOOP("Visão"), QT_TR_NOOP("Visões"), "visao"},
        {"tbnAppearence", QT_TR_NOOP("Aparência"), QT_TR_NOOP("Aparência"), "aparencia"}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g > 0) mnuOpcoes_->addSeparator();
        auto* button = new QToolButton(tools);
        button->setObjectName(QString::fromLatin1(buttons[g].name));
        button->setIcon(icon(buttons[g].picture));
        button->setToolTip(tr(buttons[g].hint));
        button->setAccessibleName(tr(buttons[g].hint));
        button->setAccessibleDescription(g == 0 ? tr("Abre a identidade virtual")
                                                : tr("Abre o menu de %1").arg(tr(buttons[g].hint).toLower()));
        button->setText(tr(buttons[g].caption));
        button->setFixedSize(40, 30);
        QMenu* dropDown = g == 0 ? nullptr : new QMenu(button);
        for (const Command& c : groups[g]) {
            QAction* a = mnuOpcoes_->addAction(tr(c.caption), this, c.run);
            a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
            if (g > 0) worldActions_.push_back(a); // the identity can be filled in before any world
            if (dropDown) dropDown->addAction(tr(c.dropDown), this, c.run);
        }
        if (dropDown) {
            button->setMenu(dropDown);
            button->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(button, &QToolButton::clicked, this, [this] { showIdentityForm(); });
        }
        toolActions_.push_back(tools->addWidget(button));
        toolButtons_.push_back(button);
    }
    mnuOpcoes_->addSeparator();
    // The menu a double click opens, from the keyboard: of what is in the middle of the view.
    worldActions_.push_back(mnuOpcoes_->addAction(
        tr("&Menu do que está à frente"), QKeySequence(QStringLiteral("Ctrl+O")), this, [this] {
            const QPoint middle = pnl_mundo_->ToPixels(pnl_mundo_->rect().center());
            if (!openElementMenu(middle.x(), middle.y()))
                showStatus(tr("Não há nada no meio da vista: vire-se para uma pessoa ou um objeto."));
        }));
    mnuOpcoes_->addAction(tr("&Preferências..."), this, &MainWindow::EditPreferences);

    auto* helpMenu = menuBar()->addMenu(tr("Aj&uda"));
    helpMenu->addAction(tr("&Conteúdo"), this, &MainWindow::openHelp);
    helpMenu->addAction(tr("&Sobre..."), this, [this] {
        fSobre_->exec();
        activateWindow();
    });
    popBehaviour_ = new QMenu(this);
    popBehaviour_->setObjectName(QStringLiteral("popBehaviour"));
}

void MainWindow::fillHosts() {
    cmbWorld_->clear();
    for (const WorldEntry& w : worlds_->Worlds()) {
        // A long name is shown cut, whole in its tooltip.
        const QString name = fromWire(w.name);
        cmbWorld_->addItem(name.size() > MaxWorldName ? name.left(MaxWorldName - 1) + QChar(0x2026) : name);
        cmbWorld_->setItemData(cmbWorld_->count() - 1, name, WholeNameRole);
        cmbWorld_->setItemData(cmbWorld_->count() - 1, PlainToolTip(name), Qt::ToolTipRole);
    }
    cmbWorld_->setCurrentIndex(-1);
}

// ---- the connection ---------------------------------------------------------------------------------------

void MainWindow::ChooseWorld() {
    const QString typed = cmbWorld_->currentText();
    if (typed.isEmpty()) return;
    const bool confirmed = prompts_->AskIdentity(*identity_);
    activateWindow(); // back from the form: the menus' shortcuts act on the active window
    if (!confirmed) return;
    Nickname_ = identity_->Nickname();
    Password_ = identity_->Password();
    Avatar_ = identity_->Avatar();
    const QString world = worldName();
    // The chosen world; when that fails (a host typed by hand, a port that is not a number, a connection
    // that cannot even start), the typed text as the host, on the default port.
    reconnection_->Stop();
    for (const HostPort& where : worlds_->Candidates(chosenWorld(), toWire(typed)))
        if (connectTo(where)) return afterConnect(where, world);
    prompts_->ShowBox(this, QStringLiteral("Tivaro"), tr("Não foi possível conectar a %1.").arg(typed));
}

int MainWindow::chosenWorld() const {
    // The entry picked, even where two long names are cut to the same text; else one typed in full.
    const int picked = cmbWorld_->currentIndex();
    if (picked >= 0 && cmbWorld_->itemText(picked) == cmbWorld_->currentText()) return picked;
    return cmbWorld_->findText(cmbWorld_->currentText(), Qt::MatchExactly);
}

QString MainWindow::worldName() const {
    const int index = chosenWorld();
    return index >= 0 ? cmbWorld_->itemData(index, WholeNameRole).toString() : cmbWorld_->currentText();
}

void MainWindow::afterConnect(const HostPort& where, const QString& world) {
    reconnection_->Chosen({where.host, where.port, world});
    world::UserSettings(paths_.userIni()).SaveLastWorld(toWire(cmbWorld_->currentText()));
    chatWorld_ = world;
    worlds_->Refresh(); // read at the next start
    OpenHTMBanner();
}

void MainWindow::Reconnect() {
    if (!reconnection_->LastChoice() || !core_) return;
    reconnection_->Timer()->stop();
    const world::ReconnectPolicy::Choice choice = *reconnection_->LastChoice();
    const HostPort where{choice.host, choice.port};
    if (connectTo(where))
        afterConnect(where, choice.world);
    else if (!reconnection_->Retrying())
        prompts_->ShowBox(this, QStringLiteral("Tivaro"),
                          tr("Não foi possível conectar a %1.").arg(choice.world));
}

void MainWindow::putChatAway() {
    chat_->DestroyHTMLFile();
    history_->Keep(chat_->Path(), chatWorld_, chat_->Started()); // no chat is lost
    chat_->CreateHTMLChatFile();
}

bool MainWindow::connectTo(const HostPort& where) {
    putChatAway();
    toldDiskFull_ = false;
    htmMessages_->Open(chat_->Path());
    try {
        core_->ConnectTo(where.host, where.port);
    } catch (const std::exception& e) {
        qCInfo(lcUi) << "cannot connect to" << QString::fromStdString(where.host) << where.port << ":"
                     << e.what();
        return false;
    }
    return true;
}

void MainWindow::Disconnect() {
    reconnection_->Stop(); // the user's Disconnect ends the automatic retries too
    if (core_) core_->Disconnect();
}

std::filesystem::path MainWindow::SaveWorldPicture() {
    if (!core_) return {};
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    const QDir into(folder + QStringLiteral("/Tivaro"));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString name = QStringLiteral("Tivaro %1.png").arg(stamp);
    for (int n = 2; into.exists(name); ++n) // two in the same second
        name = QStringLiteral("Tivaro %1 (%2).png").arg(stamp).arg(n);
    const std::filesystem::path file = into.filePath(name).toStdString();
    if (!core_->SaveWorldPicture(file)) {
        showStatus(tr("Não foi possível salvar a imagem do mundo em %1.").arg(into.path()));
        return {};
    }
    // The whole path may be wider than the window: the bar shows its folder from the home folder, cut in
    // the middle if it must be, then the file's name whole.
    QString where = into.path() + QLatin1Char('/');
    if (const QString home = QDir::homePath(); where.startsWith(home + QLatin1Char('/')))
        where.replace(0, home.size(), QStringLiteral("~"));
    const QString message = tr("Imagem do mundo salva em %1");
    const QFontMetrics metrics = stb_mensagem_->fontMetrics();
    const int room = stb_mensagem_->width() - metrics.horizontalAdvance(message.arg(name));
    showStatus(message.arg(metrics.elidedText(where, Qt::ElideMiddle, std::max(room, 0)) + name));
    return file;
}

// ---- the banner ---------------------------------------------------------------------------

void MainWindow::OpenHTMBanner() {
    const QString page = fromWire(worlds_->BannerUrl());
    const QUrl url(page.trimmed(), QUrl::StrictMode);
    if (!IsWebPage(url)) {
        if (!page.isEmpty())
            logRefusal(lcUi(), "banner",
                       QStringLiteral("banner page not opened (not a web address): %1").arg(page.left(200)));
        return;
    }
    htmBanner_->load(url);
}

int MainWindow::BannerLeft(int panelWidth, int bannerWidth) {
    // Half the difference, an exact half going to the even neighbour, then 4 to the right.
    return static_cast<int>(std::nearbyint((panelWidth - bannerWidth) / 2.0)) + 4;
}

void MainWindow::CenterHTMLBanner() {
    htmBanner_->move(BannerLeft(Panel1_->width(), htmBanner_->width()), 0);
}

void MainWindow::Avisar_conexao(world::Notice kind, bool expected) {
    switch (kind) {
    case world::Notice::Connecting:
        showStatus(tr("Conectando ao Tivaro..."));
        setLogoPlaying(true);
        break;
    case world::Notice::Connected:
        showStatus(tr("Você está conectado ao mundo %1!").arg(worldName()));
        setLogoPlaying(true);
        EnableControls(true);
        actReconnect_->setEnabled(false);
        reconnection_->Noticed(kind, expected);
        break;
    case world::Notice::Ended:
        if (expected) {
            showStatus(tr("Desconectado do Tivaro!"));
        } else {
            actReconnect_->setEnabled(reconnection_->LastChoice().has_value());
            if (reconnection_->AlarmsOnLoss())
                prompts_->ShowBox(this, QStringLiteral("Tivaro"), tr("Problema na Conexão!"));
            reconnection_->Noticed(kind, expected);
            showStatus(reconnection_->Retrying()
                           ? tr("Conexão Falhou! Reconectando em %1 s...").arg(reconnection_->Delay())
                           : tr("Conexão Falhou!"));
        }
        setLogoPlaying(false);
        EnableControls(false);
        break;
    case world::Notice::LeftByUser:
        showStatus(tr("Desconectado do Tivaro!"));
        setLogoPlaying(false);
        EnableControls(false);
        break;
    case world::Notice::Refused: {
        // The world said why (a nickname in use, say): that is what the user needs to read.
        const QString why = tr("O mundo recusou a entrada: %1").arg(core_->RefusalReason().trimmed());
        reconnection_->Noticed(kind, expected);
        showStatus(why);
        prompts_->ShowBox(this, QStringLiteral("Tivaro"), why);
        setLogoPlaying(false);
        EnableControls(false);
        break;
    }
    }
}

void MainWindow::setLogoPlaying(bool playing) {
    logoPlaying_ = playing;
    // Still on its first frame while not connected: the panel keeps its logo and its room.
    if (!playing) showLogoFrame(0);
    updateLogoTimer();
}

void MainWindow::updateLogoTimer() {
    // Each of its frames has the whole window composed again (the browser views make the window's
    // drawing go through OpenGL): a tenth of a core on a software renderer, for a logo nobody watches
    // in a window at the back.
    if (!logoTimer_) return; // still building
    if (logoPlaying_ && onScreen() && isActiveWindow()) {
        if (!logoTimer_->isActive()) logoTimer_->start();
    } else {
        logoTimer_->stop();
    }
}

void MainWindow::showLogoFrame(int frame) {
    logoFrame_ = frame;
    if (!logoStrip_.isNull())
        logo_->setPixmap(
            logoStrip_.copy(logoFrame_ * logo_->width(), 0, logo_->width(), logoStrip_.height()));
}

void MainWindow::EnableControls(bool enabled) {
    controlsEnabled_ = enabled;
    // What needs a world waits for one; the identity, the preferences and the language never do.
    for (QToolButton* b : toolButtons_)
        b->setEnabled(enabled || b == toolButtons_.front());
    for (QAction* a : worldActions_)
        a->setEnabled(enabled);
    cmbMessages_->setEnabled(enabled);
    cmbMessages_->parentWidget()->setEnabled(enabled);
}

// ---- the chat and the recipients --------------------------------------------------------------------------

InfoBlock MainWindow::Identity() const {
    return identity_->Identity();
}

void MainWindow::showStatus(const QString& text) {
    status_ = text;
    stb_mensagem_->setText(text);
    announcer_->Say(text); // a status bar is not read out by itself
}

void MainWindow::TTY(int emotion, const std::string& line) {
    writeChatLine(emotion, line);
    announcer_->Say(fromWire(line));
}

void MainWindow::writeChatLine(int emotion, const std::string& line) {
    if (!chat_->UpdateHTMLChatFile(emotion, line)) {
        logRefusal(lcUi(), "chat file", QStringLiteral("a chat line could not be written"));
        if (chat_->KeepingDiskFree() && !toldDiskFull_) {
            toldDiskFull_ = true;
            showStatus(tr("O disco está quase cheio: as conversas deixaram de ser gravadas."));
        }
    }
    // A connection's file past its size goes into the history whole, and the chat goes on in a new one:
    // the page keeps its lines.
    if (chat_->Size() > world::ChatFile::LargestFile) putChatAway();
    // The page keeps its latest lines, but a line may be a megabyte: the page shows it cut (the file keeps
    // it whole), so that the lines it keeps stay a bounded amount of the browser's memory.
    htmMessages_->Append(chat_->LineFor(emotion, CutLongLine(line)));
}

void MainWindow::SendText() {
    if (refuseWithoutRecipient()) return;
    const QString recipient = lbxConnect_->currentText();
    const QString text = cmbMessages_->currentText();
    // To oneself: nothing is sent, shown or kept; the box is emptied.
    if (toWire(recipient.trimmed()) != TrimText(Nickname_)) {
        if (!core_->SendText(toWire(recipient), toWire(text))) {
            showStatus(tr("%1 não está mais no mundo: a mensagem não foi enviada.").arg(recipient));
            return; // the text stays for another recipient
        }
        cmbMessages_->addItem(text); // the history keeps every line, repeats included
    }
    cmbMessages_->setEditText(QString());
}

void MainWindow::RequestIdentity() {
    if (refuseWithoutRecipient()) return;
    if (!core_->RequestIdentity(toWire(lbxConnect_->currentText())) &&
        lbxConnect_->currentText() != QLatin1String(Everybody))
        showStatus(tr("%1 não está mais no mundo.").arg(lbxConnect_->currentText()));
}

bool MainWindow::refuseWithoutRecipient() {
    if (lbxConnect_->currentIndex() >= 0) return false;
    showStatus(departed_.isEmpty()
                   ? tr("Escolha em \"Para\" a quem enviar.")
                   : tr("%1 saiu do mundo: escolha outra pessoa em \"Para\".").arg(departed_));
    return true;
}

int MainWindow::AppendRecipient(const std::string& name) {
    const QString person = fromWire(name);
    lbxConnect_->addItem(person);
    markContact(lbxConnect_->count() - 1);
    // The one who left while chosen comes back: chosen again (by name, never anybody else).
    if (!departed_.isEmpty() && lbxConnect_->currentIndex() < 0 && SameName(name, toWire(departed_))) {
        lbxConnect_->setCurrentIndex(lbxConnect_->count() - 1);
        departed_.clear();
        lbxConnect_->setPlaceholderText(QString());
    }
    return lbxConnect_->count();
}

void MainWindow::markContact(int row) {
    static const QIcon star = [] {
        QPixmap picture(12, 12);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(230, 170, 0));
        painter.setPen(Qt::NoPen);
        QPolygonF points;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 2.5 : 6.0, a = M_PI / 5 * i - M_PI / 2;
            points << QPointF(6 + r * std::cos(a), 6 + r * std::sin(a));
        }
        painter.drawPolygon(points);
        return QIcon(picture);
    }();
    const bool contact = core_ && core_->IsContact(toWire(lbxConnect_->itemText(row)));
    lbxConnect_->setItemIcon(row, contact ? star : QIcon());
    lbxConnect_->setItemData(row, contact ? tr("Contato") : QString(), Qt::ToolTipRole);
}

void MainWindow::SelectRecipient(int index) {
    lbxConnect_->setCurrentIndex(index);
}

void MainWindow::RemoveRecipient(int row) {
    if (row < 0 || row >= lbxConnect_->count()) return;
    const bool selected = row == lbxConnect_->currentIndex();
    const QString name = lbxConnect_->itemText(row);
    lbxConnect_->removeItem(row); // Qt selects a neighbour in its place...
    if (!selected) return;
    lbxConnect_->setCurrentIndex(-1); // ...which would send a private line to somebody else
    departed_ = name;
    lbxConnect_->setPlaceholderText(tr("(%1 saiu)").arg(name));
}

void MainWindow::ClearRecipients() {
    lbxConnect_->clear();
    departed_.clear();
    lbxConnect_->setPlaceholderText(QString());
}

void MainWindow::EnableMessageBox(bool enabled) {
    cmbMessages_->setEnabled(enabled);
}

void MainWindow::handToMessageBox(const QKeyEvent& key) {
    // Ctrl, Shift... alone keep the world's keyboard: Ctrl+A from the world is still a gesture.
    if (!cmbMessages_->isEnabled() || IsModifierKey(key.key())) return;
    WorldHasFocus_ = false;
    cmbMessages_->setFocus();
    QLineEdit* edit = cmbMessages_->lineEdit();
    if (IsTypedText(key.text())) {
        edit->insert(key.text());
    } else {
        QKeyEvent again(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat());
        QApplication::sendEvent(edit, &again); // the field's own editing; a control character is not typed
    }
}

void MainWindow::PlayListHtml(const StringList& items) {
    frmHTML_->PlayListHtml(items);
}

void MainWindow::ShowMessageBox(const QString& caption, const QString& text) {
    prompts_->ShowBox(this, caption, text);
}

bool MainWindow::ShouldAlert(bool windowActive, bool privately, const QString& text,
                             const QString& nickname) {
    if (windowActive) return false;
    if (privately) return true;
    const QString name = nickname.trimmed();
    return !name.isEmpty() &&
           text.contains(QRegularExpression(
               QStringLiteral("(^|\\W)%1($|\\W)").arg(QRegularExpression::escape(name)),
               QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption));
}

void MainWindow::Chat(const world::ChatLine& line) {
    const QString text = fromWire(line.text);
    // Any of the program's windows in front (a conversation, the help) means the user is here.
    if (!line.own &&
        ShouldAlert(QApplication::activeWindow() != nullptr, line.privately, text, fromWire(Nickname_))) {
        QApplication::alert(this);
        if (Notifications_) notifications_->Message(fromWire(line.sender), text);
    }
    writeChatLine(line.emotion, line.Formatted());
    if (!line.own) {
        const QString sender = fromWire(line.sender);
        announcer_->Say(line.privately ? tr("%1, só para você: %2").arg(sender, text)
                                       : tr("%1: %2").arg(sender, text));
    }
    if (line.privately) {
        const QString person = fromWire(line.own ? line.addressee : line.sender);
        // Somebody's private line opens their conversation, without taking the keyboard from the user.
        if (!line.own && (!conversations_ || !conversations_->isVisible())) {
            makeConversations();
            conversations_->setAttribute(Qt::WA_ShowWithoutActivating);
            conversations_->show();
        }
        showConversation(person);
    }
}

void MainWindow::ContactPresence(const std::string& name, bool arrived) {
    const QString text = (arrived ? tr("%1 entrou no mundo.") : tr("%1 saiu do mundo.")).arg(fromWire(name));
    showStatus(text);
    if (Notifications_) notifications_->Presence(fromWire(name), arrived, text);
}

// ---- the user's own settings (user.ini) --------------------------------------------------------------

void MainWindow::readUserSettings() {
    const world::UserSettings settings(paths_.userIni());
    chatShare_ = settings.ChatShare() / 100.0;
    placeChat();
    // The world chosen last time, offered again (Enter or Entrar goes there).
    if (const QString last = fromWire(settings.LastWorld()); !last.isEmpty()) {
        const int listed = cmbWorld_->findText(last, Qt::MatchExactly);
        if (listed >= 0)
            cmbWorld_->setCurrentIndex(listed);
        else
            cmbWorld_->setEditText(last);
    }
    history_->SetLimit(settings.HistoryLimit().value_or(world::ChatHistory::DefaultLimit));
    reconnection_->SetAutomatic(settings.AutoReconnect()); // the ignored users are the core's to read
    applyWindowPreferences(settings.ReadPreferences());
}

void MainWindow::applyWindowPreferences(const world::UserSettings::Preferences& p) {
    Notifications_ = p.notifications;
    language_ = p.language; // the one main installed at start, or the one just installed
    htmMessages_->setZoomFactor(p.chatTextSize / 100.0);
    htmMessages_->SetShowTimes(p.showTimes);
    showTimes_ = p.showTimes;
    if (historyWindow_) historyWindow_->SetShowTimes(p.showTimes);
}

void MainWindow::EditPreferences() {
    const world::UserSettings settings(paths_.userIni());
    PreferencesDialog dialog(settings.ReadPreferences(), this);
    if (prompts_->AskPreferences(dialog)) ApplyPreferences(dialog.Chosen());
}

bool MainWindow::ApplyPreferences(const world::UserSettings::Preferences& p) {
    if (p.language != language_)
        InstallTranslation(*QCoreApplication::instance(), LocaleFor(p.language)); // every window follows
    if (core_) core_->ApplyPreferences(p);
    applyWindowPreferences(p);
    const bool kept = world::UserSettings(paths_.userIni()).SavePreferences(p);
    if (!kept)
        showStatus(tr("As preferências valem até o Tivaro fechar: não foi possível gravá-las em %1.")
                       .arg(QString::fromStdString(paths_.userIni().string())));
    return kept;
}

QString MainWindow::forThisRunOnly(bool kept) const {
    return kept ? QString() : tr(" (Só até o Tivaro fechar: o user.ini não pôde guardar.)");
}

void MainWindow::SetIgnored(const QString& name, bool ignored) {
    const bool kept = core_->SetIgnored(toWire(name), ignored);
    showStatus(
        (ignored ? tr("Você não verá mais as mensagens de %1.") : tr("Você volta a ver as mensagens de %1."))
            .arg(name) +
        forThisRunOnly(kept));
}

void MainWindow::showRecipientMenu(const QPoint& at) {
    const QString name = lbxConnect_->currentText();
    if (name.isEmpty() || name == QLatin1String(Everybody) || toWire(name) == Nickname_) return;
    const bool ignored = core_->IsIgnored(toWire(name));
    const bool contact = core_->IsContact(toWire(name));
    QMenu menu(this);
    menu.addAction((ignored ? tr("&Deixar de ignorar %1") : tr("&Ignorar %1")).arg(name), this,
                   [this, name, ignored] { SetIgnored(name, !ignored); });
    menu.addAction((contact ? tr("&Remover %1 dos contatos") : tr("&Adicionar %1 aos contatos")).arg(name),
                   this, [this, name, contact] { SetContact(name, !contact); });
    menu.addAction(tr("&Conversa privada com %1").arg(name), this, [this, name] { OpenConversation(name); });
    menu.exec(lbxConnect_->mapToGlobal(at));
}

// ---- commands ---------------------------------------------------------------------------------------------

void MainWindow::showIdentityForm() {
    // Its changes apply from the next connection.
    const bool confirmed = prompts_->AskIdentity(*identity_);
    activateWindow();
    if (confirmed) {
        Nickname_ = identity_->Nickname();
        Password_ = identity_->Password();
        Avatar_ = identity_->Avatar();
    }
}

void MainWindow::openHelp() {
    if (!help_) {
        help_ = new HelpWindow(paths_.media, this);
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->Open();
}

void MainWindow::SetContact(const QString& name, bool contact) {
    const bool kept = core_->SetContact(toWire(name), contact);
    showStatus((contact ? tr("%1 está nos seus contatos.") : tr("%1 saiu dos seus contatos.")).arg(name) +
               forThisRunOnly(kept));
    for (int row = 0; row < lbxConnect_->count(); ++row)
        if (SameName(toWire(lbxConnect_->itemText(row)), toWire(name))) markContact(row);
}

void MainWindow::fillContactsMenu() {
    contactsMenu_->clear();
    for (const auto& [wire, here] : core_->ContactsNow()) {
        const QString name = fromWire(wire);
        if (here)
            contactsMenu_->addAction(tr("%1 (no mundo)").arg(name), this,
                                     [this, name] { OpenConversation(name); });
        else
            contactsMenu_->addAction(tr("%1 (fora do mundo)").arg(name))->setEnabled(false);
    }
    if (contactsMenu_->isEmpty())
        contactsMenu_->addAction(tr("Nenhum contato: use o menu da lista \"Para\""))->setEnabled(false);
}

void MainWindow::makeConversations() {
    if (conversations_) return;
    conversations_ = new ConversationsWindow(core_->Conversations(), this);
    conversations_->setAttribute(Qt::WA_DeleteOnClose);
    conversations_->PlaceBeside(*this);
    connect(conversations_, &ConversationsWindow::send, this,
            [this](const QString& person, const QString& text) {
                if (core_ && !core_->SendPrivately(toWire(person), toWire(text)))
                    showConversation(person); // says it was not sent
            });
    connect(conversations_, &ConversationsWindow::read, this, [this](const QString& person) {
        if (core_) core_->MarkConversationRead(toWire(person)); // not while the window goes
    });
    for (const world::Conversations::Conversation* c : core_->Conversations().All())
        conversations_->Show(*c);
}

void MainWindow::showConversation(const QString& person) {
    if (!conversations_) return;
    if (const auto* c = core_->Conversations().Find(toWire(person))) conversations_->Show(*c);
}

void MainWindow::OpenConversation(const QString& person) {
    makeConversations();
    if (!person.isEmpty()) conversations_->Select(person);
    conversations_->setAttribute(Qt::WA_ShowWithoutActivating, false);
    conversations_->show();
    conversations_->raise();
    conversations_->activateWindow();
}

void MainWindow::openHistory() {
    if (!historyWindow_) {
        historyWindow_ = new HistoryWindow(*history_, paths_.chatPage(), this);
        historyWindow_->setAttribute(Qt::WA_DeleteOnClose);
        historyWindow_->SetShowTimes(showTimes_);
    }
    historyWindow_->Open();
}

void MainWindow::showElementMenu(int x, int y) {
    if (WorldHasFocus_) openElementMenu(x, y);
}

bool MainWindow::openElementMenu(int x, int y) {
    const scene::TVirtualElement* element = core_->ElementAt(x, y);
    if (!element) return false;
    FillElementMenu(*popBehaviour_, *element);
    popBehaviour_->popup(pnl_mundo_->mapToGlobal(pnl_mundo_->FromPixels(QPoint(x, y))));
    return true;
}

// ---- focus and keys
// ----------------------------------------------------------------------------------------

void MainWindow::showFocus(QWidget* now) {
    // The world and the chat are drawn by engines of their own, which draw no focus: a frame says it.
    if (!chatFrame_) return; // still building
    if (core_)
        core_->ShowKeyboardFocus(now && now == pnl_mundo_, palette().color(QPalette::Highlight).rgba());
    const bool chat = now && (now == htmMessages_ || htmMessages_->isAncestorOf(now));
    if (chatFrame_->property("keyboard").toBool() == chat) return;
    chatFrame_->setProperty("keyboard", chat);
    chatFrame_->style()->unpolish(chatFrame_); // its style sheet reads the property afresh
    chatFrame_->style()->polish(chatFrame_);
    chatFrame_->update();
}

void MainWindow::SetWorldFocus(bool focused) {
    WorldHasFocus_ = focused;
    // The world panel itself holds the keyboard (its keys come up to the window): a screen reader reads
    // it by its name and description as it gets there.
    if (focused) pnl_mundo_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (WorldHasFocus_ && core_ && core_->Connected()) {
        if (!core_->KeyDown(VirtualKey(*event))) handToMessageBox(*event);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats as press and release pairs; only the real release stops the walk.
    if (event->isAutoRepeat()) return;
    if (WorldHasFocus_ && core_ && core_->Connected()) {
        core_->KeyUp(VirtualKey(*event));
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // Outside any control while connected: the recipient list gets the focus.
    if (core_ && core_->Connected()) lbxConnect_->setFocus();
    QMainWindow::mousePressEvent(event);
}

QAction* MainWindow::menuShortcut(const QKeyEvent& key) const {
    if (key.modifiers() != Qt::ControlModifier) return nullptr;
    const QKeySequence pressed(key.keyCombination());
    for (QAction* a : mnuOpcoes_->actions())
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) return a;
    return nullptr;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) updateShown();
    if (watched == Panel1_ && event->type() == QEvent::Resize && htmBanner_) CenterHTMLBanner();
    // The handle dragged: the chat's new share, kept (the window itself keeping its size).
    if (watched == chatDock_ && event->type() == QEvent::Resize && !placingChat_ && isVisible() &&
        size() == sizedFor_)
        QTimer::singleShot(0, this, [this] { // once the world below has its new height too
            if (!placingChat_ && size() == sizedFor_)
                chatShare_ =
                    double(chatDock_->height()) / std::max(1, pnl_mundo_->height() + chatDock_->height());
        });
    if (watched == htmBanner_ && event->type() == QEvent::ChildPolished)
        if (QWidget* page = htmBanner_->focusProxy()) page->setFocusPolicy(Qt::NoFocus);
    // The menus' Ctrl shortcuts act in a text box too, but for the box's own editing keys (Ctrl+A, Ctrl+C,
    // Ctrl+V...): there they edit the text, as in any field.
    if (!cmbMessages_ || !mnuOpcoes_ || !lbxConnect_)
        return QMainWindow::eventFilter(watched, event); // still building
    // A combo box keeps the focus and hands keys to its line edit itself: either may be the one watched.
    const bool textBox = watched == cmbMessages_ || watched == cmbMessages_->lineEdit() ||
                         watched == cmbWorld_ || watched == cmbWorld_->lineEdit();
    if (textBox && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        !IsEditingShortcut(*static_cast<QKeyEvent*>(event))) {
        if (QAction* a = menuShortcut(*static_cast<QKeyEvent*>(event))) {
            if (event->type() == QEvent::KeyPress) a->trigger();
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool inWorldBox = watched == cmbWorld_ || watched == cmbWorld_->lineEdit();
        const bool inMessageBox = watched == cmbMessages_ || watched == cmbMessages_->lineEdit();
        if (inWorldBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ChooseWorld();
            return true;
        }
        if (inMessageBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            SendText();
            return true;
        }
        // From the message box the arrows and the camera keys hand the keyboard back to the world, and act
        // there at once; in "Para" and "Mundo" they choose, as in any list.
        if (inMessageBox && core_ && core_->KeyDown(VirtualKey(*key))) {
            SetWorldFocus(true);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- closing ----------------------------------------------------------------------------------------------

void MainWindow::deleteNameTags() {
    const auto& folder = core_->Dirs().nameTags;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

void MainWindow::PlaceOnScreen() {
    const QRect room = screen()->availableGeometry();
    // The desktop's border where it is known already, else room for a title bar.
    const QSize known = frameGeometry().size() - size();
    const QSize border = known.isEmpty() ? QSize(0, 40) : known;
    resize(size().boundedTo(room.size() - border));
    const QPoint corner = room.center() - QRect(QPoint(), size() + border).center();
    move(std::max(corner.x(), room.left()), std::max(corner.y(), room.top())); // the frame's corner
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeChat();
    sizedFor_ = size();
}

void MainWindow::placeChat() {
    // The share the user gave the chat, of the room the world and the chat have together.
    const int room = pnl_mundo_->height() + chatDock_->height();
    const int chat =
        std::clamp(qRound(room * chatShare_), MinimumChatPanel, std::max(MinimumChatPanel, room - 100));
    if (chat == chatDock_->height()) return;
    placingChat_ = true;
    resizeDocks({chatDock_}, {chat}, Qt::Vertical);
    placingChat_ = false;
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) OpenHTMBanner();
        if (core_) core_->SetFocused(isActiveWindow());
        updateLogoTimer();
    } else if (event->type() == QEvent::WindowStateChange) {
        updateShown();
    } else if (event->type() == QEvent::LanguageChange && mnuOpcoes_) {
        rebuildMenusAndToolBar();
        retranslate();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (windowHandle()) windowHandle()->installEventFilter(this); // its exposure (installed once)
    updateShown();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    updateShown();
}

bool MainWindow::onScreen() const {
    const QWindow* window = windowHandle();
    return isVisible() && !isMinimized() && window && window->isExposed();
}

void MainWindow::updateShown() {
    if (!core_) return;
    updateLogoTimer();
    core_->SetShown(onScreen());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (core_) deleteNameTags();
    world::UserSettings(paths_.userIni()).SaveChatShare(qRound(chatShare_ * 100));
    QMainWindow::closeEvent(event);
}

} // namespace tivaro::ui
