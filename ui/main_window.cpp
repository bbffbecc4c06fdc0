#include "ui/main_window.h"

#include "scene/media_paths.h"
#include "ui/about_box.h"
#include "ui/announcer.h"
#include "ui/banner_view.h"
#include "ui/chat_dock.h"
#include "ui/chat_panel.h"
#include "ui/chat_view.h"
#include "ui/contacts_menu.h"
#include "ui/conversations_window.h"
#include "ui/desktop_notifications.h"
#include "ui/element_menu.h"
#include "ui/help_window.h"
#include "ui/history_window.h"
#include "ui/identity_form.h"
#include "ui/key_codes.h"
#include "ui/near_window.h"
#include "ui/options_menu.h"
#include "ui/preferences_dialog.h"
#include "ui/recipient_box.h"
#include "ui/search_window.h"
#include "ui/splash_window.h"
#include "ui/status_line.h"
#include "ui/top_panel.h"
#include "ui/translation.h"
#include "ui/url_chooser.h"
#include "ui/window_placement.h"
#include "ui/world_panel.h"
#include "ui/world_picture.h"
#include "world/chat_log.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace tivaro::ui {

MainWindow::MainWindow(const Paths& paths, world::Profile& profile, WindowPrompts* prompts, QWidget* parent)
    : QMainWindow(parent)
    , paths_(paths)
    , profile_(profile)
    , prompts_(prompts ? prompts : &ownPrompts_) {
    setWindowTitle(QStringLiteral("Tivaro"));
    setObjectName(QStringLiteral("TfMain"));
    resize(476, 581);
    // Navy behind the panels; the menu, the bands and the status bar keep the desktop's colours.
    setStyleSheet(QStringLiteral("QMainWindow { background-color: %1; }").arg(QColor(0, 0, 128).name()));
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
    auto* band = new QToolBar(this);
    band->setMovable(false);
    band->setFloatable(false);
    band->setContentsMargins(0, 0, 0, 0);
    band->layout()->setContentsMargins(0, 0, 0, 0);
    band->toggleViewAction()->setVisible(false);
    top_ = new TopPanel(paths_.media, band);
    band->addWidget(top_);
    addToolBar(Qt::TopToolBarArea, band);
    connect(top_, &TopPanel::enterRequested, this, &MainWindow::ChooseWorld);
    // The chat below the world, its share of the height kept in user.ini.
    chat_ = new ChatPanel(this);
    chatDock_ = new ChatDock(chat_, ChatPanel::MinimumHeight, pnl_mundo_, profile.ChatShare() / 100.0, this);
    // One browser view makes its page before the window is first shown, so that the window is composed
    // with OpenGL from the start: a page made later would make Qt take the shown window off the screen and
    // make it again. The banner's page takes only web addresses, so this empty one never shows.
    chat_->Banner()->setHtml(QString());
    // The menus' Ctrl shortcuts reach the text boxes, the message box's keys the world (eventFilter).
    for (QComboBox* box : {top_->WorldBox(), chat_->MessageBox()}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    chat_->Recipients()->installEventFilter(this);
    setContextMenuPolicy(Qt::NoContextMenu); // no menu to hide the bands

    announcer_ = new Announcer(this);
    stb_mensagem_ = new StatusLine(*announcer_, this);
    statusBar()->addWidget(stb_mensagem_, 1);
    statusBar()->addPermanentWidget(announcer_);
    statusBar()->setAutoFillBackground(true);
    connect(chat_, &ChatPanel::status, stb_mensagem_, &StatusLine::Show);
    // The address under the pointer, in the status bar; what it said before comes back after. A link in a
    // line is asked about and opened as the links the world offers are.
    connect(chat_, &ChatPanel::linkHovered, stb_mensagem_, &StatusLine::ShowLink);
    connect(chat_, &ChatPanel::linkClicked, this,
            [this](const QUrl& url) { frmHTML_->AskAndOpen({}, url.toString(QUrl::FullyEncoded)); });
    connect(chat_->Recipients(), &RecipientBox::conversationAsked, this, &MainWindow::OpenConversation);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    notifications_ = new DesktopNotifications(
        [this](const QString& title, const QString& body) { prompts_->Notify(title, body); },
        [clock] { return clock->elapsed(); }, this);
    popBehaviour_ = new QMenu(this);
    popBehaviour_->setObjectName(QStringLiteral("popBehaviour"));
    frmHTML_ = new TfrmHTML(this);
    fSobre_ = new TfSobre(paths_.media, this);
    buildMenus();
    retranslate();
    // Then (Start) the client with the world and the world list, and the identity form.
    enableControls(false);
    stb_mensagem_->Show(tr("Escolha um mundo em \"Mundo\" e tecle Enter, ou clique em Entrar."));
}

void MainWindow::Start(scene::EngineOptions engine, bool renderPump) {
    layout()->activate();
    engine.windowId =
        engine.driver == scene::Driver::Null ? 0 : static_cast<unsigned long>(pnl_mundo_->winId());
    engine.width = std::max(pnl_mundo_->PixelSize().width(), 1);
    engine.height = std::max(pnl_mundo_->PixelSize().height(), 1);
    world::ClientCore::Options options = world::ClientCore::Options::For(paths_);
    options.engine = engine;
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
    connect(pnl_mundo_, &WorldPanel::doubleClicked, this, [this](int x, int y) {
        if (WorldHasFocus_) openElementMenu(x, y);
    });
    connect(pnl_mundo_, &WorldPanel::exposed, this, [this] { core_->RedrawWorld(); });
    setWorldFocus(false);
    updateShown();
    core_->SetFocused(isActiveWindow());
}

void MainWindow::followCore() {
    world::ClientCore& core = *core_;
    top_->Follow(core);
    chat_->Follow(core);
    stb_mensagem_->Follow(core);
    announcer_->Follow(core);
    notifications_->Follow(core, this);
    chatDock_->Place();
    applyWindowPreferences(profile_.Prefs());
    connect(&profile_, &world::Profile::preferencesChanged, this, &MainWindow::applyWindowPreferences);
    connect(&core, &world::ClientCore::noticed, this, &MainWindow::noticed);
    connect(&core, &world::ClientCore::said, this, &MainWindow::said);
    connect(&core, &world::ClientCore::linksOffered, frmHTML_, &TfrmHTML::PlayListHtml);
    connect(&core, &world::ClientCore::messageBox, this,
            [this](const QString& caption, const QString& text) { prompts_->ShowBox(this, caption, text); });
    connect(&core, &world::ClientCore::worldFocusWanted, this, &MainWindow::setWorldFocus);
}

MainWindow::~MainWindow() {
    // The client goes first, in its own order. The panel's events, which the splash's own loop may still
    // deliver meanwhile, no longer reach it.
    pnl_mundo_->disconnect(this);
    disconnect(focusFollower_); // the focus moves as the widgets go, and this window is going first
    core_.reset();
}

// ---- building ---------------------------------------------------------------------------------------------

void MainWindow::buildMenus() {
    // Made again in the language now chosen, with what they had enabled.
    const bool reconnectable = actReconnect_ && actReconnect_->isEnabled();
    const QList<QMenu*> old = menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menuBar()->clear();
    qDeleteAll(old);

    auto* file = menuBar()->addMenu(tr("&Arquivo"));
    actReconnect_ = file->addAction(tr("&Reconectar"), this, &MainWindow::Reconnect);
    actReconnect_->setObjectName(QStringLiteral("actReconnect"));
    actReconnect_->setShortcut(QKeySequence(Qt::Key_F5));
    actReconnect_->setEnabled(reconnectable); // after a connection was lost
    actDisconnect_ = file->addAction(tr("&Desconectar Tivaro"), this, &MainWindow::Disconnect);
    actDisconnect_->setObjectName(QStringLiteral("actDisconnect"));
    file->addAction(tr("&Histórico de conversas"), this, &MainWindow::openHistory);
    file->addAction(tr("&Procurar nas conversas"), QKeySequence(QStringLiteral("Ctrl+F")), this,
                    &MainWindow::openSearch)
        ->setObjectName(QStringLiteral("actProcurar"));
    file->addAction(tr("&Menções"), this, &MainWindow::openMentions)
        ->setObjectName(QStringLiteral("actMencoes"));
    file->addAction(tr("&Conversas privadas"), QKeySequence(QStringLiteral("Ctrl+P")), this,
                    [this] { OpenConversation(QString()); });
    contactsMenu_ = new ContactsMenu(
        tr("Con&tatos"), [this] { return core_.get(); }, file);
    connect(contactsMenu_, &ContactsMenu::conversationAsked, this, &MainWindow::OpenConversation);
    file->addMenu(contactsMenu_);
    file->addAction(tr("Salvar &imagem do mundo"), this, &MainWindow::SaveWorldPicture);
    file->addSeparator();
    file->addAction(tr("&Sair"), this, &QWidget::close);

    OptionsMenu::Commands commands;
    commands.identity = [this] { showIdentityForm(); };
    commands.act = [this](ActionCode code) { core_->DoAction(code); };
    commands.look = [this](world::ClientCore::View view) { core_->SetView(view); };
    commands.elementMenu = [this] { // of what is in the middle of the view
        const QPoint middle = pnl_mundo_->ToPixels(pnl_mundo_->rect().center());
        if (!openElementMenu(middle.x(), middle.y()))
            stb_mensagem_->Show(tr("Não há nada no meio da vista: vire-se para uma pessoa ou um objeto."));
    };
    commands.preferences = [this] { EditPreferences(); };
    commands.near = [this] { openNear(); };
    commands.whereAmI = [this] {
        const QString where = NearWindow::WhereAmI(*core_);
        stb_mensagem_->Show(where); // the status bar says it, and its announcer speaks it
    };
    mnuOpcoes_ = new OptionsMenu(*top_->Tools(), paths_.media, commands, menuBar());
    menuBar()->addMenu(mnuOpcoes_);

    auto* helpMenu = menuBar()->addMenu(tr("Aj&uda"));
    helpMenu->addAction(tr("&Conteúdo"), this, &MainWindow::openHelp);
    helpMenu->addAction(tr("&Sobre..."), this, [this] {
        fSobre_->exec();
        activateWindow();
    });
    enableControls(controlsEnabled_);
}

void MainWindow::retranslate() {
    top_->Retranslate();
    chat_->Retranslate();
    pnl_mundo_->setAccessibleName(tr("Mundo"));
    pnl_mundo_->setAccessibleDescription(
        tr("As setas andam e viram; Page Up, Page Down e End mudam a câmera; as outras teclas escrevem a "
           "mensagem."));
}

// ---- the connection ---------------------------------------------------------------------------------------

void MainWindow::ChooseWorld() {
    const QString typed = top_->WorldBox()->currentText();
    if (typed.isEmpty() || !core_) return;
    const bool confirmed = prompts_->AskIdentity(*identity_);
    activateWindow(); // back from the form: the menus' shortcuts act on the active window
    if (!confirmed) return;
    if (core_->Enter(top_->ChosenWorld(), typed, top_->WorldName()))
        OpenHTMBanner();
    else
        prompts_->ShowBox(this, QStringLiteral("Tivaro"), tr("Não foi possível conectar a %1.").arg(typed));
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

void MainWindow::OpenHTMBanner() {
    chat_->Banner()->Open(core_ ? core_->BannerUrl() : QString());
}

void MainWindow::noticed(const world::ConnectionNotice& n) {
    using world::Notice;
    const bool lost = n.kind == Notice::Ended && !n.expected;
    if (n.alarm) prompts_->ShowBox(this, QStringLiteral("Tivaro"), tr("Problema na Conexão!"));
    if (n.kind == Notice::Refused)
        prompts_->ShowBox(this, QStringLiteral("Tivaro"), StatusLine::Describe(n, *core_));
    if (n.kind != Notice::Connecting) enableControls(n.kind == Notice::Connected);
    if (n.kind == Notice::Connected || lost)
        actReconnect_->setEnabled(lost && !core_->RejoinableWorld().isEmpty());
}

void MainWindow::enableControls(bool enabled) {
    controlsEnabled_ = enabled;
    // What needs a world waits for one; the identity, the preferences and the language never do.
    mnuOpcoes_->EnableWorld(enabled);
    actDisconnect_->setEnabled(enabled);
    chat_->MessageBox()->setEnabled(enabled);
    chat_->MessageBox()->parentWidget()->setEnabled(enabled);
}

std::filesystem::path MainWindow::SaveWorldPicture() {
    if (!core_) return {};
    const std::filesystem::path file = NewWorldPictureFile();
    if (!core_->SaveWorldPicture(file)) {
        stb_mensagem_->Show(tr("Não foi possível salvar a imagem do mundo em %1.")
                                .arg(QString::fromStdString(file.parent_path().string())));
        return {};
    }
    stb_mensagem_->Show(NamingPictureFile(tr("Imagem do mundo salva em %1"), file,
                                          stb_mensagem_->fontMetrics(), stb_mensagem_->width()));
    return file;
}

// ---- the chat, the people and the preferences
// ----------------------------------------------------------------

void MainWindow::SendText() {
    chat_->SendText();
}

void MainWindow::RequestIdentity() {
    chat_->RequestIdentity();
}

void MainWindow::SetIgnored(const QString& name, bool ignored) {
    chat_->Recipients()->SetIgnored(name, ignored);
}

void MainWindow::SetContact(const QString& name, bool contact) {
    chat_->Recipients()->SetContact(name, contact);
}

void MainWindow::said(const world::Said& line) {
    if (line.own || !line.privately || (conversations_ && conversations_->isVisible())) return;
    makeConversations();
    conversations_->setAttribute(Qt::WA_ShowWithoutActivating);
    conversations_->show();
}

void MainWindow::makeConversations() {
    if (conversations_) return;
    conversations_ = new ConversationsWindow(core_->Conversations(), this);
    conversations_->setAttribute(Qt::WA_DeleteOnClose);
    PlaceBeside(*conversations_, *this);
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

void MainWindow::applyWindowPreferences(const world::Preferences& p) {
    if (p.language != language_) // every window follows
        InstallTranslation(*QCoreApplication::instance(), LocaleFor(p.language));
    language_ = p.language;
    chat_->Chat()->setZoomFactor(p.chatTextSize / 100.0);
    chat_->Chat()->SetShowTimes(p.showTimes);
    if (historyWindow_) historyWindow_->SetShowTimes(p.showTimes);
}

void MainWindow::EditPreferences() {
    PreferencesDialog dialog(profile_.Prefs(), this);
    connect(&dialog, &PreferencesDialog::eraseAsked, this, [this, &dialog] { EraseChatHistory(&dialog); });
    if (prompts_->AskPreferences(dialog)) ApplyPreferences(dialog.Chosen());
}

bool MainWindow::ApplyPreferences(const world::Preferences& p) {
    const bool kept = profile_.SetPreferences(p); // the client and this window follow the profile
    if (!kept)
        stb_mensagem_->Show(tr("As preferências valem até o Tivaro fechar: não foi possível gravá-las em %1.")
                                .arg(QString::fromStdString(profile_.File().string())));
    return kept;
}

void MainWindow::EraseChatHistory(QWidget* over) {
    if (!core_ ||
        !prompts_->Confirm(over ? over : this, tr("Apagar todo o histórico"),
                           tr("Apagar todas as conversas guardadas (a busca, o histórico e as conversas "
                              "privadas)? Não há como desfazer.")))
        return;
    if (conversations_) conversations_->close();
    core_->EraseChatHistory();
    stb_mensagem_->Show(tr("O histórico de conversas foi apagado."));
}

// ---- the other windows ------------------------------------------------------------------------------------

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

HistoryWindow* MainWindow::history() {
    world::ChatLog* log = core_ ? core_->ChatLog() : nullptr;
    if (!log) return nullptr;
    if (!historyWindow_) {
        historyWindow_ = new HistoryWindow(log->History(), log->Page(), this);
        historyWindow_->setAttribute(Qt::WA_DeleteOnClose);
        historyWindow_->SetShowTimes(profile_.Prefs().showTimes);
        historyWindow_->currentStarted = [log] { return log->PageStarted(); };
    }
    return historyWindow_;
}

void MainWindow::openHistory() {
    if (HistoryWindow* window = history()) window->Open();
}

void MainWindow::openSearch() {
    openStoreWindow(search_, SearchWindow::Scope::Everything);
}

void MainWindow::openMentions() {
    openStoreWindow(mentions_, SearchWindow::Scope::Mentions);
}

void MainWindow::openStoreWindow(QPointer<SearchWindow>& window, SearchWindow::Scope scope) {
    if (!core_ || !core_->ChatLog()) return;
    if (!window) {
        world::ChatStore& store = core_->ChatLog()->Store();
        window = new SearchWindow(store.File(), scope, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        PlaceBeside(*window, *this);
        window->beforeSearch = [&store] { store.Flush(); }; // the latest lines are found too
        connect(window, &SearchWindow::opened, this, [this](const world::ChatStore::Line& line) {
            const QDateTime when = QDateTime::fromMSecsSinceEpoch(line.time);
            const QString person = line.own ? line.recipient : line.sender;
            // A private line in its conversation, while that still shows it; anything else in its page.
            if (line.kind == world::ChatStore::Kind::Private && core_->Conversations().Find(person)) {
                OpenConversation(person);
                if (conversations_->Reveal(person, when, line.text)) return;
            }
            if (HistoryWindow* pages = history()) pages->OpenAt(when, line.text);
        });
    }
    window->Open();
}

void MainWindow::openNear() {
    if (!core_) return;
    if (!near_) {
        near_ = new NearWindow(*core_, this);
        near_->setAttribute(Qt::WA_DeleteOnClose);
        PlaceBeside(*near_, *this);
        connect(near_, &NearWindow::speakTo, this, [this](const QString& person) {
            RecipientBox* to = chat_->Recipients();
            if (const int row = to->findText(person, Qt::MatchFixedString); row >= 0)
                to->setCurrentIndex(row);
            activateWindow();
            chat_->MessageBox()->setFocus();
        });
        connect(near_, &NearWindow::elementMenu, this, [this](const std::string& object) {
            if (const scene::TVirtualElement* o = core_->ObjectNamed(object)) {
                FillElementMenu(*popBehaviour_, *o);
                popBehaviour_->popup(near_->mapToGlobal(near_->rect().center()));
            }
        });
    }
    near_->Open();
}

bool MainWindow::openElementMenu(int x, int y) {
    const scene::TVirtualElement* element = core_->ElementAt(x, y);
    if (!element) return false;
    FillElementMenu(*popBehaviour_, *element);
    popBehaviour_->popup(pnl_mundo_->mapToGlobal(pnl_mundo_->FromPixels(QPoint(x, y))));
    return true;
}

// ---- focus and keys ---------------------------------------------------------------------------------------

void MainWindow::showFocus(QWidget* now) {
    // The world and the chat are drawn by engines of their own, which draw no focus: a frame says it.
    if (!chat_) return; // still building
    if (core_)
        core_->ShowKeyboardFocus(now && now == pnl_mundo_, palette().color(QPalette::Highlight).rgba());
    chat_->ShowFocus(now);
}

void MainWindow::setWorldFocus(bool focused) {
    WorldHasFocus_ = focused;
    // The world panel itself holds the keyboard (its keys come up to the window): a screen reader reads
    // it by its name and description as it gets there.
    if (focused) pnl_mundo_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::handToMessageBox(const QKeyEvent& key) {
    // Ctrl, Shift... alone keep the world's keyboard: Ctrl+A from the world is still a gesture.
    QComboBox* box = chat_->MessageBox();
    if (!box->isEnabled() || IsModifierKey(key.key())) return;
    WorldHasFocus_ = false;
    box->setFocus();
    QLineEdit* edit = box->lineEdit();
    if (IsTypedText(key.text())) {
        edit->insert(key.text());
    } else {
        QKeyEvent again(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat());
        QApplication::sendEvent(edit, &again); // the field's own editing; a control character is not typed
    }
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
    if (core_ && core_->Connected()) chat_->Recipients()->setFocus();
    QMainWindow::mousePressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) updateShown();
    if (!mnuOpcoes_ || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QMainWindow::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    // A combo box keeps the focus and hands keys to its line edit itself: either may be the one watched.
    QComboBox* messages = chat_->MessageBox();
    const bool inMessageBox = watched == messages || watched == messages->lineEdit();
    const bool textBox =
        inMessageBox || watched == top_->WorldBox() || watched == top_->WorldBox()->lineEdit();
    // The menus' Ctrl shortcuts act in a text box too, but for the box's own editing keys (Ctrl+A, Ctrl+C,
    // Ctrl+V...): there they edit the text, as in any field.
    if (textBox && !IsEditingShortcut(key))
        if (QAction* a = mnuOpcoes_->Shortcut(key)) {
            // A key press (one handed over from the world) acts once: accepted, it goes to no parent.
            if (event->type() == QEvent::KeyPress) {
                a->trigger();
                event->accept();
            } else {
                event->ignore();
            }
            return true;
        }
    if (inMessageBox && event->type() == QEvent::KeyPress) {
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            SendText();
            return true;
        }
        // From the message box the arrows and the camera keys hand the keyboard back to the world, and act
        // there at once; in "Para" and "Mundo" they choose, as in any list.
        if (core_ && core_->KeyDown(VirtualKey(key))) {
            setWorldFocus(true);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- the window on the screen -----------------------------------------------------------------------------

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
    chatDock_->Place();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) OpenHTMBanner();
        if (core_) core_->SetFocused(isActiveWindow());
        updateShown();
    } else if (event->type() == QEvent::WindowStateChange) {
        updateShown();
    } else if (event->type() == QEvent::LanguageChange && mnuOpcoes_) {
        buildMenus();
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
    if (!top_) return; // still building
    top_->SetWatched(onScreen() && isActiveWindow());
    if (core_) core_->SetShown(onScreen());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (core_) core_->Close();
    profile_.SetChatShare(qRound(chatDock_->Share() * 100));
    QMainWindow::closeEvent(event);
}

} // namespace tivaro::ui
