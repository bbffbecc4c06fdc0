#include "ui/main_window.h"

#include "common/cp1252.h"
#include "common/file_names.h"
#include "common/host_port.h"
#include "common/text.h"
#include "net/machine_settings.h"
#include "scene/environment.h"
#include "scene/user_local.h"
#include "ui/about_box.h"
#include "ui/chat_file.h"
#include "ui/chat_history.h"
#include "ui/chat_view.h"
#include "ui/element_menu.h"
#include "ui/help_window.h"
#include "ui/history_window.h"
#include "ui/identity_form.h"
#include "ui/key_codes.h"
#include "ui/link_opener.h"
#include "ui/log.h"
#include "ui/splash_window.h"
#include "ui/url_chooser.h"
#include "ui/world_panel.h"
#include "world/user_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cmath>
#include <fstream>

namespace tivaro::ui {

namespace {

constexpr int DefaultPort = 2000;
constexpr int LogoFrames = 30;   // the last one 29
constexpr int MaxWorldName = 48; // characters shown of a world's name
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
        QMessageBox::information(window_, QStringLiteral("Tivaro"), text);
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

bool isWorldKey(int key) {
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Left ||
           key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

MainWindow::MainWindow(const Paths& paths, QWidget* parent)
    : QMainWindow(parent)
    , paths_(paths) {
    setWindowTitle(QStringLiteral("Tivaro"));
    setObjectName(QStringLiteral("TfMain"));
    resize(476, 581);
    // Navy behind the panels; the menu, the bands and the status bar keep the desktop's colours.
    setStyleSheet(QStringLiteral("QMainWindow { background-color: %1; }").arg(Navy.name()));
    setFocusPolicy(Qt::StrongFocus);
    showBox = [this](const QString& caption, const QString& text) {
        QMessageBox::information(this, caption, text);
    };

    // The world panel is a native window, and so is every widget that holds it; a browser view inside one
    // of those could not be drawn. So the world panel is the central widget itself (it takes whatever
    // room the window is given), and the panels above and below it hang from the window directly.
    pnl_mundo = new WorldPanel(this);
    pnl_mundo->setMinimumSize(200, 100);
    setCentralWidget(pnl_mundo);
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
    band(buildOptionsPanel(), Qt::BottomToolBarArea);
    // One browser view makes its page before the window is first shown, so that the window is composed
    // with OpenGL from the start: a page made later would make Qt take the shown window off the screen and
    // make it again. The banner's page takes only web addresses, so this empty one never shows.
    htmBanner->setHtml(QString());
    setContextMenuPolicy(Qt::NoContextMenu); // no menu to hide the bands
    stb_mensagem = new QLabel(this);
    stb_mensagem->setObjectName(QStringLiteral("stb_mensagem"));
    statusBar()->addWidget(stb_mensagem, 1);
    statusBar()->setAutoFillBackground(true);
    buildMenusAndToolBar();

    // Start-up, in order: the world list, the controls off; then (Start) the kernel with the world, the
    // connection manager, the identity form.
    downloads_ = new Downloads({}, this);
    frmHTML = new TfrmHTML(this);
    fSobre = new TfSobre(paths_.media, this);
    help = new HelpWindow(paths_.media, this);
    history_ = std::make_unique<ChatHistory>(paths_.data / "HTMLChat" / "history");
    historyWindow = new HistoryWindow(*history_, this);
    reconnection_ = new world::ReconnectPolicy(this);
    tmrReconnect = reconnection_->Timer();
    connect(reconnection_, &world::ReconnectPolicy::tryAgain, this, &MainWindow::Reconnect);
    notify = [](const QString& title, const QString& text) {
        // Where the desktop offers notifications (its notification service is on the session bus).
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString service = QStringLiteral("org.freedesktop.Notifications");
        if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service)) return;
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/Notifications"), service, QStringLiteral("Notify"));
        call << QStringLiteral("Tivaro") << 0u << QStringLiteral("tivaro") << title << text << QStringList()
             << QVariantMap() << 8000;
        bus.call(call, QDBus::NoBlock);
    };
    fillHosts();
    EnableControls(false);
    logoStrip_ = QPixmap(QString::fromStdString(
        resolveCaseInsensitive(paths_.media, "Media/Video/logo.png").string())); // its frames side by side
    showLogoFrame(0);
}

void MainWindow::Start(scene::EngineOptions engine, bool renderPump) {
    layout()->activate();
    engine.windowId =
        engine.driver == scene::Driver::Null ? 0 : static_cast<unsigned long>(pnl_mundo->winId());
    engine.width = std::max(pnl_mundo->width(), 1);
    engine.height = std::max(pnl_mundo->height(), 1);
    world::TKernel::Options options;
    options.engine = engine;
    options.baseDir = paths_.media;
    options.pictures = paths_.pictures;
    options.boardPictures = paths_.boardPictures;
    options.nameTags = paths_.nameTags;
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
    chat_ = std::make_unique<ChatFile>(paths_.chatPage(), core_->Kernel().Dirs().gif);
    identity_ = new IdentityForm(core_->Kernel().Dirs().avatar, paths_.userIni(), this);
    readUserSettings();
    askIdentity = [this] { return identity_->exec() == QDialog::Accepted; };
    banners_ =
        std::make_unique<world::TOutdoorBanners>(core_->Kernel().Engine(), core_->Kernel().Dirs().boards);
    banners_->SetFtpAccount(FtpAccount{FtpHost_});
    core_->Module().SetPictureHost(FtpHost_); // pictures on objects come from the world list's host too

    connect(pnl_mundo, &WorldPanel::resized, this,
            [this](int w, int h) { core_->Kernel().Engine().resize(w, h); });
    connect(pnl_mundo, &WorldPanel::mousePressed, this, [this](int button, int held, int x, int y) {
        SetWorldFocus(true); // a click on the world gives it the keyboard
        if (WorldHasFocus_) core_->Kernel().MouseDown(button, held, x, y);
    });
    connect(pnl_mundo, &WorldPanel::mouseMoved, this, [this](int held, int x, int y) {
        MouseX_ = x, MouseY_ = y;
        if (WorldHasFocus_) core_->Kernel().MouseMove(held, x, y);
    });
    connect(pnl_mundo, &WorldPanel::mouseReleased, this, [this](int held, int x, int y) {
        if (WorldHasFocus_) core_->Kernel().MouseUp(held, x, y);
    });
    connect(pnl_mundo, &WorldPanel::doubleClicked, this, &MainWindow::showElementMenu);
    SetWorldFocus(false);
}

MainWindow::~MainWindow() {
    // The connection manager stops before the kernel and the scene go (the core's order), and the chat
    // file is closed.
    banners_.reset();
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
    world->addWidget(new QLabel(tr("Mundo"), top));
    cmbWorld = new QComboBox(top);
    cmbWorld->setObjectName(QStringLiteral("cmbWorld"));
    cmbWorld->setEditable(true);
    cmbWorld->setInsertPolicy(QComboBox::NoInsert);
    // Its place in the layout is fixed: a long world name (or a junk list) must not widen the window.
    cmbWorld->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbWorld->setMinimumContentsLength(12);
    cmbWorld->installEventFilter(this);
    cmbWorld->lineEdit()->installEventFilter(this);
    world->addWidget(cmbWorld, 1);
    bands->addLayout(world);
    row->addLayout(bands, 1);
    logo = new QLabel(top);
    logo->setObjectName(QStringLiteral("Animate1"));
    logo->setFixedSize(59, 60);
    logo->setAlignment(Qt::AlignCenter);
    row->addWidget(logo);
    logoTimer_ = new QTimer(this);
    logoTimer_->setInterval(66);
    connect(logoTimer_, &QTimer::timeout, this, [this] { showLogoFrame((logoFrame_ + 1) % LogoFrames); });
    return top;
}

QWidget* MainWindow::buildOptionsPanel() {
    auto* options = new QWidget(this);
    options->setFixedHeight(270);
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    htmMessages = new ChatView(options);
    column->addWidget(htmMessages, 1);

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
    grid->addWidget(new QLabel(tr("Mensagem"), message), 0, 0);
    cmbMessages = new QComboBox(message);
    cmbMessages->setObjectName(QStringLiteral("cmbMessages"));
    cmbMessages->setEditable(true);
    cmbMessages->setInsertPolicy(QComboBox::NoInsert);
    cmbMessages->setEnabled(false);
    cmbMessages->installEventFilter(this);
    cmbMessages->lineEdit()->installEventFilter(this);
    grid->addWidget(cmbMessages, 0, 1);
    btnSendMessage = new QPushButton(tr("&Enviar       "), message);
    btnSendMessage->setObjectName(QStringLiteral("btnSendMessage"));
    grid->addWidget(btnSendMessage, 0, 2);
    auto* to = new QLabel(tr("Para"), message);
    QFont small = to->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    to->setFont(small);
    grid->addWidget(to, 1, 0, Qt::AlignRight);
    lbxConnect = new QComboBox(message);
    lbxConnect->setObjectName(QStringLiteral("lbxConnect"));
    lbxConnect->setEditable(false);
    // Thousands of users, or a long nickname, must neither widen the window nor cost a measure each.
    lbxConnect->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lbxConnect->setMinimumContentsLength(12);
    lbxConnect->installEventFilter(this);
    lbxConnect->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbxConnect, &QWidget::customContextMenuRequested, this, &MainWindow::showRecipientMenu);
    connect(lbxConnect, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0) departed_.clear(); // the user chose again
    });
    grid->addWidget(lbxConnect, 1, 1);
    SpeedButton2 = new QPushButton(tr("&Identidade"), message);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    grid->addWidget(SpeedButton2, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addWidget(message);

    Panel1 = new QWidget(options);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(61);
    Panel1->installEventFilter(this); // its resizes centre the banner
    column->addWidget(Panel1);
    // Wider and taller than its panel, which shows only what lies within it.
    htmBanner = new QWebEngineView(Panel1);
    htmBanner->setObjectName(QStringLiteral("htmBanner"));
    htmBanner->setPage(new BannerPage(htmBanner));
    htmBanner->setFixedSize(500, 155);
    htmBanner->setContextMenuPolicy(Qt::NoContextMenu);

    connect(btnSendMessage, &QPushButton::clicked, this, &MainWindow::SendText);
    connect(SpeedButton2, &QPushButton::clicked, this, &MainWindow::RequestIdentity);
    return options;
}

void MainWindow::buildMenusAndToolBar() {
    auto* tools = findChild<QToolBar*>(QStringLiteral("tlbMain"));
    const auto icon = [this](const char* name) {
        return QIcon(QString::fromStdString(
            resolveCaseInsensitive(paths_.media, "Media/Image/Toolbar/" + std::string(name) + ".png")
                .string()));
    };
    auto* file = menuBar()->addMenu(tr("&Arquivo"));
    actReconnect = file->addAction(tr("&Reconectar"), this, &MainWindow::Reconnect);
    actReconnect->setShortcut(QKeySequence(Qt::Key_F5));
    actReconnect->setEnabled(false); // after a connection was lost
    file->addAction(tr("&Desconectar Tivaro"), this, &MainWindow::Disconnect);
    file->addAction(tr("&Histórico de conversas"), this, [this] { historyWindow->Open(); });
    file->addSeparator();
    file->addAction(tr("&Sair"), this, &QWidget::close);

    mnuOpcoes = menuBar()->addMenu(tr("&Opções"));
    mnuOpcoes->setObjectName(QStringLiteral("mnuOpcoes"));
    struct Command {
        const char* caption;
        const char* shortcut;
        const char* dropDown; // its caption in the tool bar's menu
        std::function<void()> run;
    };
    using V = world::ClientCore::View;
    const std::vector<std::vector<Command>> groups = {
        {{QT_TR_NOOP("&Identidade Virtual"), "Ctrl+I", nullptr, [this] { showIdentityForm(); }}},
        {{QT_TR_NOOP("&Alegria"), "Ctrl+A", QT_TR_NOOP("&Alegria"), [this] { action(ActionCode::Happy); }},
         {QT_TR_NOOP("&Tristeza"), "Ctrl+T", QT_TR_NOOP("&Tristeza"), [this] { action(ActionCode::Sad); }},
         {QT_TR_NOOP("&Raiva"), "Ctrl+R", QT_TR_NOOP("&Raiva"), [this] { action(ActionCode::Angry); }},
         {QT_TR_NOOP("&Normal"), "Ctrl+N", QT_TR_NOOP("&Normal"), [this] { action(ActionCode::Normal); }}},
        {{QT_TR_NOOP("A&cenar"), "Ctrl+C", QT_TR_NOOP("&Acenar"), [this] { action(ActionCode::Wave); }},
         {QT_TR_NOOP("&Beijar"), "Ctrl+B", QT_TR_NOOP("&Beijar"), [this] { action(ActionCode::Kiss); }},
         {QT_TR_NOOP("C&umprimentar"), "Ctrl+U", QT_TR_NOOP("&Cumprimentar"),
          [this] { action(ActionCode::Greet); }},
         {QT_TR_NOOP("&Dançar"), "Ctrl+D", QT_TR_NOOP("&Dançar"), [this] { action(ActionCode::Dance); }}},
        {{QT_TR_NOOP("&1ª Pessoa"), "Ctrl+1", QT_TR_NOOP("&1ª Pessoa"), [this] { view(V::FirstPerson); }},
         {QT_TR_NOOP("3ª Pessoa Perto"), "Ctrl+2", QT_TR_NOOP("&3ª Pessoa Perto"),
          [this] { view(V::ThirdPersonNear); }},
         {QT_TR_NOOP("3ª Pessoa Longe"), "Ctrl+3", QT_TR_NOOP("3ª &Pessoa Longe"),
          [this] { view(V::ThirdPersonFar); }}},
        {{QT_TR_NOOP("&Engordar"), "Ctrl+E", QT_TR_NOOP("&Engordar"), [this] { action(ActionCode::Fatter); }},
         {QT_TR_NOOP("Ema&grecer"), "Ctrl+G", QT_TR_NOOP("E&magrecer"),
          [this] { action(ActionCode::Thinner); }},
         {QT_TR_NOOP("Cre&scer"), "Ctrl+S", QT_TR_NOOP("&Crescer"), [this] { action(ActionCode::Grow); }},
         {QT_TR_NOOP("Di&minuir"), "Ctrl+M", QT_TR_NOOP("&Diminuir"),
          [this] { action(ActionCode::Shrink); }}},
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
        if (g > 0) mnuOpcoes->addSeparator();
        auto* button = new QToolButton(tools);
        button->setObjectName(QString::fromLatin1(buttons[g].name));
        button->setIcon(icon(buttons[g].picture));
        button->setToolTip(tr(buttons[g].hint));
        button->setText(tr(buttons[g].caption));
        button->setFixedSize(40, 30);
        QMenu* dropDown = g == 0 ? nullptr : new QMenu(button);
        for (const Command& c : groups[g]) {
            QAction* a = mnuOpcoes->addAction(tr(c.caption), this, c.run);
            a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
            if (dropDown) dropDown->addAction(tr(c.dropDown), this, c.run);
        }
        if (dropDown) {
            button->setMenu(dropDown);
            button->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(button, &QToolButton::clicked, this, [this] { showIdentityForm(); });
        }
        tools->addWidget(button);
        toolButtons.push_back(button);
    }

    auto* helpMenu = menuBar()->addMenu(tr("Aj&uda"));
    helpMenu->addAction(tr("&Conteúdo"), this, [this] { help->Open(); });
    helpMenu->addAction(tr("&Sobre..."), this, [this] {
        fSobre->exec();
        activateWindow();
    });
    popBehaviour_ = new QMenu(this);
    popBehaviour_->setObjectName(QStringLiteral("popBehaviour"));
}

void MainWindow::fillHosts() {
    const MachineSettings settings(paths_.settings);
    BannerUrl_ = settings.Read("http");
    FtpHost_ = settings.Read("ftp");
    std::ifstream in(paths_.serverList(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    worlds_ = ParseServerList(bytes);
    cmbWorld->clear();
    for (const WorldEntry& w : worlds_) {
        // A long name is shown cut, whole in its tooltip.
        const QString name = fromWire(w.name);
        cmbWorld->addItem(name.size() > MaxWorldName ? name.left(MaxWorldName - 1) + QChar(0x2026) : name);
        cmbWorld->setItemData(cmbWorld->count() - 1, name, Qt::ToolTipRole);
    }
    cmbWorld->setCurrentIndex(-1);
}

// ---- the connection ---------------------------------------------------------------------------------------

void MainWindow::ChooseWorld() {
    const QString typed = cmbWorld->currentText();
    if (typed.isEmpty()) return;
    const bool confirmed = askIdentity();
    activateWindow(); // back from the form: the menus' shortcuts act on the active window
    if (!confirmed) return;
    Nickname_ = identity_->Nickname();
    Password_ = identity_->Password();
    Avatar_ = identity_->Avatar();
    const int index = chosenWorld();
    const QString world = worldName();
    // The chosen world; when that fails (a host typed by hand, a port that is not a number, a connection
    // that cannot even start), the typed text as the host, on port 2000.
    reconnection_->Stop();
    if (index >= 0 && connectTo(worlds_[static_cast<std::size_t>(index)].host,
                                worlds_[static_cast<std::size_t>(index)].port))
        return afterConnect(worlds_[static_cast<std::size_t>(index)].host,
                            worlds_[static_cast<std::size_t>(index)].port, world);
    if (connectTo(toWire(typed), std::to_string(DefaultPort)))
        return afterConnect(toWire(typed), std::to_string(DefaultPort), typed);
    showBox(QStringLiteral("Tivaro"), tr("Não foi possível conectar a %1.").arg(typed));
}

int MainWindow::chosenWorld() const {
    // The entry picked, even where two long names are cut to the same text; else one typed in full.
    const int picked = cmbWorld->currentIndex();
    if (picked >= 0 && cmbWorld->itemText(picked) == cmbWorld->currentText()) return picked;
    return cmbWorld->findText(cmbWorld->currentText(), Qt::MatchExactly);
}

QString MainWindow::worldName() const {
    const int index = chosenWorld();
    return index >= 0 ? cmbWorld->itemData(index, Qt::ToolTipRole).toString() : cmbWorld->currentText();
}

void MainWindow::afterConnect(const std::string& host, const std::string& port, const QString& world) {
    reconnection_->Chosen({host, port, world});
    chatWorld_ = world;
    UpdateRegistryTivaro();
    OpenHTMBanner();
    banners_->Start(); // the picture on disk now, then every 90 s
}

void MainWindow::Reconnect() {
    if (!reconnection_->LastChoice() || !core_) return;
    tmrReconnect->stop();
    const world::ReconnectPolicy::Choice choice = *reconnection_->LastChoice();
    if (connectTo(choice.host, choice.port))
        afterConnect(choice.host, choice.port, choice.world);
    else if (!reconnection_->Retrying())
        showBox(QStringLiteral("Tivaro"), tr("Não foi possível conectar a %1.").arg(choice.world));
}

bool MainWindow::connectTo(const std::string& host, const std::string& port) {
    chat_->DestroyHTMLFile();
    history_->Keep(chat_->Path(), chatWorld_, QDateTime::currentDateTime()); // no chat is lost
    chat_->CreateHTMLChatFile();
    htmMessages->Open(chat_->Path());
    const auto number = ParsePort(port);
    if (!number) return false;
    try {
        core_->ConnectTo(host, *number);
    } catch (const std::exception& e) {
        qCInfo(lcUi) << "cannot connect to" << QString::fromStdString(host) << *number << ":" << e.what();
        return false;
    }
    return true;
}

void MainWindow::Disconnect() {
    reconnection_->Stop(); // the user's Disconnect ends the automatic retries too
    if (!connected()) return;
    banners_->Stop();
    core_->Disconnect();
}

// ---- banners and the world list ---------------------------------------------------------------------------

void MainWindow::OpenHTMBanner() {
    const QUrl url(fromWire(BannerUrl_).trimmed(), QUrl::StrictMode);
    if (!IsWebPage(url)) {
        if (!BannerUrl_.empty())
            logRefusal(lcUi(), "banner",
                       QStringLiteral("banner page not opened (not a web address): %1")
                           .arg(fromWire(BannerUrl_).left(200)));
        return;
    }
    htmBanner->load(url);
}

int MainWindow::BannerLeft(int panelWidth, int bannerWidth) {
    // Half the difference, an exact half going to the even neighbour, then 4 to the right.
    return static_cast<int>(std::nearbyint((panelWidth - bannerWidth) / 2.0)) + 4;
}

void MainWindow::CenterHTMLBanner() {
    htmBanner->move(BannerLeft(Panel1->width(), htmBanner->width()), 0);
}

void MainWindow::UpdateRegistryTivaro() {
    DownloadSettings s;
    s.account = FtpAccount{FtpHost_};
    s.RemoteFile = "servers.dat";
    s.LocalFile = paths_.serverList();
    s.transferType = TransferType::Text;
    s.ReadHostInfo = true;
    s.settingsFile = paths_.settings;
    if (!FtpHost_.empty()) downloads_->Start(s); // read at the next start
}

void MainWindow::Avisar_conexao(world::Notice kind, bool expected) {
    switch (kind) {
    case world::Notice::Connecting:
        stb_mensagem->setText(tr("Conectando ao Tivaro..."));
        setLogoPlaying(true);
        break;
    case world::Notice::Connected:
        stb_mensagem->setText(tr("Você está conectado ao mundo %1!").arg(worldName()));
        setLogoPlaying(true);
        EnableControls(true);
        actReconnect->setEnabled(false);
        reconnection_->Noticed(kind, expected);
        break;
    case world::Notice::Ended:
        if (expected) {
            stb_mensagem->setText(tr("Desconectado do Tivaro!"));
        } else {
            actReconnect->setEnabled(reconnection_->LastChoice().has_value());
            if (reconnection_->AlarmsOnLoss()) showBox(QStringLiteral("Tivaro"), tr("Problema na Conexão!"));
            reconnection_->Noticed(kind, expected);
            stb_mensagem->setText(
                reconnection_->Retrying()
                    ? tr("Conexão Falhou! Reconectando em %1 s...").arg(reconnection_->Delay())
                    : tr("Conexão Falhou!"));
        }
        setLogoPlaying(false);
        EnableControls(false);
        break;
    case world::Notice::LeftByUser:
        stb_mensagem->setText(tr("Desconectado do Tivaro!"));
        setLogoPlaying(false);
        EnableControls(false);
        break;
    }
}

void MainWindow::setLogoPlaying(bool playing) {
    // Still on its first frame while not connected: the panel keeps its logo and its room.
    if (playing) {
        logoTimer_->start();
    } else {
        logoTimer_->stop();
        showLogoFrame(0);
    }
}

void MainWindow::showLogoFrame(int frame) {
    logoFrame_ = frame;
    if (!logoStrip_.isNull())
        logo->setPixmap(logoStrip_.copy(logoFrame_ * logo->width(), 0, logo->width(), logoStrip_.height()));
}

void MainWindow::EnableControls(bool enabled) {
    for (QToolButton* b : toolButtons)
        b->setEnabled(enabled);
    cmbMessages->setEnabled(enabled);
    mnuOpcoes->setEnabled(enabled);
    cmbMessages->parentWidget()->setEnabled(enabled);
}

// ---- the chat and the recipients --------------------------------------------------------------------------

InfoBlock MainWindow::Identity() const {
    return identity_->Identity();
}

void MainWindow::TTY(int emotion, const std::string& line) {
    if (!chat_->UpdateHTMLChatFile(emotion, line)) qCInfo(lcUi) << "a chat line could not be written";
    htmMessages->Append(chat_->LineFor(emotion, line));
}

void MainWindow::SendText() {
    if (refuseWithoutRecipient()) return;
    const QString recipient = lbxConnect->currentText();
    const QString text = cmbMessages->currentText();
    // To oneself: nothing is sent, shown or kept; the box is emptied.
    if (toWire(recipient.trimmed()) != TrimText(Nickname_)) {
        if (!core_->SendText(toWire(recipient), toWire(text))) {
            stb_mensagem->setText(
                tr("%1 não está mais no mundo: a mensagem não foi enviada.").arg(recipient));
            return; // the text stays for another recipient
        }
        cmbMessages->addItem(text); // the history keeps every line, repeats included
    }
    cmbMessages->setEditText(QString());
}

void MainWindow::RequestIdentity() {
    if (refuseWithoutRecipient()) return;
    if (!core_->RequestIdentity(toWire(lbxConnect->currentText())) &&
        lbxConnect->currentText() != QLatin1String(Everybody))
        stb_mensagem->setText(tr("%1 não está mais no mundo.").arg(lbxConnect->currentText()));
}

bool MainWindow::refuseWithoutRecipient() {
    if (lbxConnect->currentIndex() >= 0) return false;
    stb_mensagem->setText(departed_.isEmpty()
                              ? tr("Escolha em \"Para\" a quem enviar.")
                              : tr("%1 saiu do mundo: escolha outra pessoa em \"Para\".").arg(departed_));
    return true;
}

int MainWindow::AppendRecipient(const std::string& name) {
    lbxConnect->addItem(fromWire(name));
    return lbxConnect->count();
}

void MainWindow::SelectRecipient(int index) {
    lbxConnect->setCurrentIndex(index);
}

void MainWindow::RemoveRecipient(int row) {
    if (row < 0 || row >= lbxConnect->count()) return;
    const bool selected = row == lbxConnect->currentIndex();
    const QString name = lbxConnect->itemText(row);
    lbxConnect->removeItem(row); // Qt selects a neighbour in its place...
    if (!selected) return;
    lbxConnect->setCurrentIndex(-1); // ...which would send a private line to somebody else
    departed_ = name;
    lbxConnect->setPlaceholderText(tr("(%1 saiu)").arg(name));
}

void MainWindow::ClearRecipients() {
    lbxConnect->clear();
    departed_.clear();
    lbxConnect->setPlaceholderText(QString());
}

void MainWindow::EnableMessageBox(bool enabled) {
    cmbMessages->setEnabled(enabled);
}

void MainWindow::TypeIntoMessageBox(const QString& text) {
    if (!cmbMessages->isEnabled()) return;
    WorldHasFocus_ = false;
    cmbMessages->setFocus();
    cmbMessages->lineEdit()->insert(text);
}

void MainWindow::PlayListHtml(const StringList& items) {
    frmHTML->PlayListHtml(items);
}

void MainWindow::ShowMessageBox(const QString& caption, const QString& text) {
    showBox(caption, text);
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
    if (!line.own && ShouldAlert(isActiveWindow(), line.privately, text, fromWire(Nickname_))) {
        QApplication::alert(this);
        const QString words = text.section(QLatin1Char(' '), 0, 11);
        notify(fromWire(line.sender), words.size() < text.size() ? words + QStringLiteral("...") : words);
    }
    TTY(line.emotion, line.Formatted());
}

// ---- the user's own settings (user.ini) --------------------------------------------------------------

void MainWindow::readUserSettings() {
    const world::UserSettings settings(paths_.userIni());
    history_->SetLimit(settings.HistoryLimit().value_or(ChatHistory::DefaultLimit));
    reconnection_->SetAutomatic(settings.AutoReconnect());
    core_->Kernel().SetIgnored(settings.Ignored());
}

void MainWindow::SetIgnored(const QString& name, bool ignored) {
    const std::string wire = toWire(name.trimmed());
    if (wire.empty() || wire == Everybody) return;
    std::vector<std::string> names = core_->Kernel().Ignored();
    std::erase_if(names, [&](const std::string& n) { return equalsIgnoringCase(TrimText(n), wire); });
    if (ignored) names.push_back(wire);
    core_->Kernel().SetIgnored(names);
    // Kept for the next run, one key a nickname; one the file cannot hold stays for this run.
    if (!world::UserSettings(paths_.userIni()).SetIgnored(wire, ignored))
        qCInfo(lcUi) << "ignoring" << name << "holds for this run only: user.ini cannot keep it";
}

void MainWindow::showRecipientMenu(const QPoint& at) {
    const QString name = lbxConnect->currentText();
    if (name.isEmpty() || name == QLatin1String(Everybody) || toWire(name) == Nickname_) return;
    const bool ignored = core_->Kernel().IsIgnored(toWire(name));
    QMenu menu(this);
    menu.addAction(ignored ? tr("Deixar de ignorar") : tr("Ignorar"), this,
                   [this, name, ignored] { SetIgnored(name, !ignored); });
    menu.exec(lbxConnect->mapToGlobal(at));
}

// ---- commands ---------------------------------------------------------------------------------------------

void MainWindow::showIdentityForm() {
    // Its changes apply from the next connection.
    const bool confirmed = identity_->exec() == QDialog::Accepted;
    activateWindow();
    if (confirmed) {
        Nickname_ = identity_->Nickname();
        Password_ = identity_->Password();
        Avatar_ = identity_->Avatar();
    }
}

void MainWindow::action(ActionCode code) {
    core_->DoAction(code);
}

void MainWindow::view(world::ClientCore::View v) {
    core_->SetView(v);
}

void MainWindow::showElementMenu(int x, int y) {
    if (!WorldHasFocus_) return;
    const scene::TVirtualElement* element = core_->Environment().ElementAt(x, y);
    if (!element) return;
    FillElementMenu(*popBehaviour_, *element);
    popBehaviour_->popup(pnl_mundo->mapToGlobal(QPoint(x, y)));
}

// ---- focus and keys
// ----------------------------------------------------------------------------------------

void MainWindow::SetWorldFocus(bool focused) {
    WorldHasFocus_ = focused;
    if (!focused) return;
    if (QWidget* w = QApplication::focusWidget(); w && w != this) w->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

bool MainWindow::connected() const {
    return core_ && core_->Module().CECCliente().Active();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (WorldHasFocus_ && connected()) {
        core_->Kernel().KeyDown(VirtualKey(*event), event->text());
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats as press and release pairs; only the real release stops the walk.
    if (event->isAutoRepeat()) return;
    if (WorldHasFocus_ && connected()) {
        core_->Kernel().KeyUp(VirtualKey(*event));
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // Outside any control while connected: the recipient list gets the focus.
    if (connected()) lbxConnect->setFocus();
    QMainWindow::mousePressEvent(event);
}

QAction* MainWindow::menuShortcut(const QKeyEvent& key) const {
    if (key.modifiers() != Qt::ControlModifier || !mnuOpcoes->isEnabled()) return nullptr;
    const QKeySequence pressed(key.keyCombination());
    for (QAction* a : mnuOpcoes->actions())
        if (!a->shortcut().isEmpty() && a->shortcut() == pressed) return a;
    return nullptr;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel1 && event->type() == QEvent::Resize && htmBanner) CenterHTMLBanner();
    // The menus' Ctrl shortcuts act even in a text box (a Ctrl press from the world moves the focus there
    // first): the box does not keep Ctrl+A, Ctrl+C... for its own editing.
    if (!cmbMessages || !mnuOpcoes || !lbxConnect)
        return QMainWindow::eventFilter(watched, event); // still building
    // A combo box keeps the focus and hands keys to its line edit itself: either may be the one watched.
    const bool textBox = watched == cmbMessages || watched == cmbMessages->lineEdit() ||
                         watched == cmbWorld || watched == cmbWorld->lineEdit();
    if (textBox && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        if (QAction* a = menuShortcut(*static_cast<QKeyEvent*>(event))) {
            if (event->type() == QEvent::KeyPress) a->trigger();
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool inWorldBox = watched == cmbWorld || watched == cmbWorld->lineEdit();
        const bool inMessageBox = watched == cmbMessages || watched == cmbMessages->lineEdit();
        if (inWorldBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ChooseWorld();
            return true;
        }
        if (inMessageBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            SendText();
            return true;
        }
        if ((inMessageBox || watched == lbxConnect) && isWorldKey(key->key())) {
            SetWorldFocus(true); // the arrows and the camera keys hand the keyboard back to the world
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == lbxConnect) {
        WorldHasFocus_ = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- closing ----------------------------------------------------------------------------------------------

void MainWindow::deleteNameTags() {
    const auto& folder = core_->Kernel().Dirs().nameTags;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) OpenHTMBanner();
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (core_) deleteNameTags();
    QMainWindow::closeEvent(event);
}

} // namespace tivaro::ui
