// The main window's rules, with the engine on its Null driver and the real server on loopback.
#include "core_internals.h"
#include "ftp_server.h"
#include "hostile_world.h"
#include "loopback.h"
#include "media_copy.h"
#include "scene/engine.h"
#include "scene/environment.h"
#include "scene/user_local.h"
#include "server/world_server.h"
#include "ui/announcer.h"
#include "ui/chat_view.h"
#include "ui/conversations_window.h"
#include "ui/desktop_notifications.h"
#include "ui/element_menu.h"
#include "ui/history_window.h"
#include "ui/identity_form.h"
#include "ui/key_codes.h"
#include "ui/main_window.h"
#include "ui/near_window.h"
#include "ui/preferences_dialog.h"
#include "ui/search_window.h"
#include "ui/translation.h"
#include "ui/url_chooser.h"
#include "ui/world_panel.h"
#include "web_view_eval.h"
#include "world/chat_file.h"
#include "world/chat_history.h"
#include "world/chat_log.h"
#include "world/outdoor_banners.h"
#include "world/reconnect_policy.h"
#include "world/recorded_ui.h"
#include "world/world_directory.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTranslator>
#include <QWebEngineView>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace tivaro::ui {
namespace {

using world::ChatFile;
using world::ChatHistory;

namespace fs = std::filesystem;
using testing_support::mediaCopy;
using testing_support::spinFor;
using testing_support::spinUntil;
using S = world::TdModule::State;

// A fixture that is also the window's WindowPrompts, so every box, identity form, desktop
// notification and confirmation the window would show comes back here. It is recorded and answered
// instead of being shown. Each test starts with an empty program folder and a world server on a
// loopback port the system picks.
struct Window : testing::Test, WindowPrompts {
    // The folder is named by the process id, so test processes running side by side never share
    // files. It is emptied when the fixture is built and removed when it is destroyed.
    fs::path program = fs::temp_directory_path() / ("tivaro-window-" + std::to_string(::getpid()));
    // Handed to AppPaths::Beside as the settings file. EachConnectFetchesTheWorldList writes its
    // http and ftp keys here before opening the window.
    fs::path settings = program / "ControlRegTV.ini";
    // Owned here so that a test can destroy it to make the world go away, or replace it with one
    // built from other options.
    std::unique_ptr<server::WorldServer> server;
    // The port the server reports after listening on port 0. Every servers.dat a test writes
    // points at it.
    int port = 0;
    std::unique_ptr<world::Profile> profile;
    std::unique_ptr<MainWindow> window;
    // The text of each ShowBox, in order. Tests clear it before a step and then count the alarms
    // that step raised.
    std::vector<QString> boxes;
    // Title and body of each Notify. Tests read it for the number and the content of desktop
    // notifications.
    std::vector<std::pair<QString, QString>> notified;
    // Counts AskIdentity calls, whether or not they were accepted. Tests use it to see whether
    // choosing a world asked for an identity at all.
    int asked = 0;
    // False makes AskIdentity cancel without touching the form, which must leave the module Idle.
    bool confirm = true;

    // What the window asks of its user, answered here.
    void ShowBox(QWidget*, const QString&, const QString& text) override { boxes.push_back(text); }
    // Types the nickname "Ana" that other tests look for in lists and chat lines, then clicks OK.
    // The answer is the form's own result, so a form that rejects the input still counts as
    // cancelled.
    bool AskIdentity(IdentityForm& form) override {
        ++asked;
        if (!confirm) return false;
        form.edtLogin->setText("Ana");
        form.sbt_ok->click();
        return form.result() == QDialog::Accepted;
    }
    // Records the notification in place of a desktop one.
    void Notify(const QString& title, const QString& text) override { notified.emplace_back(title, text); }
    // Texts of the confirmations asked, in order. EraseChatHistory is expected to ask exactly one.
    std::vector<QString> questions;
    // The answer Confirm gives. False is the user saying no.
    bool agree = true;
    bool Confirm(QWidget*, const QString&, const QString& text) override {
        questions.push_back(text);
        return agree;
    }

    // Port 0 lets the system choose a free port. A failed listen is reported but does not stop
    // construction, so port would then be whatever server->port() gives.
    Window() {
        fs::remove_all(program);
        fs::create_directories(program);
        server::ServerOptions options;
        options.port = 0;
        server = std::make_unique<server::WorldServer>(options, server::WorldDefinition{}, nullptr);
        QString error;
        EXPECT_TRUE(server->listen(error));
        port = server->port();
    }
    // The window goes first, so that it closes its chat file and store before their folder is
    // removed.
    ~Window() override {
        window.reset();
        fs::remove_all(program);
    }
    //! The window over servers.dat holding worlds (name, host, port triples after two lines).
    void open(const std::string& worlds) {
        // Two header lines, then the caller's name, host and port triples. Lines end in CRLF as
        // the file is written, and an empty worlds string gives an empty world box.
        std::ofstream(program / "servers.dat", std::ios::binary) << "http://127.0.0.1/\r\n127.0.0.1\r\n"
                                                                 << worlds;
        // Each open starts a fresh window, so one test can open twice over different lists.
        reopen();
    }
    //! The window over the files as they are now, as at a new start.
    void reopen() {
        // Destroying the window before the Profile it refers to is replaced keeps it from ever
        // holding a reference to a destroyed profile.
        window.reset();
        // Media come from mediaCopy, so the window can write beside them without touching shared
        // files.
        const AppPaths paths = AppPaths::Beside(program, mediaCopy(), settings);
        profile = std::make_unique<world::Profile>(paths.userIni());
        window = std::make_unique<MainWindow>(paths, *profile, this);
        // Starts with default engine options. Tests then act as the user through choose and the
        // window's commands.
        window->Start(scene::EngineOptions{}, false);
    }
    // Types into the world box and does what Enter does. An empty text goes through the same path
    // and must do nothing.
    void choose(const QString& typed) {
        cmbWorld()->setEditText(typed);
        window->ChooseWorld();
    }
    // Reaches the core's module to read the connection state (Idle, InWorld and the rest) and its
    // transport's address and port.
    world::TdModule& module() const { return world::CoreInternals::Module(window->Core()); }
    const world::WorldDirectory& worlds() const {
        return *window->Core().findChild<world::WorldDirectory*>();
    }
    //! Tells the window's core what its kernel would: a chat line, a notice, a presence.
    world::IClientUi& feed() const { return world::CoreInternals::Events(window->Core()); }

    //! One of the window's parts, by its object name (and its type).
    template <class Part> Part* part(const char* name = nullptr) const {
        // With no name the first child of that type is taken. A part that is not found fails the
        // test with its name and comes back as nullptr.
        Part* found = name ? window->findChild<Part*>(QLatin1String(name)) : window->findChild<Part*>();
        EXPECT_NE(found, nullptr) << (name ? name : "unnamed part");
        return found;
    }
    QComboBox* cmbWorld() const { return part<QComboBox>("cmbWorld"); }
    QComboBox* cmbMessages() const { return part<QComboBox>("cmbMessages"); }
    QComboBox* lbxConnect() const { return part<QComboBox>("lbxConnect"); }
    QLabel* stb_mensagem() const { return part<QLabel>("stb_mensagem"); }
    QAction* actReconnect() const { return part<QAction>("actReconnect"); }
    TfrmHTML* frmHTML() const { return part<TfrmHTML>("frmHTML"); }
    IdentityForm& identityForm() const { return *part<IdentityForm>(); }
    // The reconnect policy's timer. Whether it is active, and its interval, show whether and when
    // an automatic retry is due.
    QTimer* tmrReconnect() const { return window->Core().findChild<world::ReconnectPolicy*>()->Timer(); }
    // Waits up to spinUntil's default 5000 ms for the module to reach InWorld.
    bool inWorld() {
        return spinUntil([&] { return module().state() == S::InWorld; });
    }
    //! Somebody else in the same world, headless.
    struct Peer {
        // The client itself. Resetting the owning Peer (or calling Disconnect on the core) makes
        // the window see a departure.
        std::unique_ptr<world::ClientCore> core;
        // Follows the core's events. Its chat holds each line the peer received, as pairs whose
        // second member is the text.
        world::RecordedUi ui;
        Peer(const std::string& nick, int port) {
            world::ClientOptions options;
            options.baseDir = mediaCopy();
            // No render pump, so the peer draws nothing.
            options.renderPump = false;
            core = std::make_unique<world::ClientCore>(options);
            core->Profile().SetIdentity({.nickname = QString::fromStdString(nick)});
            ui.Follow(*core);
            // Connects at once. Tests then wait for the peer to show in the window's lbxConnect.
            core->ConnectTo("127.0.0.1", port);
        }
    };
};

// Each case feeds one notice and checks the status bar, the alarm box and which controls are
// enabled. The cases run in order, so each starts from the state the one before left.
TEST_F(Window, TheNoticesShowTheirTextsAndOnlyAnUnaskedEndRaisesAnAlarm) {
    open("");
    using N = world::Notice;
    struct Case {
        N kind;
        bool expected;
        QString status;
        bool box, controls;
    };
    // The world list is empty, and the notices are fed straight to the core, so no connection is
    // made.
    choose("Praça"); // not a host: the notices are about it all the same
    const Case cases[] = {
        {N::Connecting, false, "Conectando ao Tivaro...", false, false},
        {N::Connected, false, QString::fromUtf8("Você está conectado ao mundo Praça!"), false, true},
        {N::Ended, true, "Desconectado do Tivaro!", false, false},
        {N::Connected, false, QString::fromUtf8("Você está conectado ao mundo Praça!"), false, true},
        {N::Ended, false, QString::fromUtf8("Conexão Falhou!"), true, false},
        {N::LeftByUser, true, "Desconectado do Tivaro!", false, false},
    };
    // In this table only an Ended that was not expected raises the "Problema na Conexão!" box. An
    // expected Ended and a LeftByUser both just read "Desconectado do Tivaro!".
    for (const Case& c : cases) {
        boxes.clear();
        // The second argument says whether the end was expected.
        feed().Avisar_conexao(c.kind, c.expected);
        EXPECT_EQ(stb_mensagem()->text(), c.status);
        EXPECT_EQ(boxes, c.box ? std::vector<QString>{QString::fromUtf8("Problema na Conexão!")}
                               : std::vector<QString>{});
        // Preferences and the identity are always at hand; what needs a world waits for one.
        EXPECT_TRUE(part<QMenu>("mnuOpcoes")->isEnabled());
        EXPECT_TRUE(part<QToolButton>("tbnId")->isEnabled());
        for (const char* button : {"tbnEmotion", "tbnAction", "tbnView", "tbnAppearence"})
            EXPECT_EQ(part<QToolButton>(button)->isEnabled(), c.controls) << button;
        EXPECT_EQ(part<QAction>("actDisconnect")->isEnabled(), c.controls);
        // Every Options entry but Preferences and Identity follows the same rule as the gesture
        // buttons: enabled only while connected.
        for (QAction* a : part<QMenu>("mnuOpcoes")->actions()) {
            // The & of the mnemonic is removed so that startsWith can compare plain words.
            const QString text = a->text().remove('&');
            if (a->isSeparator()) continue;
            const bool always =
                text.startsWith(QString::fromUtf8("Preferências")) || text.startsWith("Identidade");
            EXPECT_EQ(a->isEnabled(), always || c.controls) << text.toStdString();
        }
    }
}

TEST_F(Window, ChoosingAWorldFollowsItsPathsAndFallsBackToTheTypedHost) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n127.0.0.1\r\n127.0.0.1\r\n" +
         std::to_string(port) + " \r\n");
    // Both entries are listed, even the one whose port line is not a port as written.
    ASSERT_EQ(cmbWorld()->count(), 2);

    // Enter in an empty box neither asks for an identity nor connects.
    choose(""); // Enter in an empty box: nothing
    EXPECT_EQ(asked, 0);
    // A newcomer is told the way in, and has a button for it as well as Enter.
    EXPECT_TRUE(stb_mensagem()->text().contains("Entrar")) << stb_mensagem()->text().toStdString();
    // The Enter button does what Enter in the box does: one identity request, then the world.
    cmbWorld()->setCurrentIndex(0);
    part<QPushButton>("btnEnter")->click();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(inWorld());
    // The next step needs Idle first, so the disconnect is waited out.
    window->Disconnect();
    ASSERT_TRUE(spinUntil([&] { return module().state() == S::Idle; }));
    asked = 0;
    confirm = false; // the identity form cancelled: nothing
    choose("Teste");
    EXPECT_EQ(asked, 1);
    // A cancelled identity form leaves the module Idle at once, with no attempt made.
    EXPECT_EQ(module().state(), S::Idle);

    confirm = true; // a world of the list: its host and port
    choose("Teste");
    ASSERT_TRUE(inWorld());
    // The listed port of "Teste", not a default, is the one used.
    EXPECT_EQ(module().Transport().Port(), port);
    // Entering a world creates the chat page under HTMLChat.
    EXPECT_TRUE(fs::exists(program / "HTMLChat" / "chat.html"));

    // Choosing a world while connected ends the connection quietly: no alarm for it.
    boxes.clear();
    // Choosing the world already entered reconnects. The ended connection must not count as an
    // unexpected end.
    const QString alarm = QString::fromUtf8("Problema na Conexão!");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), alarm), 0);

    // Here the port line has a blank after the number: the typed text is taken as the host, on port 2000.
    choose("127.0.0.1");
    EXPECT_EQ(module().Transport().Port(), 2000);
    EXPECT_EQ(module().Transport().Address(), "127.0.0.1");
    // Lets the attempt on port 2000 run its course before the next choice.
    spinFor(200); // whether anything listens there is not this test's business

    // Neither a world nor a host: the second attempt fails too, and says so.
    boxes.clear();
    // Neither a listed world nor a usable host gives exactly one box, and that box names what was
    // typed.
    choose("nenhum lugar");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].contains("nenhum lugar"));
}

// Sends through SendText as the Send command does, then reads the chat page on disk.
TEST_F(Window, TheSendCommandKeepsHistoryAndSendsNothingToOneself) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    ASSERT_TRUE(spinUntil([&] { return lbxConnect()->count() >= 2; }));
    EXPECT_EQ(lbxConnect()->currentText(), "TODOS");
    // The same line twice. The message history keeps both, so a repeat is not merged away.
    for (const char* line : {"oi", "oi"}) {
        cmbMessages()->setEditText(line);
        window->SendText();
    }
    EXPECT_EQ(cmbMessages()->count(), 2); // repeats kept
    // Each send empties the edit text.
    EXPECT_EQ(cmbMessages()->currentText(), "");
    // Oneself as the recipient: nothing sent, nothing kept, the box emptied.
    lbxConnect()->setCurrentIndex(lbxConnect()->findText("Ana"));
    cmbMessages()->setEditText("eu mesmo");
    window->SendText();
    EXPECT_EQ(cmbMessages()->count(), 2);
    EXPECT_EQ(cmbMessages()->currentText(), "");
    // The page escapes the brackets around the sender line as &lt; and &gt;, and separates lines
    // with "<br>" and CRLF.
    std::ifstream chat(program / "HTMLChat" / "chat.html", std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(chat)), {});
    EXPECT_NE(page.find("&lt; Ana para TODOS&gt;:oi <br>\r\n&lt; Ana para TODOS&gt;:oi <br>"),
              std::string::npos);
    EXPECT_EQ(page.find("eu mesmo"), std::string::npos);
}

// Checks that the recipient the user chose is kept when somebody in the list leaves. Qt's own
// combo box would move the selection to a neighbouring row.
TEST_F(Window, APrivateLineNeverGoesToSomebodyElseWhenItsRecipientLeaves) {
    // This test needs a server without the assistant, built in place of the fixture's one, so Bia
    // can be the first to enter and also leave.
    server::ServerOptions options; // no assistant: the first to enter can leave
    options.port = 0;
    options.assistant = false;
    server = std::make_unique<server::WorldServer>(options, server::WorldDefinition{}, nullptr);
    QString error;
    ASSERT_TRUE(server->listen(error));
    port = server->port();
    // Opened after the new server listens, so servers.dat carries its port.
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    // The list reads Bia (first to enter), TODOS, Ana (this window), Caio, Davi.
    struct Case {
        const char* selected;
        const char* leaving;
        // A null receiver means the line must reach nobody and stay in the box.
        const char* receiver; // who gets the line; nullptr: nobody, the text stays in the box
    };
    const Case cases[] = {
        {"Caio", "Caio", nullptr},  // the selected row
        {"Davi", "Caio", "Davi"},   // an earlier row: the selection stays on its person
        {"Bia", "Bia", nullptr},    // the first row (Qt would select "TODOS": a public line)
        {"Davi", "Davi", nullptr},  // the last row (Qt would select Caio)
        {"TODOS", "Davi", "TODOS"}, // everybody stays everybody
    };
    // Each case rebuilds the whole room. Bia enters before the window and Caio and Davi after it,
    // giving the row order in the comment above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected + std::string(" selected, ") + c.leaving + " leaves");
        // Owns the other clients. Resetting one of them drops its connection, and the server
        // reports that user as gone.
        std::map<std::string, std::unique_ptr<testing_support::ProtocolClient>> others;
        const auto enter = [&](const char* nick) {
            others[nick] = std::make_unique<testing_support::ProtocolClient>();
            // login returns only once the client has seen its own EnterUser, so the window gets
            // the arrivals in the order given.
            ASSERT_TRUE(others[nick]->login(port, nick));
        };
        enter("Bia");
        choose("Teste");
        ASSERT_TRUE(inWorld());
        enter("Caio");
        enter("Davi");
        QComboBox* to = lbxConnect();
        ASSERT_TRUE(spinUntil([&] { return to->count() == 5; }));
        to->setCurrentIndex(to->findText(c.selected));
        // The leaving user's client is destroyed. Its entry stays in the map as null, and the
        // check below skips it.
        others[c.leaving].reset();
        ASSERT_TRUE(spinUntil([&] { return to->count() == 4; }));
        EXPECT_EQ(to->findText(c.leaving), -1);
        cmbMessages()->setEditText("segredo");
        window->SendText();
        // Gives any line that went to the wrong person time to arrive before counting.
        spinFor(300);
        // Each client still present must hold exactly one ChatMsg if the line went to everybody or
        // to that client, and none otherwise.
        for (const auto& [nick, client] : others) {
            if (!client) continue;
            const auto lines = client->all<ChatMsg>();
            const bool wanted = c.receiver && (std::string(c.receiver) == "TODOS" || nick == c.receiver);
            EXPECT_EQ(lines.size(), wanted ? 1u : 0u) << nick;
        }
        // A sent line empties the box. A refused one keeps its text, leaves no row selected and
        // names in the status bar who left.
        if (c.receiver) {
            EXPECT_EQ(cmbMessages()->currentText(), "");
        } else {
            EXPECT_EQ(cmbMessages()->currentText(), "segredo"); // kept for another recipient
            EXPECT_EQ(to->currentIndex(), -1);
            EXPECT_TRUE(stb_mensagem()->text().contains(c.leaving));
            // RequestIdentity must send no GenMsg to anyone while the chosen user is gone.
            window->RequestIdentity(); // the identity request follows the same rule
            spinFor(200);
            for (const auto& [nick, client] : others)
                if (client) EXPECT_TRUE(client->all<GenMsg>().empty()) << nick;
        }
        // Disconnecting and closing the other clients, then waiting for Idle, lets the next case
        // start from an empty world.
        window->Disconnect();
        others.clear();
        ASSERT_TRUE(spinUntil([&] { return module().state() == S::Idle; }));
    }
}

// Checks that the window remembers whom the user had chosen after that person leaves, and chooses
// them again when they come back.
TEST_F(Window, WhoLeftWhileChosenIsChosenAgainOnReturnAndTheParaMenuNamesWhomItActsOn) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    QComboBox* to = lbxConnect();
    // Held in a unique_ptr so that Bia can be made to leave by destroying her.
    auto bia = std::make_unique<Peer>("Bia", port);
    ASSERT_TRUE(spinUntil([&] { return to->findText("Bia") >= 0; }));
    to->setCurrentIndex(to->findText("Bia"));
    bia.reset();
    ASSERT_TRUE(spinUntil([&] { return to->findText("Bia") < 0; }));
    // With no row selected, the placeholder shows who was chosen and left.
    EXPECT_EQ(to->currentIndex(), -1);
    EXPECT_EQ(to->placeholderText(), "(Bia saiu)");
    Peer caio("Caio", port); // somebody else arriving is not chosen in her place
    ASSERT_TRUE(spinUntil([&] { return to->findText("Caio") >= 0; }));
    EXPECT_EQ(to->currentIndex(), -1);
    // "BIA" is chosen again although she left as "Bia", so the name is matched without regard to
    // case. The placeholder is then cleared.
    Peer again("BIA", port);
    ASSERT_TRUE(spinUntil([&] { return to->findText("BIA") >= 0; }));
    EXPECT_EQ(to->currentText(), "BIA");
    EXPECT_EQ(to->placeholderText(), "");
    cmbMessages()->setEditText("de volta");
    window->SendText();
    // The private line reaches the returning user in the "< Ana para BIA >: " form.
    ASSERT_TRUE(spinUntil([&] { return !again.ui.chat.empty(); }));
    EXPECT_EQ(again.ui.chat.back().second, "< Ana para BIA >: de volta");
    // The menu of "Para" says whom it acts on; a contact is marked in the list, and the change is said.
    window->show();
    // Posted before the signal, so it runs at a later turn of the event loop while the popup is
    // up. There it reads the popup's entries and closes it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        EXPECT_EQ(texts,
                  (QStringList{"&Ignorar BIA", "&Adicionar BIA aos contatos", "&Conversa privada com BIA"}));
        menu->close();
    });
    // Asks for the context menu at a point inside the box, as a right click there would.
    emit to->customContextMenuRequested(QPoint(2, 2));
    // Marking a contact says so in the status bar and gives only that row an icon.
    window->SetContact("BIA", true);
    EXPECT_EQ(stb_mensagem()->text(), QString::fromUtf8("BIA está nos seus contatos."));
    EXPECT_FALSE(to->itemIcon(to->findText("BIA")).isNull());
    EXPECT_TRUE(to->itemIcon(to->findText("Caio")).isNull());
}

// The world box and the window keep their widths however long the names in the list are. A logo
// keeps its room through a connection.
TEST_F(Window, TheWorldBoxKeepsItsPlaceWhateverTheNamesAndTheConnection) {
    const auto line = [&](const std::string& name) {
        return name + "\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n";
    };
    open(line("Teste"));
    window->show();
    // Widths with one short name, the baseline for every longer one.
    const int width = window->width(), boxWidth = cmbWorld()->width();
    // Names of 60, 200 and 4000 characters. Neither width may change, and each name appears whole
    // in its item's tooltip.
    for (const std::size_t length : {60u, 200u, 4000u}) {
        const std::string name(length, 'm');
        window.reset();
        open(line("Teste") + line(name));
        window->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->width(), width) << length;
        EXPECT_EQ(cmbWorld()->width(), boxWidth) << length;
        EXPECT_TRUE(
            cmbWorld()->itemData(1, Qt::ToolTipRole).toString().contains(QString::fromStdString(name)))
            << "whole in its tooltip";
    }
    // Before, during and after a connection: the logo keeps its room (a still logo when not connected).
    const auto logo = window->findChild<QLabel*>("Animate1");
    ASSERT_NE(logo, nullptr);
    // A still logo is a visible label with a picture.
    const auto still = [&] { return !logo->pixmap().isNull() && logo->isVisible(); };
    EXPECT_TRUE(still());
    choose("Teste");
    ASSERT_TRUE(inWorld());
    QCoreApplication::processEvents();
    EXPECT_EQ(cmbWorld()->width(), boxWidth);
    window->Disconnect();
    ASSERT_TRUE(spinUntil([&] { return module().state() == S::Idle; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(cmbWorld()->width(), boxWidth);
    EXPECT_TRUE(still());
    // After the user's own disconnect the status reads the plain disconnect text.
    EXPECT_EQ(stb_mensagem()->text(), "Desconectado do Tivaro!");
}

// Markup in a world's or a user's name is shown as it is written, and never resizes the window.
TEST_F(Window, NamesFromOutsideAreShownAsWrittenAndNeverResizeTheWindow) {
    // A world named by markup. The tooltip shows it escaped as &lt; and &gt;, so it is not drawn
    // as an image.
    open("<img width=3000>\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    window->show();
    QCoreApplication::processEvents();
    const QSize size = window->size();
    EXPECT_TRUE(cmbWorld()->itemData(0, Qt::ToolTipRole).toString().contains("&lt;img width=3000&gt;"));
    // Another user, whose nickname is also markup, is in the world before the window enters it.
    testing_support::ProtocolClient hostile;
    ASSERT_TRUE(hostile.login(port, "<img width=999>"));
    choose("<img width=3000>");
    ASSERT_TRUE(inWorld());
    // The status bar is plain text, so the markup in the world's name appears as written.
    EXPECT_EQ(stb_mensagem()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(stb_mensagem()->text().contains("<img width=3000>")) << stb_mensagem()->text().toStdString();
    ASSERT_TRUE(spinUntil([&] { return lbxConnect()->findText("<img width=999>") >= 0; }));
    lbxConnect()->setCurrentIndex(lbxConnect()->findText("<img width=999>"));
    // The hostile client drops its connection while chosen in Para, so the next send is refused
    // and the refusal names the nickname.
    hostile.transport->Disconnect();
    ASSERT_TRUE(spinUntil([&] { return lbxConnect()->findText("<img width=999>") < 0; }));
    cmbMessages()->setEditText("oi");
    window->SendText(); // refused, naming who left
    QCoreApplication::processEvents();
    EXPECT_TRUE(stb_mensagem()->text().contains("<img width=999>"));
    // Nothing shown may have changed the window's size.
    EXPECT_EQ(window->size(), size);
}

// The window is never shown, so every line meant for the user is a candidate for a desktop
// notification.
TEST_F(Window, AFloodOfLinesForTheUserGivesAHandfulOfNotificationsAndTheirMarkupIsEscaped) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    // Private lines from 12 people and public lines naming the user, while the window is at the back.
    for (int i = 0; i < 1000; ++i)
        feed().Chat(world::ChatLine{"p" + std::to_string(i % 12), "Ana", true, 0,
                                    "<b>AVISO DO SISTEMA</b> " + std::to_string(i), false});
    // 300 public lines that name the user and contain <, & and >.
    for (int i = 0; i < 300; ++i)
        feed().Chat(world::ChatLine{"Caio", "TODOS", false, 0, "Ana, a < b & c > d", false});
    ASSERT_FALSE(notified.empty());
    // However many lines come, the notifications stay within DesktopNotifications::MostInWindow.
    EXPECT_LE(notified.size(), static_cast<std::size_t>(DesktopNotifications::MostInWindow)); // was 1,300
    // No raw '<' reaches a notification body, so markup from the world is never read as markup.
    for (const auto& [title, body] : notified)
        EXPECT_FALSE(body.contains(QLatin1Char('<'))) << body.toStdString();
}

// Tests the Perto window's list of who is near, its selection and its menu, and then the "where am
// I" announcement.
TEST_F(Window, WhoIsNearIsListedBySentenceKeepsItsPlaceAndLeadsToSpeakingToSomebody) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    testing_support::ProtocolClient bia;
    ASSERT_TRUE(bia.login(port, "Bia"));
    ASSERT_TRUE(spinUntil([&] { return lbxConnect()->findText("Bia") >= 0; }));
    // The Perto command opens frmPerto, whose lstPerto has one sentence for each user nearby.
    window->findChild<QAction*>("actPerto")->trigger();
    auto* near = window->findChild<NearWindow*>("frmPerto");
    ASSERT_NE(near, nullptr);
    auto* list = near->findChild<QListWidget*>("lstPerto");
    // A sentence gives the name, the distance (under a metre, one metre or N metres) and the
    // direction as an hour on a clock face.
    const QRegularExpression sentence(
        QStringLiteral("^Bia, (a menos de 1 metro|1 metro|\\d+ metros), (à 1 hora|às \\d+ horas)$"));
    // A row is found by the name and a comma at its start, and -1 means no such row.
    const auto rowOf = [&](const QString& name) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(name + ",")) return i;
        return -1;
    };
    ASSERT_GE(rowOf("Bia"), 0);
    EXPECT_TRUE(sentence.match(list->item(rowOf("Bia"))->text()).hasMatch())
        << list->item(rowOf("Bia"))->text().toStdString();
    list->setCurrentRow(rowOf("Bia"));
    // Somebody else comes, nearer or not: the cursor stays on Bia as the list follows the world.
    testing_support::ProtocolClient caio;
    ASSERT_TRUE(caio.login(port, "Caio"));
    // When Caio arrives the list is rebuilt, yet Current() must still be Bia and not whatever row
    // now has her old index.
    ASSERT_TRUE(spinUntil([&] { return rowOf("Caio") >= 0; }, 3000));
    ASSERT_NE(near->Current(), nullptr);
    EXPECT_EQ(near->Current()->name, "Bia");

    // Offer builds a new menu for the current row, and the caller deletes it.
    QMenu* offered = near->Offer();
    ASSERT_NE(offered, nullptr);
    QStringList actions;
    for (QAction* a : offered->actions())
        actions << a->objectName();
    // The menu offers, in this order: turn to them, go to them, speak to them, ask their identity.
    EXPECT_EQ(actions, (QStringList{"actVirar", "actIrAte", "actFalar", "actIdentidade"}));
    // Speaking to somebody chooses them in Para.
    offered->findChild<QAction*>("actFalar")->trigger();
    EXPECT_EQ(lbxConnect()->currentText(), "Bia") << "chosen in Para, to be spoken to";
    delete offered;

    // Two Gather periods let earlier announcements finish, so the next one is heard alone.
    spinFor(2 * Announcer::Gather);
    window->findChild<QAction*>("actOndeEstou")->trigger();
    EXPECT_TRUE(stb_mensagem()->text().contains("virado para o")) << stb_mensagem()->text().toStdString();
    spinFor(2 * Announcer::Gather);
    // The announcer said the status text exactly once.
    EXPECT_EQ(window->findChild<Announcer*>("anuncio")->Said(), stb_mensagem()->text()) << "said once";
    // Longer than the bar: drawn cut, whole in the tooltip.
    window->show();
    // At 120 pixels the text cannot fit, so the bar shows it cut and puts it whole in the tooltip.
    // At 4000 it fits, and the tooltip is empty.
    stb_mensagem()->resize(120, stb_mensagem()->height());
    EXPECT_TRUE(stb_mensagem()->toolTip().contains("a menos de 10 metros"))
        << stb_mensagem()->toolTip().toStdString();
    stb_mensagem()->resize(4000, stb_mensagem()->height());
    EXPECT_TRUE(stb_mensagem()->toolTip().isEmpty()) << "whole on the bar: no tooltip";
    // A menu's key handed to the message box (the world had the keyboard) acts once, not once more for
    // each parent the key would go on to.
    int asked = 0;
    QObject::connect(window->findChild<QAction*>("actOndeEstou"), &QAction::triggered, [&] { ++asked; });
    // Ctrl+W, with the control character the keyboard gives for it, is sent straight to the line
    // edit inside the message box.
    QKeyEvent ctrlW(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17"));
    QApplication::sendEvent(part<QComboBox>("cmbMessages")->lineEdit(), &ctrlW);
    // The shortcut fires once, though the key would pass on through the edit's parents.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(stb_mensagem()->text().contains("a menos de 10 metros"))
        << stb_mensagem()->text().toStdString();
}

// Checks that the screen reader hears only the kinds of line the spoken preferences still allow.
TEST_F(Window, WhatTheScreenReaderIsToldFollowsThePreferences) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    auto* announcer = window->findChild<Announcer*>("anuncio");
    ASSERT_NE(announcer, nullptr);
    // Waits two Gather periods, so whatever was queued is said, then returns the last thing said.
    const auto hear = [&] {
        spinFor(2 * Announcer::Gather);
        return announcer->Said();
    };
    // The announcements of the connection itself are heard and discarded.
    hear();
    feed().Presence("Bia", true);
    feed().Chat(world::ChatLine{"Bia", "TODOS", false, 0, "oi a todos", false});
    // An arrival and a line in the same period are said together, joined by an em dash.
    EXPECT_EQ(hear(), QString::fromUtf8("Bia chegou \u2014 Bia: oi a todos"));
    // A copy of the current preferences with arrivals and public lines no longer spoken.
    world::Preferences p = window->Core().Profile().Prefs();
    p.spoken.presence = false;
    p.spoken.publicLines = false;
    ASSERT_TRUE(window->ApplyPreferences(p));
    feed().Presence("Caio", true);
    feed().Chat(world::ChatLine{"Caio", "TODOS", false, 0, "ola", false});
    feed().Chat(world::ChatLine{"Caio", "Ana", true, 0, "segredo", false});
    // Of Caio's arrival, his public line and his private line, only the private one is said.
    EXPECT_EQ(hear(), QString::fromUtf8("Caio, só para você: segredo")) << "only what is still wanted";
}

// Checks that a highlight word notifies, is listed in the mentions window and opens the history at
// the conversation where it was said.
TEST_F(Window, AChosenWordMakesAMentionThatNotifiesAndIsListedAndOpenedAtItsPage) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    world::Preferences p = window->Core().Profile().Prefs();
    // Set before connecting, so every line of the session is checked for the word.
    p.highlightWords = QStringLiteral("bolo");
    ASSERT_TRUE(window->ApplyPreferences(p));
    choose("Teste");
    ASSERT_TRUE(inWorld());
    notified.clear();
    feed().Chat(world::ChatLine{"Caio", "TODOS", false, 0, "nada de novo", false});
    // "bolo" matches "BÔLO": the match ignores both case and the accent.
    feed().Chat(world::ChatLine{"Caio", "TODOS", false, 0, "tem B\xD4LO na mesa", false});
    // The line without the word notifies nothing, since it is neither private nor a mention.
    ASSERT_EQ(notified.size(), 1u) << "the mention alone, the window being at the back";
    EXPECT_EQ(notified[0], std::pair(QStringLiteral("Caio"), QString::fromUtf8("tem BÔLO na mesa")));

    // The mentions window lists the line in lstResultados. Return on a row opens the history
    // window at that line's page.
    window->findChild<QAction*>("actMencoes")->trigger();
    auto* mentions = window->findChild<SearchWindow*>("frmMencoes");
    ASSERT_NE(mentions, nullptr);
    auto* list = mentions->findChild<QListWidget*>("lstResultados");
    ASSERT_TRUE(spinUntil([&] { return list->count() == 1; }));
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    auto* history = window->findChild<HistoryWindow*>();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    // Row 0 of the history pages is the conversation still under way.
    EXPECT_EQ(history->lstPages->currentRow(), 0) << "the conversation under way";
}

// A chat store that cannot be opened, or that is damaged, is reported in the status bar, and the
// chat still works without it.
TEST_F(Window, AChatStoreThatCannotBeKeptOrWasDamagedIsSaidAndTheChatGoesOn) {
    // A folder where chat.sqlite should be, so the store cannot be opened.
    fs::create_directories(program / "HTMLChat" / "chat.sqlite"); // a folder where the store should be
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    EXPECT_TRUE(stb_mensagem()->text().contains(QString::fromUtf8("não estão sendo guardadas")))
        << stb_mensagem()->text().toStdString();
    choose("Teste");
    ASSERT_TRUE(inWorld()); // the chat goes on without its store

    // The window is closed so that the folder can be replaced by a file while nothing holds it.
    window.reset();
    fs::remove_all(program / "HTMLChat" / "chat.sqlite");
    // 4096 bytes of 'x', a file that is not a valid store.
    std::ofstream(program / "HTMLChat" / "chat.sqlite", std::ios::binary) << std::string(4096, 'x');
    reopen();
    EXPECT_TRUE(stb_mensagem()->text().contains(QString::fromUtf8("danificado")))
        << stb_mensagem()->text().toStdString();
    // The damaged store is reported, and a new one is open in its place.
    EXPECT_TRUE(window->Core().ChatLog()->Store().IsOpen()) << "a new store begun";
}

// Checks that erasing the history asks first, and that after a yes nothing is left in the store or
// in the conversations.
TEST_F(Window, ErasingTheHistoryAsksFirstAndThenLeavesNothingKept) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    // One private line, which the store keeps.
    feed().Chat(world::ChatLine{"Bia", "Ana", true, 0, "segredo", false});
    world::ChatStore& store = window->Core().ChatLog()->Store();
    // Flushed so that a separate read-only reader sees the line on disk.
    ASSERT_TRUE(store.Flush());
    // Each count opens the store file anew, read-only, so it shows only what is on disk.
    const auto kept = [&] {
        return world::ChatStore(store.File(), world::ChatStore::Mode::ReadOnly).All().size();
    };
    ASSERT_EQ(kept(), 1u);
    // A no leaves the store as it was, and the question is asked once.
    agree = false;
    window->EraseChatHistory();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(kept(), 1u) << "the user said no";
    agree = true;
    // After a yes, both the store and the conversations in memory are empty, and the status says
    // the history was erased.
    window->EraseChatHistory();
    EXPECT_EQ(kept(), 0u);
    EXPECT_TRUE(window->Core().Conversations().All().empty());
    EXPECT_EQ(stb_mensagem()->text(), QString::fromUtf8("O histórico de conversas foi apagado."));
}

// A named pipe where the chat times file goes. Opening it must not block the connection.
TEST_F(Window, ANamedPipeWhereTheChatTimesGoDoesNotHangTheConnection) {
    fs::create_directories(program / "HTMLChat");
    ASSERT_EQ(::mkfifo((program / "HTMLChat" / "chat.html.horas").c_str(), 0600), 0);
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste"); // before: blocked for ever opening the pipe
    ASSERT_TRUE(inWorld());
    // The chat page is still written while its times file is a pipe.
    feed().Chat(world::ChatLine{"Bia", "TODOS", false, 0, "oi", false});
    std::ifstream chat(program / "HTMLChat" / "chat.html", std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(chat), {}).find("Bia para TODOS"),
              std::string::npos);
}

// The world refuses the login, and its own reason reaches the user.
TEST_F(Window, ARefusedLoginSaysTheWorldsReasonAndNeverSaysConnected) {
    testing_support::ProtocolClient ana;
    // A protocol client takes the nickname first, so the world refuses the window's Ana.
    ASSERT_TRUE(ana.login(port, "Ana")); // the window's nickname, already in use
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    std::vector<QString> statuses;
    // Records the status bar each time the core notices something. The window is the context, so
    // the slot ends with it.
    QObject::connect(&window->Core(), &world::ClientCore::noticed, window.get(),
                     [&] { statuses.push_back(stb_mensagem()->text()); });
    choose("Teste");
    ASSERT_TRUE(spinUntil([&] { return !boxes.empty(); }));
    // The box starts with the window's refusal text, then gives the world's reason, which names
    // the nickname.
    EXPECT_TRUE(boxes.back().startsWith("O mundo recusou a entrada: O apelido Ana"))
        << boxes.back().toStdString();
    EXPECT_TRUE(boxes.back().contains(QString::fromUtf8("já está em uso"))) << boxes.back().toStdString();
    // No status along the way may have claimed a connection.
    for (const QString& status : statuses)
        EXPECT_FALSE(status.contains("conectado ao mundo")) << status.toStdString();
    EXPECT_EQ(stb_mensagem()->text(), boxes.back());
    // A refusal does not start the automatic reconnect timer.
    EXPECT_FALSE(tmrReconnect()->isActive()) << "a refusal is not retried";
}

// A hostile world sends lines of almost a megabyte, as fast as it can: the chat file and the history stay
// within their sizes (before: 519 MB a minute).
TEST_F(Window, AHostileWorldsMegabyteLinesFillNeitherTheDiskNorTheWindow) {
    // A world server that admits any login and sends whatever the test tells it to.
    testing_support::HostileWorld hostile;
    open("Hostil\r\n127.0.0.1\r\n" + std::to_string(hostile.Port()) + "\r\n");
    choose("Hostil");
    // The window's core is asked directly, since this world is not the one whose module state the
    // other tests read.
    ASSERT_TRUE(spinUntil([&] { return window->Core().InWorld(); }));
    // One line just under a mebibyte, 64 bytes short of 1 << 20.
    const std::string line((1 << 20) - 64, 'x');
    for (int i = 0; i < 300; ++i) { // 300 MB
        hostile.Say(line);
        // Lets the client drain the server's buffer before it passes 4 MiB. A slow client only
        // means a longer wait, since the result is not checked.
        spinUntil([&] { return hostile.Waiting() < (4 << 20); }, 5000);
    }
    // Everything sent must have been written within a minute.
    ASSERT_TRUE(spinUntil([&] { return hostile.Waiting() == 0; }, 60000));
    // A short last line. Its arrival in chat.html shows that every line before it has been
    // handled.
    hostile.Say("depois");
    const fs::path chat = program / "HTMLChat" / "chat.html";
    ASSERT_TRUE(spinUntil(
        [&] {
            std::ifstream page(chat, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(page), {}).find("depois") != std::string::npos;
        },
        20000));
    // The chat page plus every history page: all the bytes the flood put on disk.
    std::uintmax_t written = fs::file_size(chat);
    for (const auto& kept : fs::directory_iterator(program / "HTMLChat" / "history"))
        written += fs::file_size(kept.path());
    // 300 lines, each cut to at most LongestFileLine, plus a mebibyte for everything else.
    EXPECT_LT(written, 300u * LongestFileLine + (1u << 20)) << "each line kept cut, not whole";
    // chat.html stays within ChatFile::LargestFile plus one line and 200 bytes. The rest is moved
    // into the history.
    EXPECT_LE(fs::file_size(chat), ChatFile::LargestFile + LongestFileLine + 200)
        << "the rest in the history";
    std::printf("300 lines of 1 MiB: %ju bytes on disk (the file %ju)\n", written, fs::file_size(chat));
}

// Each turn of the logo has the whole window drawn again: it turns only while somebody looks.
TEST_F(Window, TheLogoTurnsWhileConnectedOnlyWhenTheWindowIsInFront) {
    // Checks that the logo turns only while the window is in front, and stops when another window
    // is active or it is minimised.
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    window->show();
    QApplication::setActiveWindow(window.get());
    choose("Teste");
    ASSERT_TRUE(inWorld());
    const auto logo = window->findChild<QLabel*>("Animate1");
    ASSERT_NE(logo, nullptr);
    // A new pixmap cacheKey after 300 ms means a new frame was drawn.
    const auto turns = [&] {
        const qint64 before = logo->pixmap().cacheKey();
        spinFor(300);
        return logo->pixmap().cacheKey() != before;
    };
    EXPECT_TRUE(turns());
    // A second window made active puts the main window at the back.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(spinUntil([&] { return !window->isActiveWindow(); }));
    EXPECT_FALSE(turns()) << "at the back";
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(spinUntil([&] { return window->isActiveWindow(); }));
    EXPECT_TRUE(turns()) << "in front again";
    // Minimised, the logo stops even though this window was the active one.
    window->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(turns()) << "minimised";
}

// Checks which keys go to the world as gestures and which stay with a text field for editing.
TEST_F(Window, GesturesKeepTheirKeysFromTheWorldAndATextFieldKeepsItsEditingKeys) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    window->show();
    QApplication::setActiveWindow(window.get());
    const scene::TUserLocal& ana = *window->Core().Environment().LocalUser();
    // Gives the world the keyboard, as a click on it would.
    emit window->Core().worldFocusWanted(true);
    // Control alone makes no gesture and keeps the keyboard with the world.
    QTest::keyPress(window.get(), Qt::Key_Control); // says nothing yet: the world keeps the keyboard
    EXPECT_TRUE(window->WorldHasFocus());
    // Ctrl+A with the world focused is the Happy gesture.
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier); // Alegria
    EXPECT_EQ(ana.LastAction(), static_cast<int>(ActionCode::Happy));
    // In the message box Ctrl+A selects all, as in any field; the other commands keep their keys.
    cmbMessages()->setEditText("velho");
    cmbMessages()->setFocus();
    // After setFocus on the combo box, the focus widget is the combo itself, which passes keys to
    // its line edit.
    QWidget* box = QApplication::focusWidget(); // the combo box, which hands keys to its line edit
    // Ctrl+A then Backspace empty the box, so in the field Ctrl+A selects all and makes no
    // gesture.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(cmbMessages()->currentText(), "");
    EXPECT_EQ(ana.LastAction(), static_cast<int>(ActionCode::Happy)) << "no gesture from the field";
    // Ctrl+3 keeps its view command even with the field focused, and sets the far third-person
    // view.
    QTest::keyClick(box, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(ana.CurrentView(), scene::TUserLocal::View::ThirdPersonFar);
}

// Checks that keys the world does not use go to the message box, and that no control character is
// ever typed or sent.
TEST_F(Window, KeysTheWorldDoesNotUseEditTheMessageBoxAndNoControlCharacterIsSent) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    testing_support::ProtocolClient bia;
    ASSERT_TRUE(bia.login(port, "Bia"));
    choose("Teste");
    ASSERT_TRUE(inWorld());
    window->show();
    QApplication::setActiveWindow(window.get());
    scene::TUserLocal& ana = *window->Core().Environment().LocalUser();
    cmbMessages()->setEditText("abc");
    // Each key pressed while the world has the keyboard, with the text the keyboard gives it.
    struct Case {
        Qt::Key key;
        const char* text;
        const char* box;
    };
    const Case cases[] = {
        {Qt::Key_O, "o", "abco"},         // a character is typed as it is
        {Qt::Key_Backspace, "\b", "abc"}, // an editing key edits
        {Qt::Key_Escape, "\x1b", "abc"},  // and never types its control character
        {Qt::Key_Delete, "\x7f", "abc"},  {Qt::Key_F2, "", "abc"}, {Qt::Key_Space, " ", "abc "},
    };
    // Each key starts with the world focused. Every one of them moves the keyboard to the message
    // box.
    for (const Case& c : cases) {
        emit window->Core().worldFocusWanted(true);
        // Typed text is appended ("o", a space). Backspace edits. Escape, Delete at the end and F2
        // change nothing.
        QTest::sendKeyEvent(QTest::Click, window.get(), c.key, QString::fromLatin1(c.text), Qt::NoModifier);
        EXPECT_EQ(cmbMessages()->currentText(), c.box) << c.text;
        EXPECT_FALSE(window->WorldHasFocus()) << c.text;
    }
    // None of these keys made the user walk.
    EXPECT_EQ(ana.GetStep(), 0);
    // An arrow in the message box hands the keyboard back to the world, and walks at once.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(window->WorldHasFocus());
    EXPECT_EQ(ana.GetStep(), -200);
    QTest::keyRelease(window.get(), Qt::Key_Up);
    EXPECT_EQ(ana.GetStep(), 0);
    EXPECT_EQ(cmbMessages()->currentText(), "abc "); // what was typed stays
    // A pasted control character goes nowhere either.
    cmbMessages()->setEditText(QStringLiteral("x\x1b\ty\bz"));
    window->SendText();
    ASSERT_TRUE(spinUntil([&] { return !bia.all<ChatMsg>().empty(); }));
    EXPECT_EQ(bia.all<ChatMsg>().back().Msg, "xyz");
}

// Checks that arrow keys in a list or a combo box move its selection as usual and never move the
// user.
TEST_F(Window, UpAndDownInAListChooseAsInAnyListAndNeverWalk) {
    // A second world, "Outro", gives the world box two rows to move between. Its port is never
    // used.
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n" + "Outro\r\n127.0.0.1\r\n1\r\n");
    testing_support::ProtocolClient bia;
    ASSERT_TRUE(bia.login(port, "Bia"));
    choose("Teste");
    ASSERT_TRUE(inWorld());
    ASSERT_TRUE(spinUntil([&] { return lbxConnect()->count() >= 3; }));
    window->show();
    QApplication::setActiveWindow(window.get());
    const scene::TUserLocal& ana = *window->Core().Environment().LocalUser();
    lbxConnect()->setCurrentIndex(0);
    lbxConnect()->setFocus();
    // Down moves Para from row 0 to row 1. The user does not walk, and the world does not take the
    // keyboard.
    QTest::keyClick(lbxConnect(), Qt::Key_Down);
    EXPECT_EQ(lbxConnect()->currentIndex(), 1);
    EXPECT_EQ(ana.GetStep(), 0);
    EXPECT_FALSE(window->WorldHasFocus());
    cmbWorld()->setCurrentIndex(0);
    cmbWorld()->setFocus();
    QTest::keyClick(cmbWorld(), Qt::Key_Down);
    EXPECT_EQ(cmbWorld()->currentIndex(), 1);
    EXPECT_EQ(ana.GetStep(), 0);
}

// Checks that the world chosen last is selected again at the next start, so that Enter goes there
// straight away.
TEST_F(Window, TheWorldChosenLastIsOfferedAgainAtTheNextStart) {
    // Outro first and Teste second, so a remembered choice shows as index 1.
    open("Outro\r\n127.0.0.1\r\n1\r\nTeste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    // On the first start nothing is selected.
    EXPECT_EQ(cmbWorld()->currentText(), "") << "nothing chosen yet";
    choose("Teste");
    ASSERT_TRUE(inWorld());
    // A new window over the same files, as at a new start of the program.
    window.reset();
    open("Outro\r\n127.0.0.1\r\n1\r\nTeste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    EXPECT_EQ(cmbWorld()->currentIndex(), 1);
    // ChooseWorld with the remembered selection connects with no typing.
    window->ChooseWorld(); // Enter: straight there
    EXPECT_TRUE(inWorld());
}

// Checks that each connect fetches servers.dat from the settings' FTP host, and that the fetched
// list is used only at the next start.
TEST_F(Window, EachConnectFetchesTheWorldListForTheNextStartFromTheSettingsHost) {
    const fs::path remote = program / "ftp";
    // The remote list uses LF line ends, and its first two lines are a banner address and an FTP
    // host.
    testing_support::writeFile(remote / "servers.dat",
                               "http://banner.example/\nftp.example\nNovo\n127.0.0.1\n" +
                                   std::to_string(port) + "\n");
    // A local FTP server serving the remote folder.
    testing_support::FtpServer ftp(remote);
    ASSERT_GT(ftp.port(), 0);
    // The settings give the banner as a file address and the FTP host as the local server.
    testing_support::writeFile(settings,
                               "[ControlRegTV]\r\nhttp=file:///etc/passwd\r\nftp=" + ftp.host() + "\r\n");
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    // At the first start, the FTP host and banner address come from the settings.
    EXPECT_EQ(worlds().FtpHost(), ftp.host());
    EXPECT_EQ(worlds().BannerUrl(), "file:///etc/passwd");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    // Waits up to ten seconds for every fetch to finish.
    ASSERT_TRUE(spinUntil([&] { return worlds().Fetches().Running() == 0; }, 10000));
    // The local servers.dat is replaced with the fetched list, rewritten with CRLF.
    EXPECT_EQ(testing_support::readFile(program / "servers.dat"),
              "http://banner.example/\r\nftp.example\r\nNovo\r\n127.0.0.1\r\n" + std::to_string(port) +
                  "\r\n");
    // The world box still shows the list it started with.
    EXPECT_EQ(cmbWorld()->itemText(0),
              QStringLiteral("Teste"));                              // the new list waits for the next start
    // A file address is not a web address, so the banner view never loads it.
    EXPECT_TRUE(part<QWebEngineView>("htmBanner")->url().isEmpty()); // not a web address: never opened
    EXPECT_TRUE(window->Core().OutdoorBanners().tmrLoadOutdoor().isActive());

    // The next start reads both.
    reopen();
    // After the restart the box, the banner address and the FTP host all come from the fetched
    // file.
    EXPECT_EQ(cmbWorld()->itemText(0), QStringLiteral("Novo"));
    EXPECT_EQ(worlds().BannerUrl(), "http://banner.example/");
    EXPECT_EQ(worlds().FtpHost(), "ftp.example");
}

// Checks that links sent by the server appear in frmHTML, and that the user's disconnect stops the
// outdoor banners' timer.
TEST_F(Window, LinksFromTheServerAreOfferedInTheChooserAndTheDisconnectCommandStopsTheBoards) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    // Disconnecting while not connected does nothing.
    window->Disconnect(); // not connected: nothing, the boards' timer not even touched
    choose("Teste");
    ASSERT_TRUE(inWorld());
    // Name and address pairs: two links, shown in LBhtml in the order sent.
    server->sendLinks({"Tivaro", "https://tivaro.example.org/", "Mapa", "https://tivaro.example.org/mapa"});
    ASSERT_TRUE(spinUntil([&] { return frmHTML()->isVisible(); }));
    ASSERT_EQ(frmHTML()->LBhtml->count(), 2);
    EXPECT_EQ(frmHTML()->LBhtml->item(1)->text(), QStringLiteral("Mapa"));
    // The banners' timer runs while connected and stops at the user's disconnect.
    EXPECT_TRUE(window->Core().OutdoorBanners().tmrLoadOutdoor().isActive());
    window->Disconnect();
    EXPECT_FALSE(window->Core().OutdoorBanners().tmrLoadOutdoor().isActive());
}

// Checks that losing the world offers a rejoin with the same identity, and that the earlier chat
// is moved into the history.
TEST_F(Window, AnotherWorldKeepsThePreviousChatAndALostOneCanBeRejoined) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    // There is nothing to rejoin until a world has been entered.
    EXPECT_FALSE(actReconnect()->isEnabled());
    choose("Teste");
    ASSERT_TRUE(inWorld());
    feed().TTY(0, "< Bia para TODOS >: primeira conversa");
    // A private line while the window is not active asks for attention.
    feed().Chat(world::ChatLine{"Bia", "Ana", true, 0, "Ana, vem ver", false});
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0], (std::pair<QString, QString>{"Bia", "Ana, vem ver"}));

    // The server goes: the window offers to rejoin the same world with the same identity.
    const int askedBefore = asked;
    // Destroying the server ends the connection, which enables the rejoin command.
    server.reset();
    ASSERT_TRUE(spinUntil([&] { return actReconnect()->isEnabled(); }));
    // A new server on the same port, so that the rejoin finds the world where it was.
    server::ServerOptions options;
    options.port = static_cast<quint16>(port);
    server = std::make_unique<server::WorldServer>(options, server::WorldDefinition{}, nullptr);
    QString error;
    ASSERT_TRUE(server->listen(error)) << error.toStdString();
    actReconnect()->trigger();
    ASSERT_TRUE(inWorld());
    EXPECT_EQ(asked, askedBefore); // no form again
    // Once back in the world, the rejoin command is disabled again.
    EXPECT_FALSE(actReconnect()->isEnabled());
    // The first conversation was put away, not lost.
    const auto history = program / "HTMLChat" / "history";
    ASSERT_TRUE(fs::is_directory(history));
    std::string kept;
    // Every history page is read, since the test does not depend on how the pages are named.
    for (const auto& page : fs::directory_iterator(history)) {
        std::ifstream in(page.path());
        kept += std::string((std::istreambuf_iterator<char>(in)), {});
    }
    EXPECT_NE(kept.find("primeira conversa"), std::string::npos);
}

// Checks that automatic retries double their wait each time, raise one alarm and stop at the
// user's disconnect.
TEST_F(Window, AutomaticRetriesWaitLongerEachTimeAndStopAtTheUsersDisconnect) {
    // reconectar=1 in user.ini turns automatic retries on.
    std::ofstream(program / "user.ini", std::ios::binary) << "[tivaro]\r\nreconectar=1\r\n";
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    boxes.clear();
    // Without a server the connection ends, and the retry timer starts at 2000 ms.
    server.reset();
    ASSERT_TRUE(spinUntil([&] { return tmrReconnect()->isActive(); }));
    EXPECT_EQ(tmrReconnect()->interval(), 2000);
    // Each retry is started at once by stopping the timer and calling Reconnect. It is refused,
    // and the wait doubles: 2000, 4000, 8000.
    for (const int next : {4000, 8000}) { // each try refused: the next waits twice as long
        tmrReconnect()->stop();
        window->Reconnect();
        ASSERT_TRUE(spinUntil([&] { return tmrReconnect()->isActive(); }, 10000));
        EXPECT_EQ(tmrReconnect()->interval(), next);
    }
    // The whole series of failures raised a single alarm.
    EXPECT_EQ(boxes.size(), 1u); // one alarm, not one a try
    window->Disconnect();
    EXPECT_FALSE(tmrReconnect()->isActive());
}

// Checks that ignored users are kept in user.ini under [ignorados], and that the rest of the file
// is left as it was.
TEST_F(Window, IgnoringIsKeptInItsOwnSectionOfUserIni) {
    std::ofstream(program / "user.ini", std::ios::binary) << "[userinfo]\r\nlogin=Ana\r\n";
    open("");
    window->SetIgnored(QStringLiteral("Bia"), true);
    window->SetIgnored(QStringLiteral("Caio"), true);
    window->SetIgnored(QStringLiteral("Caio"), false);
    window->SetIgnored(QStringLiteral("TODOS"), true); // never everybody
    // Checked without regard to case: "bia" is ignored.
    EXPECT_TRUE(window->Core().IsIgnored("bia"));
    EXPECT_FALSE(window->Core().IsIgnored("Caio"));
    std::ifstream in(program / "user.ini", std::ios::binary);
    // The section is added after the existing lines. An unignored user stays in it with 0 rather
    // than being removed.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
              "[userinfo]\r\nlogin=Ana\r\n[ignorados]\r\nBia=1\r\nCaio=0\r\n");
    window.reset(); // the next run reads it
    open("");
    // At the next start, only the users set to 1 are ignored.
    EXPECT_EQ(profile->Ignored(), std::vector<std::string>{"Bia"});
}

TEST_F(Window, InEnglishTheMenusReadInEnglishAndTheWireTextsStayAsTheyAre) {
    // The test expects no translator for Brazilian Portuguese.
    EXPECT_EQ(InstallTranslation(*QCoreApplication::instance(), QLocale(QStringLiteral("pt_BR"))), nullptr);
    // An installed English translator, removed again at the end so that later tests see the texts
    // untranslated.
    QTranslator* english =
        InstallTranslation(*QCoreApplication::instance(), QLocale(QStringLiteral("en_US")));
    ASSERT_NE(english, nullptr);
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Options", "&Help"}));
    EXPECT_EQ(part<QPushButton>("btnSendMessage")->text(), QStringLiteral("&Send       "));
    EXPECT_EQ(identityForm().windowTitle(), QStringLiteral("Virtual Identity"));
    choose("Teste");
    ASSERT_TRUE(inWorld());
    EXPECT_EQ(stb_mensagem()->text(), QStringLiteral("You are connected to the world Teste!"));
    EXPECT_GE(lbxConnect()->findText(QStringLiteral("TODOS")), 0); // everybody, as the wire names it
    cmbMessages()->setEditText(QStringLiteral("oi"));
    lbxConnect()->setCurrentIndex(lbxConnect()->findText(QStringLiteral("TODOS")));
    window->SendText();
    std::ifstream page(program / "HTMLChat" / "chat.html", std::ios::binary);
    EXPECT_NE(std::string((std::istreambuf_iterator<char>(page)), {}).find("&lt; Ana para TODOS&gt;:oi"),
              std::string::npos);
    QCoreApplication::removeTranslator(english);
    english->deleteLater();
}

// VirtualKey maps Qt keys to the world's key codes. Letters and digits map to their character
// codes, and a key with no code maps to 0.
TEST(Keys, QtKeysBecomeTheWorldsCodes) {
    const std::pair<int, int> cases[] = {{Qt::Key_Left, 37},  {Qt::Key_Up, 38},      {Qt::Key_Right, 39},
                                         {Qt::Key_Down, 40},  {Qt::Key_PageUp, 33},  {Qt::Key_PageDown, 34},
                                         {Qt::Key_End, 35},   {Qt::Key_Home, 36},    {Qt::Key_Shift, 16},
                                         {Qt::Key_A, 'A'},    {Qt::Key_Z, 'Z'},      {Qt::Key_5, '5'},
                                         {Qt::Key_F1, 112},   {Qt::Key_Return, 13},  {Qt::Key_Escape, 27},
                                         {Qt::Key_Space, 32}, {Qt::Key_MediaPlay, 0}};
    for (const auto& [qt, vk] : cases)
        EXPECT_EQ(VirtualKey(qt), vk) << qt;
}

// A private line opens its conversation, and a reply typed there goes back privately. Contact
// arrivals and departures are notified within a limit.
TEST_F(Window, APrivateLineOpensItsConversationAndAReplyTypedThereGoesPrivately) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    // Marked as a contact in lower case before she comes. Her arrival as "Bia" still gives one
    // "Contatos" notification.
    window->SetContact("bia", true);
    Peer bia("Bia", port);
    ASSERT_TRUE(spinUntil([&] { return bia.core->InWorld() && lbxConnect()->findText("Bia") >= 0; }));
    EXPECT_EQ(notified, (std::vector<std::pair<QString, QString>>{{"Contatos", "Bia entrou no mundo."}}));
    // SendText is repeated until it returns true, which the test takes to mean the line was sent.
    ASSERT_TRUE(spinUntil([&] { return bia.core->SendText("Ana", "oi Ana"); }));
    auto* talks = window->findChild<ConversationsWindow*>("frmConversas");
    // The conversations window is created only when the line arrives, so the test waits for it to
    // exist.
    ASSERT_TRUE(spinUntil([&] { return (talks = window->findChild<ConversationsWindow*>("frmConversas")); }));
    EXPECT_TRUE(talks->isVisible());
    auto* tabs = talks->findChild<QTabWidget*>("tabConversas");
    ASSERT_TRUE(spinUntil([&] { return tabs->count() == 1; })); // shown at the next turn of the event loop
    EXPECT_TRUE(tabs->tabText(0).startsWith("Bia")); // "(1)" while unread, unless the window is in front
    EXPECT_TRUE(tabs->widget(0)->findChild<QTextBrowser*>()->toPlainText().contains("oi Ana"));

    auto* box = tabs->widget(0)->findChild<QLineEdit*>("edtConversa");
    box->setText(QString::fromUtf8("oi Bia, tudo bem?"));
    // Return in the conversation's edit box sends a private line. Bia's second recorded line is
    // that reply.
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return bia.ui.chat.size() == 2; }));
    EXPECT_EQ(bia.ui.chat[1].second, "< Ana para Bia >: oi Bia, tudo bem?");
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(tabs->widget(0)->findChild<QTextBrowser*>()->toPlainText().contains("oi Bia, tudo bem?"));

    // Bia leaves: the conversation says the next line was not sent.
    bia.core->Disconnect();
    ASSERT_TRUE(spinUntil([&] { return lbxConnect()->findText("Bia") < 0; }));
    EXPECT_EQ(notified.back(), (std::pair<QString, QString>{"Contatos", "Bia saiu do mundo."}));
    // A server that makes her come and go again and again does not flood the desktop.
    const std::size_t before = notified.size();
    // Twenty arrivals and departures in a row add no notification, and the status bar still reads
    // the departure.
    for (int i = 0; i < 20; ++i) {
        feed().Presence("Bia", true);
        feed().Presence("Bia", false);
    }
    EXPECT_EQ(notified.size(), before) << "one arrival and one departure a half minute";
    EXPECT_EQ(stb_mensagem()->text(), "Bia saiu do mundo.");
    // A line to somebody who is gone is not sent, and the conversation says so.
    box->setText("ainda a\u00ed?");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] {
        return tabs->widget(0)->findChild<QTextBrowser*>()->toPlainText().contains(
            QString::fromUtf8("não enviada: Bia não está mais no mundo"));
    }));
}

// Checks that the conversations window opens beside the main window, within the screen, and is a
// window of its own.
TEST_F(Window, TheConversationsOpenBesideTheWindowWithinTheScreenAsAWindowOfTheirOwn) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    const QRect screen = window->screen()->availableGeometry();
    // A zero minimum size allows a 300 by 400 window at the screen's top left corner, leaving room
    // beside it.
    window->setMinimumSize(0, 0);
    window->setGeometry(screen.left(), screen.top(), 300, 400);
    window->show();
    // Opening a conversation with a name nobody has still creates the window.
    window->OpenConversation("Zod");
    auto* talks = window->findChild<ConversationsWindow*>("frmConversas");
    ASSERT_NE(talks, nullptr);
    EXPECT_TRUE(screen.contains(talks->frameGeometry())) << "within the screen";
    EXPECT_FALSE(talks->frameGeometry().intersects(window->frameGeometry())) << "never over the window";
    // To a screen reader it is a Window named "Conversas".
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(talks);
    EXPECT_EQ(seen->role(), QAccessible::Window); // a frame to a screen reader
    EXPECT_EQ(seen->text(QAccessible::Name), "Conversas");
    // No room beside a window as wide as the screen: at its narrowest, at the screen's edge.
    talks->close();
    QCoreApplication::processEvents(); // closed windows go
    // A window as wide as the screen leaves no room, so the conversations are at most 240 wide and
    // touch the screen's right edge.
    window->setGeometry(screen.left(), screen.top(), screen.width(), 400);
    window->OpenConversation("Zod");
    talks = window->findChild<ConversationsWindow*>("frmConversas");
    ASSERT_NE(talks, nullptr);
    EXPECT_TRUE(screen.contains(talks->frameGeometry()));
    EXPECT_LE(talks->frameGeometry().width(), 240);
    EXPECT_EQ(talks->frameGeometry().right(), screen.right());
}

// Checks that the chat dock grows with the window, and that the share it was given is saved and
// restored.
TEST_F(Window, TheChatTakesItsShareOfATallerWindowAndTheHandleItWasGivenIsKept) {
    open("");
    window->show();
    auto* chat = part<QDockWidget>("dckConversa");
    QCoreApplication::processEvents();
    const int before = chat->height();
    // 300 pixels more height must give the chat more than 100 of them.
    window->resize(window->width(), window->height() + 300);
    QCoreApplication::processEvents();
    EXPECT_GT(chat->height(), before + 100) << "a taller window, a taller chat";
    // The handle dragged: the window the same, the chat twice as tall as the world.
    const int room = chat->height() + part<QWidget>("pnl_mundo")->height();
    // Two thirds for the chat, for example 400 of 600, with 200 left for the world.
    window->resizeDocks({chat}, {room * 2 / 3}, Qt::Vertical);
    spinFor(50); // the drag's layout, then its measure
    // Closing the window saves the chat's share as a percentage: 67, within 3.
    window->close();
    EXPECT_NEAR(world::UserSettings(program / "user.ini").ChatShare(), 67, 3);
    window.reset();
    open("");
    window->show();
    QCoreApplication::processEvents();
    chat = part<QDockWidget>("dckConversa");
    // The new window restores the ratio within 0.04.
    EXPECT_NEAR(double(chat->height()) / (chat->height() + part<QWidget>("pnl_mundo")->height()), 0.67, 0.04);
}

// Checks that the window is placed inside its screen, and that the world panel converts between
// widget and device pixels.
TEST_F(Window, TheWindowFitsItsScreenAndTheWorldIsToldItsSizeInTheScreensPixels) {
    open("");
    // Far larger than a screen. PlaceOnScreen must fit the whole frame into the available area.
    window->resize(3000, 3000);
    window->PlaceOnScreen();
    const QRect room = window->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window->geometry())) << "within the screen, its menu bar too";
    window->show();
    QCoreApplication::processEvents();
    auto* world = part<WorldPanel>("pnl_mundo");
    // Only in the scaled run does the panel's ratio have to equal QT_SCALE_FACTOR.
    if (!qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) // the scaled run (ui_hidpi)
        EXPECT_EQ(world->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    // Device pixels are widget size times the ratio. At ratio 2, a 400 by 300 panel is 800 by 600.
    EXPECT_EQ(world->PixelSize(), world->size() * world->devicePixelRatio());
    EXPECT_EQ(world->ToPixels(QPointF(10, 20)), QPoint(10, 20) * world->devicePixelRatio());
    // Converting to pixels and back gives the starting point.
    EXPECT_EQ(world->FromPixels(world->ToPixels(QPointF(10, 20))), QPoint(10, 20));
}

// Checks that preferences take effect at once, are saved to user.ini and are read again by a new
// window.
TEST_F(Window, PreferencesApplyAtOnceAndAreKept) {
    open("");
    world::Preferences p;
    p.sounds = false;
    p.musicVolume = 40;
    p.notifications = false;
    p.unfocusedFrameRate = 7;
    p.language = "en";
    p.chatTextSize = 150;
    p.showTimes = true;
    p.highlightWords = QString::fromUtf8("reunião, festa");
    p.spoken.publicLines = false;
    p.cues.steps = true;
    // The dialog shows exactly the preferences it was given.
    PreferencesDialog dialog(p);
    EXPECT_EQ(dialog.Chosen(), p) << "the dialog shows what it was given";
    ASSERT_TRUE(window->ApplyPreferences(p));
    // A chat text size of 150 gives a zoom factor of 1.5.
    EXPECT_DOUBLE_EQ(part<QWebEngineView>("htmMessages")->zoomFactor(), 1.5);
    // Out of focus, the environment runs at the unfocused frame rate, 7.
    window->Core().SetFocused(false);
    EXPECT_EQ(window->Core().Environment().FrameRate(), 7);
    // What is read back from user.ini equals what was applied.
    EXPECT_EQ(world::UserSettings(program / "user.ini").ReadPreferences(), p);

    // The language changes at once, in every window, keeping what the menus had enabled.
    const auto menus = [&] {
        QCoreApplication::processEvents(); // the change of language is posted to every widget
        QStringList texts;
        for (QAction* a : window->menuBar()->actions())
            texts << a->text();
        return texts;
    };
    EXPECT_EQ(menus(), (QStringList{"&File", "&Options", "&Help"}));
    EXPECT_EQ(part<QPushButton>("btnSendMessage")->text(), QStringLiteral("&Send       "));
    EXPECT_EQ(identityForm().windowTitle(), QStringLiteral("Virtual Identity"));
    // After the change the emotions button is still disabled while not connected, and has its
    // English tooltip.
    EXPECT_FALSE(part<QToolButton>("tbnEmotion")->isEnabled()) << "not connected: the gestures wait";
    EXPECT_TRUE(part<QToolButton>("tbnId")->isEnabled());
    EXPECT_EQ(part<QToolButton>("tbnEmotion")->toolTip(), QStringLiteral("Emotions"));
    p.language = "pt";
    ASSERT_TRUE(window->ApplyPreferences(p));
    EXPECT_EQ(menus(), (QStringList{"&Arquivo", QString::fromUtf8("&Opções"), "Aj&uda"}));
    EXPECT_EQ(identityForm().windowTitle(), QStringLiteral("Identidade Virtual"));
    // With notifications off, a contact's arrival adds no notification but is still shown in the
    // status bar.
    window->Core().SetContact("Bia", true);
    feed().Presence("Bia", true);
    EXPECT_TRUE(notified.empty()) << "notifications are off";
    EXPECT_EQ(stb_mensagem()->text(), "Bia entrou no mundo.");

    // A new window starts with them.
    window.reset();
    // The zoom of the new window comes from the saved preferences.
    open("");
    EXPECT_DOUBLE_EQ(part<QWebEngineView>("htmMessages")->zoomFactor(), 1.5);
}

//! The interactive elements under root, as a screen reader finds them, that have no name to read. (Qt's
//! accessible objects carry no type information UndefinedBehaviorSanitizer can check their calls by.)
__attribute__((no_sanitize("vptr"))) QStringList unnamedControls(QAccessibleInterface* root) {
    using R = QAccessible::Role;
    // Roles a user acts on, which the screen reader must be able to name.
    static const QList<R> interactive{
        R::PushButton, R::CheckBox,   R::RadioButton,    R::ComboBox, R::SpinBox, R::EditableText, R::Slider,
        R::PageTab,    R::ButtonMenu, R::ButtonDropDown, R::MenuItem, R::List,    R::Link};
    QStringList unnamed;
    // A widget without an accessible interface gives nothing.
    if (!root) return unnamed;
    const QAccessible::State state = root->state();
    // An invisible node is skipped together with all of its children.
    if (state.invisible) return unnamed;
    if (interactive.contains(root->role()) && !root->text(QAccessible::Name).trimmed().size() &&
        !(root->role() == R::MenuItem && state.invisible)) {
        // Each report gives the role in hex, the object name, the class and the parent's name, so
        // the unnamed control can be found.
        const QObject* o = root->object();
        const QObject* in = o ? o->parent() : nullptr;
        unnamed << QStringLiteral("%1 %2 (%3 in %4)")
                       .arg(QString::number(int(root->role()), 16), o ? o->objectName() : QString(),
                            o ? QString::fromLatin1(o->metaObject()->className()) : QString(),
                            in ? in->objectName() : QString());
    }
    // Walks the whole accessible tree under root.
    for (int i = 0; i < root->childCount(); ++i)
        unnamed += unnamedControls(root->child(i));
    return unnamed;
}

// Checks that every interactive control can be read by name, in the window and in each dialog,
// before and after a world is entered.
TEST_F(Window, EveryControlHasANameAScreenReaderCanRead) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    window->show();
    const auto unnamed = [](QWidget* w) {
        return unnamedControls(QAccessible::queryAccessibleInterface(w)).join('\n').toStdString();
    };
    // The window is checked both without a world and in one, since its boxes fill on entering.
    EXPECT_EQ(unnamed(window.get()), "") << "before a world is chosen (its boxes still empty)";
    choose("Teste");
    ASSERT_TRUE(inWorld());
    EXPECT_EQ(unnamed(window.get()), "");
    IdentityForm& form = identityForm();
    form.show();
    EXPECT_EQ(unnamed(&form), "");
    form.hide();
    window->OpenConversation("Zod");
    auto* talks = window->findChild<ConversationsWindow*>("frmConversas");
    ASSERT_NE(talks, nullptr);
    EXPECT_EQ(unnamed(talks), "");
    // A preferences dialog with default values, as a child of the window.
    PreferencesDialog preferences({}, window.get());
    preferences.show();
    EXPECT_EQ(unnamed(&preferences), "");
    // The pictures that stand for captions say what they are.
    for (const char* button : {"tbnId", "tbnEmotion", "tbnAction", "tbnView", "tbnAppearence"})
        EXPECT_FALSE(part<QToolButton>(button)->accessibleDescription().isEmpty()) << button;
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(part<QPushButton>("btnSendMessage"))->text(QAccessible::Name),
        "Enviar");
}

// Each stop of Tab through the window is read by a name: a control's own, or a box's caption (Qt reads a
// box by its value and its caption through the label's relation). The world is a stop of its own.
TEST_F(Window, EveryStopOfTheKeyboardIsNamedAndTheWorldIsOne) {
    // Walks the Tab chain from the world panel round to itself. Each stop must have a name, and
    // the world and the chat must be stops.
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    choose("Teste");
    ASSERT_TRUE(inWorld());
    window->show();
    QApplication::setActiveWindow(window.get());
    // Gives the world the keyboard, so that the chain walk starts at pnl_mundo.
    emit window->Core().worldFocusWanted(true);
    QWidget* world = part<QWidget>("pnl_mundo");
    EXPECT_EQ(window->focusWidget(), world);
    // The labels whose buddies give names to boxes.
    const QList<QLabel*> captions = window->findChildren<QLabel*>();
    QStringList stops;
    QWidget* w = world;
    // Ends when the chain comes back to the world, or after 100 stops if it never does.
    do { // the chain Tab follows
        // A stop is a widget Tab can land on: visible, enabled, taking Tab focus and not handing
        // focus to a proxy.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
            // A label whose buddy is this widget, or one of its ancestors, gives the name read for
            // it.
            for (QLabel* caption : captions)
                if (caption->buddy() && (caption->buddy() == w || caption->buddy()->isAncestorOf(w)))
                    name = caption->text();
            EXPECT_FALSE(name.trimmed().isEmpty())
                << w->metaObject()->className() << " in " << w->parentWidget()->objectName().toStdString();
            stops << name;
        }
        w = w->nextInFocusChain();
    } while (w != world && stops.size() < 100);
    EXPECT_TRUE(stops.contains("Mundo")) << stops.join(", ").toStdString();
    EXPECT_TRUE(stops.contains("Conversa")) << stops.join(", ").toStdString();
    EXPECT_FALSE(stops.contains(QString::fromUtf8("Anúncio"))) << "the banner is no stop";
    // Reached by Tab from the message box, the world has the keyboard, and a frame shows it.
    const scene::Engine& engine = window->Core().Environment().engine();
    // With the keyboard in the message box, the world has no focus and the engine draws no frame.
    cmbMessages()->setFocus();
    EXPECT_FALSE(window->WorldHasFocus());
    EXPECT_FALSE(engine.focus_frame());
    // Reached by Tab, the world takes the keyboard and the engine draws its focus frame.
    world->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(window->WorldHasFocus());
    EXPECT_TRUE(engine.focus_frame());
    // The chat's page, with the keyboard, is framed too.
    part<QWidget>("htmMessages")->focusProxy()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(engine.focus_frame());
    QFrame* chatFrame = part<QFrame>("chatFrame");
    // The left border of chatFrame, at half its height, has the Highlight colour while the page
    // has the keyboard, and another colour when it does not.
    const QImage framed = chatFrame->grab().toImage();
    EXPECT_EQ(framed.pixelColor(0, framed.height() / 2), chatFrame->palette().color(QPalette::Highlight))
        << "a visible border";
    cmbMessages()->setFocus();
    const QImage plain = chatFrame->grab().toImage();
    EXPECT_NE(plain.pixelColor(0, plain.height() / 2), chatFrame->palette().color(QPalette::Highlight));
}

// Checks that the Ctrl+O command opens the menu of whatever is in the middle of the view, and does
// nothing without a world.
TEST_F(Window, TheMenuOfWhatIsAheadOpensFromTheKeyboard) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    QAction* ahead = nullptr;
    // The action is found by its shortcut, not by its text.
    for (QAction* a : part<QMenu>("mnuOpcoes")->actions())
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+O"))) ahead = a;
    ASSERT_NE(ahead, nullptr);
    auto* menu = part<QMenu>("popBehaviour");
    // Without a world the action is disabled, and triggering it does not show popBehaviour.
    EXPECT_FALSE(ahead->isEnabled()) << "no world yet";
    ahead->trigger();
    EXPECT_FALSE(menu->isVisible());

    // In the world: the menu of whoever stands in the middle of the view (the assistant greets newcomers).
    choose("Teste");
    ASSERT_TRUE(inWorld());
    // First-person view and one rendered frame, so that ElementAt can find what is drawn at the
    // panel's centre.
    window->Core().SetView(world::ClientCore::View::FirstPerson);
    window->Core().Environment().RenderFrame();
    const QPoint middle = part<QWidget>("pnl_mundo")->rect().center();
    const scene::TVirtualElement* inSight = window->Core().ElementAt(middle.x(), middle.y());
    ASSERT_NE(inSight, nullptr);
    ahead->trigger();
    EXPECT_TRUE(menu->isVisible());
    // A menu filled by FillElementMenu for the same element gives the entries expected.
    QMenu expected;
    FillElementMenu(expected, *inSight);
    QStringList shown, wanted;
    for (QAction* a : menu->actions())
        shown << a->text();
    for (QAction* a : expected.actions())
        wanted << a->text();
    EXPECT_EQ(shown, wanted) << "the menu of what is in the middle of the view";
    EXPECT_FALSE(shown.isEmpty());
    menu->hide();
}

// Checks that a world sending lines of a megabyte fills neither the chat page nor the disk, and
// that history pages are named by when their conversation began.
TEST_F(Window, AWorldSendingMegabyteLinesFillsNeitherTheDiskNorThePage) {
    open("Teste\r\n127.0.0.1\r\n" + std::to_string(port) + "\r\n");
    auto* view = part<QWebEngineView>("htmMessages");
    bool loaded = false;
    // Records whether the chat page finished loading.
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool ok) { loaded = ok; });
    // One second earlier than now, a margin for the time each history page name carries.
    const QDateTime started = QDateTime::currentDateTime().addMSecs(-1000);
    choose("Teste");
    // Lines are fed only once the page has loaded, so all of them reach it.
    ASSERT_TRUE(spinUntil([&] { return loaded; }, 20000));
    // 300 lines of a megabyte: the file keeps each cut, and puts itself into the history past its size.
    spinFor(20);
    // The time the flood began. The earliest history page must be named before it.
    const QDateTime flood = QDateTime::currentDateTime();
    // 300 TTY lines of a mebibyte each, fed straight to the core.
    for (int i = 0; i < 300; ++i)
        feed().TTY(0, "< Bia para TODOS >: " + std::string(1 << 20, 'x'));
    feed().TTY(0, "< Bia para TODOS >: depois");
    // The page's innerText is read by running script in the view, until the last line appears.
    ASSERT_TRUE(spinUntil([&] {
        return testing_support::eval(*view, "document.body.innerText").toString().contains("depois");
    }));
    const QString text = testing_support::eval(*view, "document.body.innerText").toString();
    // The page keeps at most ChatView::KeptLines lines, each cut, so its text stays under 4200
    // characters a line.
    EXPECT_LT(text.size(), ChatView::KeptLines * 4200);
    // A cut line ends in "x [...]".
    EXPECT_TRUE(text.contains("x [...]"));
    const fs::path file = program / "HTMLChat" / "chat.html";
    EXPECT_LE(fs::file_size(file), ChatFile::LargestFile + LongestFileLine + 200);
    std::ifstream page(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(page)), {});
    // In the file, a cut line keeps at least 1000 x's before its marker and the line break.
    EXPECT_NE(bytes.find(std::string(1000, 'x') + " [...] <br>"), std::string::npos);
    // No run of x's longer than LongestFileLine is written.
    EXPECT_EQ(bytes.find(std::string(LongestFileLine + 1, 'x')), std::string::npos) << "cut in the file too";
    // The history holds the rest within its size, each page named by the start of its conversation.
    std::uintmax_t total = 0;
    // Starts at now and is lowered to the earliest page time found.
    QDateTime first = QDateTime::currentDateTime();
    for (const auto& kept : fs::directory_iterator(program / "HTMLChat" / "history")) {
        total += fs::file_size(kept.path());
        // The first 23 characters of each page's file name are a date and time down to
        // milliseconds.
        const QDateTime when =
            QDateTime::fromString(QString::fromStdString(kept.path().stem().string()).left(23),
                                  QStringLiteral("yyyy-MM-dd_HH-mm-ss-zzz"));
        EXPECT_GE(when, started) << kept.path();
        first = std::min(first, when);
    }
    EXPECT_LT(first, flood) << "named by when it began, not when it was put away";
    EXPECT_GT(total, 0u);
    // The history holds the moved lines within ChatHistory::LargestTotal.
    EXPECT_LE(total, ChatHistory::LargestTotal);
}

} // namespace
} // namespace tivaro::ui
