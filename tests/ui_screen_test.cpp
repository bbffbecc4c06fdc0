// On a display (Xvfb in the test run): what the window will do while the render pump runs. Modal dialogs
// and web views run event loops of their own; frames must go on under them, and a shutdown from inside
// one must not wait for itself.
#include "common/cp1252.h"
#include "core_internals.h"
#include "loopback.h"
#include "media_copy.h"
#include "scene/environment.h"
#include "ui/about_box.h"
#include "ui/banner_view.h"
#include "ui/chat_view.h"
#include "ui/help_window.h"
#include "ui/history_window.h"
#include "ui/identity_form.h"
#include "ui/main_window.h"
#include "ui/url_chooser.h"
#include "web_view_eval.h"
#include "world/chat_file.h"
#include "world/chat_history.h"
#include "x_readback.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace tivaro::scene {
namespace {

using testing_support::eval;
using testing_support::mediaCopy;
using testing_support::spinUntil;

struct PumpRunning : testing::Test {
    Engine engine{EngineOptions{}};
    MediaDirs dirs = MediaDirs::under(mediaCopy());
    std::unique_ptr<TEnvironment> env =
        std::make_unique<TEnvironment>(engine, dirs, EnvironmentHost{}, (dirs.world / "World.wld").string(),
                                       (dirs.world / "bitmaps").string());

    void SetUp() override {
        // Somebody standing in the world: their animation keeps frames coming (a still one draws none).
        env->AddRemoteUser("Bia", {}, {1, 0, 0}, "bela", "bela", "user");
        ASSERT_TRUE(spinUntil([&] { return env->RenderedFrames() > 0; }));
    }

    //! Opens a modal dialog from the event loop, as a message handler does; while it is open, step runs
    //! every few milliseconds until it returns true. Returns whether step closed it (false: it gave up
    //! after five seconds, or never opened).
    static bool modal(const std::function<bool()>& step) {
        std::optional<bool> accepted;
        QTimer::singleShot(0, [&] {
            QDialog box;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (step()) box.accept();
            });
            poll.start(5);
            QTimer::singleShot(5000, &box, &QDialog::reject);
            accepted = box.exec() == QDialog::Accepted;
        });
        spinUntil([&] { return accepted.has_value(); }, 10000);
        return accepted.value_or(false);
    }
};

TEST_F(PumpRunning, FramesGoOnUnderAModalDialog) {
    const long before = env->RenderedFrames();
    EXPECT_TRUE(modal([&] { return env->RenderedFrames() > before + 10; }));
}

TEST_F(PumpRunning, TheSceneCanCloseFromInsideAModalDialog) {
    // The window closing while a box is open: the pump is stopped from inside the box's loop.
    EXPECT_TRUE(modal([&] {
        env.reset();
        return true;
    }));
    EXPECT_FALSE(engine.valid());
}

TEST_F(PumpRunning, AWebViewLoadsWhileFramesFlow) {
    QWebEngineView view;
    view.resize(300, 200);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.setHtml(QStringLiteral("<p>ol\u00e1</p>"));
    ASSERT_TRUE(spinUntil([&] { return loaded; }, 20000));
    const long before = env->RenderedFrames();
    ASSERT_TRUE(spinUntil([&] { return env->RenderedFrames() > before + 10; }));
    // And a modal dialog over it.
    EXPECT_TRUE(modal([&] { return env->RenderedFrames() > before + 20; }));
}

} // namespace
} // namespace tivaro::scene

// ---- the chat view --------------------------------------------------------------------------------------

namespace tivaro::ui {
namespace {

using world::ChatFile;
using world::ChatHistory;

using testing_support::eval;
using testing_support::mediaCopy;
using testing_support::spinUntil;

//! A chat file and the view showing it, as the window has them.
struct Chat : testing::Test {
    std::filesystem::path file = mediaCopy() / "HTMLChat" / "chat.html";
    ChatFile chat{file, scene::MediaDirs::under(mediaCopy()).gif};
    ChatView view;

    Chat() {
        view.resize(400, 200);
        view.show();
        chat.CreateHTMLChatFile();
    }
    //! Writes a line as TTY does: into the file, and into the page.
    void tty(int kind, const std::string& text) {
        chat.UpdateHTMLChatFile(kind, text);
        view.Append(fromWire(chat.LineFor(kind, text)));
    }
    QVariant eval(const QString& js) { return testing_support::eval(view, js); }
    bool open() {
        bool loaded = false;
        QObject listening; // a refused navigation finishes a load too, after this returned
        QObject::connect(&view, &QWebEngineView::loadFinished, &listening, [&](bool ok) { loaded = ok; });
        view.Open(file);
        return spinUntil([&] { return loaded; }, 20000);
    }
};

TEST_F(Chat, LinesArriveInOrderAsTextWithTheirEmotionPicture) {
    ASSERT_TRUE(open());
    tty(0, "< Ana para TODOS >: oi");
    tty(5, "< Bia para TODOS >: <b>x</b><script>window.hacked = 1</script>");
    tty(8, "< ADM para TODOS >: bem-vindos \xE0 pra\xE7"
           "a");
    // Whether from the lines shown at once or from the page's own reload, the text reads the same.
    const QString text = QStringLiteral("document.body.innerText");
    ASSERT_TRUE(spinUntil([&] { return eval(text).toString().contains(QString::fromUtf8("praça")); }, 10000));
    const QStringList lines = eval(text).toString().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << eval(text).toString().toStdString();
    EXPECT_EQ(lines[0].trimmed(), "< Ana para TODOS >: oi");
    EXPECT_EQ(lines[1].trimmed(), "< Bia para TODOS >: <b>x</b><script>window.hacked = 1</script>");
    EXPECT_EQ(lines[2].trimmed(), QString::fromUtf8("< ADM para TODOS >: bem-vindos à praça"));
    EXPECT_EQ(eval("document.querySelectorAll('b, script').length").toInt(), 0);
    EXPECT_FALSE(eval("window.hacked === 1").toBool());
    // The happy sender's picture is there and was loaded from the disk.
    ASSERT_TRUE(
        spinUntil([&] { return eval("(document.querySelector('img')||{}).naturalWidth||0").toInt() > 0; }));
    EXPECT_TRUE(eval("document.querySelector('img').src.endsWith('alegre.gif')").toBool());
}

TEST_F(Chat, WebAddressesInLinesAreLinksAndEachLineKnowsWhenItCame) {
    ASSERT_TRUE(open());
    const std::pair<const char*, QStringList> cases[] = {
        {"veja http://exemplo.com.br/a?b=1&c=2.", {"http://exemplo.com.br/a?b=1&c=2"}},
        {"www.tivaro.com.br e https://seguro.org/x/", {"http://www.tivaro.com.br/", "https://seguro.org/x/"}},
        {"javascript:alert(1) ou javascript://www", {}},
        {"<a href=\"javascript:alert(1)\">http://x.com</a>", {"http://x.com/"}},
        {"<b onclick=\"alert(1)\">https://y.org</b>", {"https://y.org/"}},
        {"s\xF3 http:// e www. sem endere\xE7o", {}},
    };
    for (const auto& [text, links] : cases)
        tty(0, text);
    const QString spans = QStringLiteral("[...document.querySelectorAll('span[data-time]')]");
    ASSERT_TRUE(spinUntil([&] { return eval(spans + ".length").toInt() == std::ssize(cases); }));
    for (int i = 0; i < std::ssize(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        const QString line = spans + QStringLiteral("[%1]").arg(i);
        EXPECT_EQ(
            eval(QStringLiteral("[...%1.querySelectorAll('a')].map(a => a.href)").arg(line)).toStringList(),
            cases[i].second);
        EXPECT_EQ(eval(line + ".innerText").toString().trimmed(), fromWire(cases[i].first))
            << "text as it was";
        EXPECT_TRUE(QTime::fromString(eval(line + ".title").toString(), "HH:mm:ss").isValid());
        // Under the pointer a link says where it goes, with a hand.
        EXPECT_EQ(
            eval(QStringLiteral("[...%1.querySelectorAll('a')].map(a => a.title)").arg(line)).toStringList(),
            cases[i].second);
    }
    EXPECT_EQ(eval("getComputedStyle(document.querySelector('a')).cursor").toString(), "pointer");
    EXPECT_EQ(eval("document.querySelectorAll('b, a[onclick], a[href^=javascript]').length").toInt(), 0);
    EXPECT_EQ(eval("document.body.getAttribute('aria-live')").toString(), "polite")
        << "read out as they come";

    // A click asks the window; the page stays.
    QList<QUrl> clicked;
    QObject::connect(&view, &ChatView::linkClicked, [&](const QUrl& url) { clicked << url; });
    eval("document.querySelector('a').click()");
    ASSERT_TRUE(spinUntil([&] { return clicked.size() == 1; }));
    EXPECT_EQ(clicked[0], QUrl("http://exemplo.com.br/a?b=1&c=2"));
    EXPECT_TRUE(eval("location.href").toString().endsWith("chat.html"));

    // The time before each line, on demand.
    const QString before = QStringLiteral("getComputedStyle(%1[0], '::before').content").arg(spans);
    EXPECT_EQ(eval(before).toString(), "none");
    view.SetShowTimes(true);
    EXPECT_TRUE(spinUntil([&] { return eval(before).toString().contains(':'); }));
}

TEST_F(Chat, LinesReadFromTheFileCarryTheirTimesIntoTheHistory) {
    for (int i = 0; i < 3; ++i)
        tty(0, "linha " + std::to_string(i)); // before the page was asked for: read from the file
    chat.DestroyHTMLFile();
    ChatHistory history(file.parent_path() / "history");
    const std::filesystem::path kept = history.Keep(file, "Pra\u00e7a", QDateTime::currentDateTime());
    ASSERT_FALSE(kept.empty());
    EXPECT_FALSE(std::filesystem::exists(ChatFile::TimesOf(file))) << "the times went with their page";
    ASSERT_EQ(ChatFile::ReadTimes(kept, 100).size(), 3u);
    // The history window shows the page with its times, before the lines as the chat shows them.
    HistoryWindow window(history, {});
    window.SetShowTimes(true);
    bool loaded = false;
    QObject::connect(window.htmPage, &QWebEngineView::loadFinished, &window, [&](bool ok) { loaded = ok; });
    window.Open();
    ASSERT_TRUE(spinUntil([&] { return loaded; }, 20000));
    const auto page = [&](const QString& script) { return testing_support::eval(*window.htmPage, script); };
    const QString spans = QStringLiteral("[...document.querySelectorAll('span[data-time]')]");
    ASSERT_TRUE(spinUntil([&] { return page(spans + ".length").toInt() == 3; }));
    EXPECT_EQ(page(spans + "[1].innerText").toString().trimmed(), "linha 1");
    EXPECT_TRUE(QTime::fromString(page(spans + "[2].title").toString(), "HH:mm:ss").isValid());
    EXPECT_TRUE(spinUntil([&] { return page("document.body.classList.contains('tivaro-times')").toBool(); }));
}

TEST_F(Chat, AMentionStandsOutAndTheLineOfASearchResultIsBroughtIntoView) {
    ASSERT_TRUE(open());
    tty(0, "< Bia para TODOS >: oi a todos");
    chat.UpdateHTMLChatFile(0, "< Caio para TODOS >: oi Ana");
    view.Append(fromWire(chat.LineFor(0, "< Caio para TODOS >: oi Ana")), true);
    const QString mentions = QStringLiteral("[...document.querySelectorAll('.tivaro-mention')]");
    ASSERT_TRUE(spinUntil([&] { return eval(mentions + ".length").toInt() == 1; }));
    EXPECT_EQ(eval(mentions + "[0].innerText").toString().trimmed(), "< Caio para TODOS >: oi Ana");
    EXPECT_NE(eval(QStringLiteral("getComputedStyle(%1[0]).backgroundColor").arg(mentions)).toString(),
              eval("getComputedStyle(document.body).backgroundColor").toString());

    // Pages put away, each begun at its time, with a line said twice in the older one.
    chat.DestroyHTMLFile();
    const std::filesystem::path folder = file.parent_path() / "history-reveal";
    std::filesystem::remove_all(folder);
    ChatHistory history(folder);
    const QDate day(2026, 12, 13);
    const auto page = [&](const std::vector<std::pair<std::string, std::string>>& lines, QTime started) {
        chat.CreateHTMLChatFile();
        for (const auto& [text, time] : lines)
            chat.UpdateHTMLChatFile(0, text);
        chat.DestroyHTMLFile();
        std::ofstream times(ChatFile::TimesOf(file), std::ios::binary);
        for (const auto& [text, time] : lines)
            times << time << "\n";
        times.close();
        ASSERT_FALSE(history.Keep(file, QStringLiteral("Praça"), QDateTime(day, started)).empty());
    };
    std::vector<std::pair<std::string, std::string>> older{{"< Bia para TODOS >: o terra\xE7o", "20:01:00"}};
    for (int i = 0; i < 60; ++i) // enough to push the line out of view
        older.push_back({"< Bia para TODOS >: linha " + std::to_string(i), "20:01:30"});
    older.push_back({"< Bia para TODOS >: o terra\xE7o", "20:02:00"});
    for (int i = 0; i < 60; ++i)
        older.push_back({"< Bia para TODOS >: depois " + std::to_string(i), "20:03:00"});
    page(older, QTime(20, 0));
    page({{"< Bia para TODOS >: o terra\xE7o", "21:00:10"}}, QTime(21, 0));
    chat.CreateHTMLChatFile(); // the conversation under way, begun at 22:00
    HistoryWindow window(history, file);
    window.resize(500, 300);
    window.currentStarted = [&] { return QDateTime(day, QTime(22, 0)); };
    window.OpenAt(QDateTime(day, QTime(20, 2)), QString::fromUtf8("o terraço"));
    EXPECT_EQ(window.lstPages->currentRow(), 2) << "the page begun at 20:00, after the current one and 21:00";
    const auto shown = [&](const QString& script) { return testing_support::eval(*window.htmPage, script); };
    ASSERT_TRUE(
        spinUntil([&] { return shown("!!document.querySelector('.tivaro-found')").toBool(); }, 20000));
    EXPECT_EQ(shown("document.querySelector('.tivaro-found').dataset.time").toString(), "20:02:00")
        << "the one said then, not the first with those words";
    EXPECT_GT(shown("window.scrollY").toInt(), 0) << "brought into view";
    EXPECT_EQ(shown("window.getSelection().toString()").toString().trimmed(),
              QString::fromUtf8("< Bia para TODOS >: o terraço"));
    window.close();
    std::filesystem::remove_all(folder);
}

TEST(ChatPictures, LoadFromAProgramFolderWithAccentsBlanksAndUrlSigns) {
    namespace fs = std::filesystem;
    const fs::path gif = scene::MediaDirs::under(mediaCopy()).gif;
    for (const char* folder : {"\xC3\x81rea de Trabalho", "n\xC3\xBAmero #1", "100% tivaro"}) {
        SCOPED_TRACE(folder);
        const fs::path program =
            fs::temp_directory_path() / ("tivaro-pictures-" + std::to_string(getpid())) / folder;
        fs::create_directories(program / "GIF");
        fs::copy_file(gif / "alegre.gif", program / "GIF" / "alegre.gif",
                      fs::copy_options::overwrite_existing);
        ChatFile chat(program / "HTMLChat" / "chat.html", program / "GIF");
        chat.CreateHTMLChatFile();
        chat.UpdateHTMLChatFile(5, "< Ana para TODOS >: oi");
        ChatView view;
        view.resize(400, 200);
        view.show();
        bool loaded = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
        view.Open(chat.Path());
        ASSERT_TRUE(spinUntil([&] { return loaded; }, 20000));
        EXPECT_TRUE(spinUntil([&] {
            return eval(view, "(document.querySelector('img')||{}).naturalWidth||0").toInt() > 0;
        })) << eval(view, "document.body.innerHTML").toString().toStdString();
        EXPECT_EQ(eval(view, "document.body.innerText").toString().trimmed(), "< Ana para TODOS >: oi");
    }
    fs::remove_all(fs::temp_directory_path() / ("tivaro-pictures-" + std::to_string(getpid())));
}

TEST_F(Chat, ALongPageShowsItsEndFollowsNewLinesAtItsEndAndKeepsAReadersPlace) {
    for (int i = 0; i < 500; ++i)
        tty(0, "linha " + std::to_string(i)); // written before the page was even asked for
    ASSERT_TRUE(open());
    const QString atEnd =
        QStringLiteral("window.scrollY + window.innerHeight >= document.body.scrollHeight - 2");
    ASSERT_TRUE(spinUntil([&] { return eval("document.getElementsByTagName('br').length").toInt() == 500; }));
    ASSERT_TRUE(spinUntil([&] { return eval(atEnd).toBool(); }, 5000));
    EXPECT_GT(eval("window.scrollY").toInt(), 1000);
    tty(0, "linha a seguir"); // at the end: followed
    ASSERT_TRUE(spinUntil([&] { return eval("document.getElementsByTagName('br').length").toInt() == 501; }));
    ASSERT_TRUE(spinUntil([&] { return eval(atEnd).toBool(); }, 5000));
    eval("window.marker = 1; window.scrollTo(0, 0)"); // the reader went up; the marker dies with a reload
    tty(0, "linha nova");
    ASSERT_TRUE(spinUntil([&] { return eval("document.getElementsByTagName('br').length").toInt() == 502; }));
    const QString button = QStringLiteral("document.getElementById('tivaro-new')");
    ASSERT_TRUE(spinUntil([&] { return eval(button + ".style.display").toString() == "block"; }));
    EXPECT_EQ(eval("window.scrollY").toInt(), 0) << "the reader keeps their place";
    EXPECT_EQ(eval(button + ".textContent").toString(), QString::fromUtf8("\u2193 Novas linhas"));
    testing_support::spinFor(1500); // the page's own refresh would have come by now
    EXPECT_TRUE(eval("window.marker === 1").toBool());
    eval(button + ".click()"); // brings them down, and goes
    ASSERT_TRUE(spinUntil([&] { return eval(atEnd).toBool(); }, 5000));
    EXPECT_EQ(eval(button + ".style.display").toString(), "none");
}

TEST_F(Chat, ThePageKeepsTheLatestLinesAndSaysWhereTheOthersAre) {
    ASSERT_TRUE(open());
    const int total = ChatView::KeptLines + 700;
    for (int i = 0; i < total; ++i)
        tty(0, i == total - 1 ? "50%2 de %1 no fim" : "linha " + std::to_string(i));
    ASSERT_TRUE(
        spinUntil([&] { return eval("+document.body.dataset.tivaroLines").toInt() == total; }, 20000));
    EXPECT_EQ(eval("document.getElementsByTagName('br').length").toInt(), ChatView::KeptLines);
    const QString text = eval("document.body.innerText").toString();
    EXPECT_FALSE(text.contains(QStringLiteral("linha 699\n"))) << "the oldest are folded away";
    EXPECT_TRUE(text.contains(QStringLiteral("linha 700")));
    EXPECT_TRUE(text.contains(QStringLiteral("50%2 de %1 no fim"))) << "a line is text, whatever it holds";
    EXPECT_TRUE(eval("document.getElementById('tivaro-fold').textContent").toString().startsWith("(700 "));
    // The file keeps every line.
    std::ifstream kept(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_NE(bytes.find("\nlinha 0 "), std::string::npos);
}

TEST(ChatFileFormat, HeaderAndLinesAreExactlyAsOtherToolsReadThem) {
    const auto file = mediaCopy() / "HTMLChat" / "exact.html";
    ChatFile chat(file, "/m/GIF");
    chat.CreateHTMLChatFile();
    const auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(), "<HTML><head><META HTTP-EQUIV=\"Refresh\" content= \"1\"></head>\r\n"
                      "<body onload=\"window.scroll(0, document.body.scrollHeight)\">\r\n"
                      "<font face=\"Arial\" size =\"2\">\r\n");
    chat.UpdateHTMLChatFile(5, "< ana para TODOS>:hello");
    chat.UpdateHTMLChatFile(8, "a & b");
    EXPECT_TRUE(
        read().ends_with("&lt; ana para TODOS&gt;:hello <img src=\"file:///m/GIF/alegre.gif\"><br>\r\n"
                         "a &amp; b <br>\r\n"));
    chat.DestroyHTMLFile();
    EXPECT_FALSE(chat.UpdateHTMLChatFile(0, "closed")); // a write to a closed file fails
}

// ---- the banner and the help ------------------------------------------------------------------------------

//! Answers every request with one small page, as a web server would.
struct TinyWebServer {
    QTcpServer server;
    QByteArray page;
    explicit TinyWebServer(QByteArray html)
        : page(std::move(html)) {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->property("request").toByteArray() + s->readAll();
                    s->setProperty("request", request);
                    if (!request.contains("\r\n\r\n")) return;
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                             QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }
};

// Nobody looks at a hidden window, and an unfocused one is looked at less.
TEST(Window, AHiddenWindowDrawsNothingAndAnUnfocusedOneDrawsAtMostTwentyFramesASecond) {
    const std::filesystem::path program = mediaCopy() / "frames-program";
    std::filesystem::create_directories(program);
    world::Profile profile(program / "user.ini");
    MainWindow window(AppPaths::Beside(program, mediaCopy(), program / "ControlRegTV.ini"), profile);
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    scene::EngineOptions engine;
    engine.driver = scene::Driver::OpenGL;
    window.Start(engine);
    scene::TEnvironment& world = window.Core().Environment();
    world.AddRemoteUser("Bia", {}, {1, 0, 0}, "bela", "bela", "user"); // her idle animation plays on
    const auto framesOver = [&](int ms) {
        const long before = world.RenderedFrames();
        testing_support::spinFor(ms);
        return world.RenderedFrames() - before;
    };
    ASSERT_TRUE(spinUntil([&] { return world.RenderedFrames() > 10; }));

    window.hide();
    testing_support::spinFor(200);
    EXPECT_EQ(framesOver(1000), 0);
    const long hidden = world.RenderedFrames();
    window.show();
    EXPECT_TRUE(spinUntil([&] { return world.RenderedFrames() > hidden; }, 500)) << "a frame at once";

    QWidget other;
    other.resize(100, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(spinUntil([&] { return !window.isActiveWindow(); }));
    testing_support::spinFor(200);
    const long unfocused = framesOver(1000);
    EXPECT_GT(unfocused, 0);
    EXPECT_LE(unfocused, 25);
}

TEST(Window, TheWorldsPictureIsSavedAsAPngOfThePanelInThePicturesFolder) {
    const std::filesystem::path program = mediaCopy() / "picture-program", config = program / "config",
                                pictures = program / "\xC3\x81rea de Imagens da Ana";
    std::filesystem::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    world::Profile profile(program / "user.ini");
    MainWindow window(AppPaths::Beside(program, mediaCopy(), program / "ControlRegTV.ini"), profile);
    window.show();
    QCoreApplication::processEvents();
    scene::EngineOptions engine;
    engine.driver = scene::Driver::OpenGL;
    window.Start(engine);
    ASSERT_TRUE(spinUntil([&] { return window.Core().Environment().RenderedFrames() > 0; }));
    const std::filesystem::path first = window.SaveWorldPicture(), second = window.SaveWorldPicture();
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.parent_path(), pictures / "Tivaro");
    EXPECT_NE(first, second); // two in one second keep both
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(first.string()), "PNG"));
    EXPECT_EQ(saved.size(), window.centralWidget()->size());
    EXPECT_GT(testing_support::colourCount(saved), 8) << "the world, not a blank";
    // The status bar says where, within the window's width: the folder (cut in the middle when too long)
    // and the file's whole name.
    const QLabel* status = window.findChild<QLabel*>("stb_mensagem");
    EXPECT_TRUE(status->text().endsWith("/" + QString::fromStdString(second.filename().string())))
        << status->text().toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());
}

// A window that Qt makes again flashes off the screen, and anything that held its old native window (a
// test's input, the desktop's placement) loses it.
TEST(Window, TheShownWindowIsMadeOnceWhileItsBrowserViewsMakeTheirPages) {
    const std::filesystem::path program = mediaCopy() / "shown-program";
    std::filesystem::create_directories(program);
    world::Profile profile(program / "user.ini");
    MainWindow window(AppPaths::Beside(program, mediaCopy(), program / "ControlRegTV.ini"), profile);
    window.show();
    const WId shown = window.winId();
    window.findChild<ChatView*>("htmMessages")->setHtml(QStringLiteral("<p>oi</p>"));
    testing_support::spinFor(1500);
    EXPECT_EQ(window.winId(), shown);
}

//! The colours of a window as the X server shows it to other programs: the fewer of its own pixels and
//! of the screen where it stands, read over a connection of the test's own.
int coloursOnScreen(QWidget& w) {
    using namespace testing_support;
    return std::min(colourCount(readBackFromXServer(w.winId(), XReading::Window)),
                    colourCount(readBackFromXServer(w.winId(), XReading::Screen)));
}

//! Once a dialog other than those open now shows, waits for it to paint and hands it over; the window
//! under test goes on meanwhile (the render pump draws all along).
void whenShown(std::function<void(QDialog&)> then) {
    QWidgetList before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before << w;
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, before, then] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !dialog->isVisible() || before.contains(w)) continue;
            poll->deleteLater();
            poll->disconnect();
            QTimer::singleShot(800, dialog, [dialog, then] { then(*dialog); });
            return;
        }
    });
    poll->start(20);
}

void clickButton(QDialog& box, QMessageBox::StandardButton which) {
    if (auto* message = qobject_cast<QMessageBox*>(&box); message && message->button(which))
        message->button(which)->click();
    else
        box.reject();
}

TEST(Boxes, EveryBoxAndDialogTheWindowOpensPaintsOnTheScreen) {
    const std::filesystem::path program = mediaCopy() / "boxes-program";
    std::filesystem::create_directories(program);
    std::filesystem::remove(program / "user.ini");
    world::Profile profile(program / "user.ini");
    MainWindow window(AppPaths::Beside(program, mediaCopy(), program / "ControlRegTV.ini"), profile);
    window.show();
    QCoreApplication::processEvents();
    scene::EngineOptions engine;
    engine.driver = scene::Driver::OpenGL;
    window.Start(engine); // drawn by the render pump, as the program draws it
    std::map<QString, int> colours;
    const auto shoot = [&](const QString& name, QMessageBox::StandardButton close = QMessageBox::Ok) {
        whenShown([&colours, name, close](QDialog& box) {
            colours[name] = coloursOnScreen(box);
            clickButton(box, close);
        });
    };
    const auto run = [](const std::function<void()>& open) {
        bool done = false;
        QTimer::singleShot(0, [&] {
            open();
            done = true;
        });
        spinUntil([&] { return done; }, 20000);
    };

    // The window's own boxes wait for nobody: each is looked at before the next one opens.
    const auto shown = [&](const QString& name) {
        spinUntil([&] { return colours.count(name) > 0; }, 20000);
    };
    shoot("connection lost");
    run([&] { world::CoreInternals::Events(window.Core()).Avisar_conexao(world::Notice::Ended, false); });
    shown("connection lost");
    shoot("identity reply");
    run([&] {
        world::CoreInternals::Events(window.Core())
            .ShowMessageBox("Informações do usuário Bia", "Descrição: oi\nIdade: 30");
    });
    shown("identity reply");
    shoot("about");
    run([&] { window.findChild<TfSobre*>("fSobre")->exec(); });
    // The identity form, and over it its warning for an empty nickname.
    whenShown([&](QDialog& form) {
        colours["identity form"] = coloursOnScreen(form);
        shoot("identity warning");
        auto* identity = window.findChild<IdentityForm*>();
        identity->edtLogin->clear();
        identity->sbt_ok->click(); // the warning's own loop runs here
        form.reject();
    });
    run([&] { window.findChild<IdentityForm*>()->exec(); });
    // A link: the chooser, the confirmation, and the box that says a refused address was not opened.
    auto* chooser = window.findChild<TfrmHTML*>("frmHTML");
    chooser->PlayListHtml({{"Sobre", "javascript:alert(1)"}});
    chooser->LBhtml->setCurrentRow(0);
    testing_support::spinFor(800);
    colours["link chooser"] = coloursOnScreen(*chooser);
    whenShown([&](QDialog& confirm) {
        colours["link confirmation"] = coloursOnScreen(confirm);
        shoot("link refused");
        clickButton(confirm, QMessageBox::Ok);
    });
    run([&] { chooser->OpenSelected(); });
    shown("link refused");
    chooser->hide();

    for (const char* name : {"connection lost", "identity reply", "about", "identity form",
                             "identity warning", "link chooser", "link confirmation", "link refused"}) {
        ASSERT_TRUE(colours.count(name)) << name << " never showed";
        EXPECT_GT(colours[name], 8) << name << " is drawn in " << colours[name] << " colour(s)";
    }
}

TEST(Banner, TheSettingsWebPageShowsAndThePageCannotLeaveTheWeb) {
    TinyWebServer web("<html><head><title>Banner</title></head><body>an\xC3\xBAncio</body></html>");
    const std::filesystem::path program = mediaCopy() / "banner-program";
    std::filesystem::create_directories(program);
    std::ofstream(program / "ControlRegTV.ini", std::ios::binary)
        << "[ControlRegTV]\r\nhttp=" << web.url().toStdString() << "\r\nftp=\r\n";
    world::Profile profile(program / "user.ini");
    MainWindow window(AppPaths::Beside(program, mediaCopy(), program / "ControlRegTV.ini"), profile);
    window.show();
    window.Start(scene::EngineOptions{}, false); // the settings are read with the world list
    auto* banner = window.findChild<QWebEngineView*>("htmBanner");
    bool loaded = false;
    QObject::connect(banner, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    window.OpenHTMBanner();
    ASSERT_TRUE(spinUntil([&] { return loaded; }, 20000));
    EXPECT_EQ(banner->title(), QStringLiteral("Banner"));
    EXPECT_EQ(banner->size(), QSize(500, 155));
    EXPECT_EQ(banner->x(), BannerView::BannerLeft(window.findChild<QWidget*>("Panel1")->width(), 500));
    // The page's dialogs are refused without a box; the page goes on.
    EXPECT_EQ(eval(*banner, QStringLiteral("alert('a'); [confirm('c'), prompt('p', 'x')].join()")).toString(),
              QStringLiteral("false,"));
    testing_support::spinFor(300);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w != &window && w->isVisible() && qobject_cast<QDialog*>(w))
            << w->windowTitle().toStdString();
    eval(*banner, QStringLiteral("location.href = 'file:///etc/passwd'"));
    testing_support::spinFor(500);
    EXPECT_EQ(banner->url().scheme(), QStringLiteral("http"));
}

TEST(Help, ThePageShowsAndAddressesOutsideItGoToTheDesktop) {
    HelpWindow help(mediaCopy());
    std::vector<QUrl> opened;
    help.open = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    bool loaded = false;
    QObject::connect(&help, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    help.Open();
    ASSERT_TRUE(spinUntil([&] { return loaded; }, 20000));
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.title(), QStringLiteral("Ajuda do Tivaro"));
    EXPECT_TRUE(
        eval(help, QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Zod")));
    // Its toolbar pictures come from the media tree.
    EXPECT_TRUE(
        spinUntil([&] { return eval(help, QStringLiteral("document.images[0].naturalWidth")).toInt() > 0; }));
    eval(help, QStringLiteral("location.href = 'https://example.org/ajuda'"));
    ASSERT_TRUE(spinUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://example.org/ajuda")});
    eval(help, QStringLiteral("location.href = 'file:///etc/passwd'"));
    testing_support::spinFor(300);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(help.url(), help.Home());
}

} // namespace
} // namespace tivaro::ui
