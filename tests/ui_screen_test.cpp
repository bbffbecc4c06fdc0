// On a display (Xvfb in the test run): what the window will do while the render pump runs. Modal dialogs
// and web views run event loops of their own; frames must go on under them, and a shutdown from inside
// one must not wait for itself.
#include "loopback.h"
#include "media_copy.h"
#include "scene/environment.h"
#include "ui/chat_file.h"
#include "ui/chat_view.h"

#include <QDialog>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace tivaro::scene {
namespace {

using testing_support::mediaCopy;
using testing_support::spinUntil;

struct PumpRunning : testing::Test {
    Engine engine{EngineOptions{}};
    MediaDirs dirs = MediaDirs::under(mediaCopy());
    std::unique_ptr<TEnvironment> env =
        std::make_unique<TEnvironment>(engine, dirs, EnvironmentHost{}, (dirs.world / "World.wld").string(),
                                       (dirs.world / "bitmaps").string());

    void SetUp() override {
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
        view.Append(chat.LineFor(kind, text));
    }
    //! Runs a script in the page and waits for its value.
    QVariant eval(const QString& js) {
        std::optional<QVariant> result;
        view.page()->runJavaScript(js, QWebEngineScript::ApplicationWorld,
                                   [&](const QVariant& v) { result = v; });
        spinUntil([&] { return result.has_value(); }, 10000);
        return result.value_or(QVariant());
    }
    bool open() {
        bool loaded = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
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

TEST_F(Chat, ALongPageShowsItsEndAndFollowsNewLinesWithoutReloading) {
    for (int i = 0; i < 500; ++i)
        tty(0, "linha " + std::to_string(i)); // written before the page was even asked for
    ASSERT_TRUE(open());
    const QString atEnd =
        QStringLiteral("window.scrollY + window.innerHeight >= document.body.scrollHeight - 2");
    ASSERT_TRUE(spinUntil([&] { return eval("document.getElementsByTagName('br').length").toInt() == 500; }));
    ASSERT_TRUE(spinUntil([&] { return eval(atEnd).toBool(); }, 5000));
    EXPECT_GT(eval("window.scrollY").toInt(), 1000);
    eval("window.marker = 1; window.scrollTo(0, 0)"); // the reader went up; the marker dies with a reload
    tty(0, "linha nova");
    ASSERT_TRUE(spinUntil([&] { return eval(atEnd).toBool(); }, 5000));
    testing_support::spinFor(1500); // the page's own refresh would have come by now
    EXPECT_TRUE(eval("window.marker === 1").toBool());
    EXPECT_EQ(eval("document.getElementsByTagName('br').length").toInt(), 501);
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
    EXPECT_TRUE(read().ends_with("&lt; ana para TODOS&gt;:hello <img src=\"/m/GIF/alegre.gif\"><br>\r\n"
                                 "a &amp; b <br>\r\n"));
    chat.DestroyHTMLFile();
    EXPECT_FALSE(chat.UpdateHTMLChatFile(0, "closed")); // a write to a closed file fails
}

} // namespace
} // namespace tivaro::ui
