#include "ui/main_window.h"

#include "common/file_names.h"
#include "common/text.h"
#include "scene/media_paths.h"
#include "ui/about_box.h"
#include "ui/announcer.h"
#include "ui/banner_view.h"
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
#include "ui/recipient_box.h"
#include "ui/splash_window.h"
#include "ui/translation.h"
#include "ui/url_chooser.h"
#include "ui/world_panel.h"
#include "world/chat_log.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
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

namespace tivaro::ui {

namespace {

constexpr int LogoFrames = 30;              // the last one 29
constexpr int MaxWorldName = 48;            // characters shown of a world's name
constexpr int WholeNameRole = Qt::UserRole; // a world's name whole, as the list gave it
const QColor Navy(0, 0, 128);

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

MainWindow::MainWindow(const Paths& paths, world::Profile& profile, WindowPrompts* prompts, QWidget* parent)
    : QMainWindow(parent)
    , paths_(paths)
    , profile_(profile)
    , prompts_(prompts ? prompts : &ownPrompts_)
    , chatShare_(profile.ChatShare() / 100.0) {
    setWindowTitle(QStringLiteral("Tivaro"));
    setObjectName(QStringLiteral("TfMain"));
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    notifications_ = new DesktopNotifications(
        [this](const QString& title, const QString& body) { prompts_->Notify(title, body); },
        [clock] { return clock->elapsed(); }, this);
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

    // Start-up, in order: the controls off; then (Start) the client with the world and the world list, and
    // the identity form.
    frmHTML_ = new TfrmHTML(this);
    fSobre_ = new TfSobre(paths_.media, this);
    enableControls(false);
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
    options.serverList = paths_.serverList();
    options.machineSettings = paths_.settings;
    options.chatPage = paths_.chatPage();
    options.renderPump = renderPump;
    // A screen that does not say how often it refreshes is taken for the common 60 Hz.
    const qreal refresh = screen() ? screen()->refreshRate() : 0;
    options.frameRate = refresh >= 24 ? qRound(refresh) : 60;
    splash_ = std::make_unique<SplashWindow>(
        this, QString::fromStdString(scene::MediaDirs::under(paths_.media).jpg.string()));
    options.splash = splash_.get();
    dialogs_ = std::make_unique<WindowDialogs>(this);
    options.dialogs = dialogs_.get();
    core_ = std::make_unique<world::ClientCore>(options, &profile_);
    identity_ = new IdentityForm(core_->Dirs().avatar, profile_, this);
    followCore();

    connect(pnl_mundo_, &WorldPanel::resized, this, [this](int w, int h) { core_->Resize(w, h); });
    connect(pnl_mundo_, &WorldPanel::mousePressed, this, [this](int button, int held, int x, int y) {
        setWorldFocus(true); // a click on the world gives it the keyboard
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
    setWorldFocus(false);
    updateShown();
    core_->SetFocused(isActiveWindow());
}

void MainWindow::followCore() {
    world::ClientCore& core = *core_;
    fillHosts();
    placeChat();
    applyWindowPreferences(profile_.Prefs());
    connect(&profile_, &world::Profile::preferencesChanged, this, &MainWindow::applyWindowPreferences);
    lbxConnect_->View(core);
    connect(lbxConnect_, &RecipientBox::status, this, &MainWindow::showStatus);
    connect(lbxConnect_, &RecipientBox::conversationAsked, this, &MainWindow::OpenConversation);
    connect(&core, &world::ClientCore::noticed, this, &MainWindow::noticed);
    connect(&core, &world::ClientCore::said, this, &MainWindow::said);
    connect(&core, &world::ClientCore::told, announcer_, &Announcer::Say);
    connect(&core, &world::ClientCore::contactPresence, this, &MainWindow::contactPresence);
    connect(&core, &world::ClientCore::linksOffered, frmHTML_, &TfrmHTML::PlayListHtml);
    connect(&core, &world::ClientCore::messageBox, this,
            [this](const QString& caption, const QString& text) { prompts_->ShowBox(this, caption, text); });
    connect(&core, &world::ClientCore::messageBoxEnabled, cmbMessages_, &QWidget::setEnabled);
    connect(&core, &world::ClientCore::worldFocusWanted, this, &MainWindow::setWorldFocus);
    if (world::ChatLog* log = core.ChatLog()) {
        connect(log, &world::ChatLog::begun, htmMessages_, [this, log] { htmMessages_->Open(log->Page()); });
        connect(log, &world::ChatLog::written, htmMessages_, &ChatView::Append);
        connect(log, &world::ChatLog::diskNearlyFull, this, [this] {
            showStatus(tr("O disco está quase cheio: as conversas deixaram de ser gravadas."));
        });
    }
}

MainWindow::~MainWindow() {
    // The client goes first (in its own order), then the chat file is closed. The panel's events, which
    // the splash's own loop may still deliver meanwhile, no longer reach it.
    pnl_mundo_->disconnect(this);
    disconnect(focusFollower_); // the focus moves as the widgets go, and this window is going first
    core_.reset();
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
    lbxConnect_ = new RecipientBox(message);
    toCaption_->setBuddy(lbxConnect_);
    lbxConnect_->installEventFilter(this);
    announceValueChanges(lbxConnect_);
    grid->addWidget(lbxConnect_, 1, 1);
    SpeedButton2_ = new QPushButton(message);
    SpeedButton2_->setObjectName(QStringLiteral("SpeedButton2"));
    grid->addWidget(SpeedButton2_, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addWidget(message);

    Panel1_ = new QWidget(options);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setFixedHeight(61);
    column->addWidget(Panel1_);
    htmBanner_ = new BannerView(Panel1_);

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
    enableControls(controlsEnabled_);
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
    for (const QString& name : core_->WorldNames()) {
        // A long name is shown cut, whole in its tooltip.
        cmbWorld_->addItem(name.size() > MaxWorldName ? name.left(MaxWorldName - 1) + QChar(0x2026) : name);
        cmbWorld_->setItemData(cmbWorld_->count() - 1, name, WholeNameRole);
        cmbWorld_->setItemData(cmbWorld_->count() - 1, PlainToolTip(name), Qt::ToolTipRole);
    }
    // The world chosen last time, offered again (Enter or Entrar goes there).
    const int listed = cmbWorld_->findText(profile_.LastWorld(), Qt::MatchExactly);
    cmbWorld_->setCurrentIndex(listed);
    if (listed < 0) cmbWorld_->setEditText(profile_.LastWorld());
}

// ---- the connection ---------------------------------------------------------------------------------------

void MainWindow::ChooseWorld() {
    const QString typed = cmbWorld_->currentText();
    if (typed.isEmpty() || !core_) return;
    const bool confirmed = prompts_->AskIdentity(*identity_);
    activateWindow(); // back from the form: the menus' shortcuts act on the active window
    if (!confirmed) return;
    if (core_->Enter(chosenWorld(), typed, worldName()))
        OpenHTMBanner();
    else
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

void MainWindow::Reconnect() {
    if (!core_ || core_->RejoinableWorld().isEmpty()) return;
    if (core_->Rejoin())
        OpenHTMBanner();
    else if (!core_->Retrying())
        prompts_->ShowBox(this, QStringLiteral("Tivaro"),
                          tr("Não foi possível conectar a %1.").arg(core_->RejoinableWorld()));
}

void MainWindow::Disconnect() {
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
    htmBanner_->Open(core_ ? core_->BannerUrl() : QString());
}

void MainWindow::noticed(const world::ConnectionNotice& n) {
    using world::Notice;
    const bool lost = n.kind == Notice::Ended && !n.expected;
    switch (n.kind) {
    case Notice::Connecting:
        showStatus(tr("Conectando ao Tivaro..."));
        break;
    case Notice::Connected:
        showStatus(tr("Você está conectado ao mundo %1!").arg(core_->WorldName()));
        break;
    case Notice::Ended:
    case Notice::LeftByUser:
        if (n.alarm) prompts_->ShowBox(this, QStringLiteral("Tivaro"), tr("Problema na Conexão!"));
        showStatus(!lost           ? tr("Desconectado do Tivaro!")
                   : n.retryIn > 0 ? tr("Conexão Falhou! Reconectando em %1 s...").arg(n.retryIn)
                                   : tr("Conexão Falhou!"));
        break;
    case Notice::Refused: {
        // The world said why (a nickname in use, say): that is what the user needs to read.
        const QString why = tr("O mundo recusou a entrada: %1").arg(core_->RefusalReason().trimmed());
        showStatus(why);
        prompts_->ShowBox(this, QStringLiteral("Tivaro"), why);
        break;
    }
    }
    const bool on = n.kind == Notice::Connecting || n.kind == Notice::Connected;
    setLogoPlaying(on);
    if (n.kind != Notice::Connecting) enableControls(n.kind == Notice::Connected);
    if (n.kind == Notice::Connected || lost)
        actReconnect_->setEnabled(lost && !core_->RejoinableWorld().isEmpty());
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

void MainWindow::enableControls(bool enabled) {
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

void MainWindow::showStatus(const QString& text) {
    status_ = text;
    stb_mensagem_->setText(text);
    announcer_->Say(text); // a status bar is not read out by itself
}

void MainWindow::SendText() {
    if (refuseWithoutRecipient()) return;
    const QString recipient = lbxConnect_->currentText();
    const QString text = cmbMessages_->currentText();
    // To oneself: nothing is sent, shown or kept; the box is emptied.
    if (!core_->IsMe(recipient)) {
        if (!core_->SendText(recipient, text)) {
            showStatus(tr("%1 não está mais no mundo: a mensagem não foi enviada.").arg(recipient));
            return; // the text stays for another recipient
        }
        cmbMessages_->addItem(text); // the history keeps every line, repeats included
    }
    cmbMessages_->setEditText(QString());
}

void MainWindow::RequestIdentity() {
    if (refuseWithoutRecipient()) return;
    const QString name = lbxConnect_->currentText();
    if (!core_->RequestIdentity(name) && name != QLatin1String(Everybody))
        showStatus(tr("%1 não está mais no mundo.").arg(name));
}

bool MainWindow::refuseWithoutRecipient() {
    if (lbxConnect_->currentIndex() >= 0) return false;
    const QString departed = core_ ? core_->Recipients().Departed() : QString();
    showStatus(departed.isEmpty() ? tr("Escolha em \"Para\" a quem enviar.")
                                  : tr("%1 saiu do mundo: escolha outra pessoa em \"Para\".").arg(departed));
    return true;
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

void MainWindow::said(const world::Said& line) {
    // Any of the program's windows in front (a conversation, the help) means the user is here.
    if (!line.own &&
        DesktopNotifications::ShouldAlert(QApplication::activeWindow() != nullptr, line.privately, line.text,
                                          profile_.Identity().nickname)) {
        QApplication::alert(this);
        if (profile_.Prefs().notifications) notifications_->Message(line.sender, line.text);
    }
    if (line.own) return;
    announcer_->Say(line.privately ? tr("%1, só para você: %2").arg(line.sender, line.text)
                                   : tr("%1: %2").arg(line.sender, line.text));
    // Somebody's private line opens their conversation, without taking the keyboard from the user.
    if (line.privately && (!conversations_ || !conversations_->isVisible())) {
        makeConversations();
        conversations_->setAttribute(Qt::WA_ShowWithoutActivating);
        conversations_->show();
    }
}

void MainWindow::contactPresence(const QString& name, bool arrived) {
    const QString text = (arrived ? tr("%1 entrou no mundo.") : tr("%1 saiu do mundo.")).arg(name);
    showStatus(text);
    if (profile_.Prefs().notifications) notifications_->Presence(name, arrived, text);
}

// ---- the user's preferences -------------------------------------------------------------------------------

void MainWindow::applyWindowPreferences(const world::Preferences& p) {
    if (p.language != language_) // every window follows
        InstallTranslation(*QCoreApplication::instance(), LocaleFor(p.language));
    language_ = p.language;
    htmMessages_->setZoomFactor(p.chatTextSize / 100.0);
    htmMessages_->SetShowTimes(p.showTimes);
    if (historyWindow_) historyWindow_->SetShowTimes(p.showTimes);
}

void MainWindow::EditPreferences() {
    PreferencesDialog dialog(profile_.Prefs(), this);
    if (prompts_->AskPreferences(dialog)) ApplyPreferences(dialog.Chosen());
}

bool MainWindow::ApplyPreferences(const world::Preferences& p) {
    const bool kept = profile_.SetPreferences(p); // the client and this window follow the profile
    if (!kept)
        showStatus(tr("As preferências valem até o Tivaro fechar: não foi possível gravá-las em %1.")
                       .arg(QString::fromStdString(profile_.File().string())));
    return kept;
}

void MainWindow::SetIgnored(const QString& name, bool ignored) {
    lbxConnect_->SetIgnored(name, ignored);
}

void MainWindow::SetContact(const QString& name, bool contact) {
    lbxConnect_->SetContact(name, contact);
}

// ---- commands ---------------------------------------------------------------------------------------------

void MainWindow::showIdentityForm() {
    prompts_->AskIdentity(*identity_); // a confirmed identity applies from the next connection
    activateWindow();
}

void MainWindow::openHelp() {
    if (!help_) {
        help_ = new HelpWindow(paths_.media, this);
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->Open();
}

void MainWindow::fillContactsMenu() {
    contactsMenu_->clear();
    for (const world::ClientCore::ContactNow& contact : core_->ContactsNow()) {
        const QString name = contact.name;
        if (contact.here)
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
    conversations_->Follow(*core_);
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
        historyWindow_ = new HistoryWindow(core_->ChatLog()->History(), core_->ChatLog()->Page(), this);
        historyWindow_->setAttribute(Qt::WA_DeleteOnClose);
        historyWindow_->SetShowTimes(profile_.Prefs().showTimes);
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

void MainWindow::setWorldFocus(bool focused) {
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
    // The handle dragged: the chat's new share, kept (the window itself keeping its size).
    if (watched == chatDock_ && event->type() == QEvent::Resize && !placingChat_ && isVisible() &&
        size() == sizedFor_)
        QTimer::singleShot(0, this, [this] { // once the world below has its new height too
            if (!placingChat_ && size() == sizedFor_)
                chatShare_ =
                    double(chatDock_->height()) / std::max(1, pnl_mundo_->height() + chatDock_->height());
        });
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
            setWorldFocus(true);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- closing ----------------------------------------------------------------------------------------------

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
    if (core_) core_->Close();
    profile_.SetChatShare(qRound(chatShare_ * 100));
    QMainWindow::closeEvent(event);
}

} // namespace tivaro::ui
