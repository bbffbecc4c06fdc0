// ui/: the splash window and the elements' popup menus, on the offscreen platform.
#include "common/text.h"
#include "loopback.h"
#include "media_copy.h"
#include "scene/environment.h"
#include "scene/virtual_element.h"
#include "ui/about_box.h"
#include "ui/announcer.h"
#include "ui/banner_view.h"
#include "ui/conversations_window.h"
#include "ui/desktop_notifications.h"
#include "ui/element_menu.h"
#include "ui/history_window.h"
#include "ui/identity_form.h"
#include "ui/link_opener.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/search_window.h"
#include "ui/splash_window.h"
#include "ui/url_chooser.h"
#include "world/chat_file.h"
#include "world/chat_history.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace tivaro::ui {
namespace {

using world::ChatFile;
using world::ChatHistory;

using namespace tivaro::scene;
using testing_support::mediaCopy;

// Loads a world with the splash window attached to the host and records every showing as title,
// size and caption state. The test expects exactly two showings in order: one while the
// environment is being built and one while it is destroyed at the end of the inner block.
TEST(Splash, ShowsWhileTheWorldLoadsAndWhileItCloses) {
    Engine engine{EngineOptions{}};
    const MediaDirs dirs = MediaDirs::under(mediaCopy());
    // Subclass that calls the base ShowSplash first, so that window() already exists when the
    // title, size and flags are read, and then appends one line per showing to shown.
    struct Watching : SplashWindow {
        using SplashWindow::SplashWindow;
        std::vector<std::string> shown;
        void ShowSplash(bool loading) override {
            SplashWindow::ShowSplash(loading);
            // A caption that shows the title, without the buttons that would close it.
            const Qt::WindowFlags flags = window()->windowFlags();
            // Titled means the title hint is set, the window is not frameless, and neither a close
            // button nor min/max buttons are set. If any of these fails, " untitled" is appended,
            // so the expected strings also check the window flags.
            const bool titled = (flags & Qt::WindowTitleHint) && !(flags & Qt::FramelessWindowHint) &&
                                !(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
            shown.push_back(window()->windowTitle().toStdString() + " " + std::to_string(window()->width()) +
                            "x" + std::to_string(window()->height()) + (titled ? "" : " untitled"));
        }
    } splash(nullptr, QString::fromStdString(dirs.jpg.string()));
    {
        // The environment lives in its own scope so that its destructor runs before the checks
        // below. The second, closing showing is expected to come from that destructor.
        EnvironmentHost host;
        host.splash = &splash;
        host.renderPump = false;
        TEnvironment env(engine, dirs, host, (dirs.world / "World.wld").string(),
                         (dirs.world / "bitmaps").string());
        // Once the constructor returns the world has loaded, and the splash is expected to have
        // released its window.
        EXPECT_EQ(splash.window(), nullptr); // hidden once loaded
        EXPECT_EQ(engine.engine_is_engine_empty(), 0);
    }
    // Both entries carry a title and 175x250, so with a caption that fails the rule each would end
    // in " untitled" and this comparison would fail.
    EXPECT_EQ(splash.shown,
              (std::vector<std::string>{"Tivaro - Carregando 175x250", "Tivaro - Saindo 175x250"}));
    EXPECT_EQ(splash.window(), nullptr);
}

//! An element with a menu and nothing else to show.
struct MenuOnly : TVirtualObject {
    using TVirtualObject::TVirtualObject;
    // Empty, so this element contributes only the menu items it is given.
    void ShowInfo() override {}
};

// FillElementMenu is expected to replace whatever the menu held with the element's own items. A
// command whose element has since been destroyed must not reach its callback.
TEST(ElementMenu, ShowsTheElementsItemsAndRunsNoCommandOfAnElementThatIsGone) {
    Engine engine{EngineOptions{}};
    QMenu menu;
    menu.addAction("from before");
    int clicked = 0;
    auto becker = std::make_unique<MenuOnly>(engine, "becker1", Vec3{}, Vec3{1, 0, 0}, 0);
    becker->AddMenuTitle("becker1");
    becker->AddMenuSeparator();
    becker->AddMenuCommand("&Esvaziar", [&] { ++clicked; });
    // The menu already holds one action, yet only three are expected afterwards, so filling clears
    // the menu before adding the title, the separator and the command.
    FillElementMenu(menu, *becker);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "becker1");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "&Esvaziar");
    // The command's object name matches its position among the actions: title at 0, separator at
    // 1, command at 2, giving "n2".
    EXPECT_EQ(actions[2]->objectName(), "n2");
    actions[2]->trigger();
    EXPECT_EQ(clicked, 1);
    // The user leaves while the menu is open: choosing the command does nothing.
    becker.reset();
    actions[2]->trigger();
    EXPECT_EQ(clicked, 1);
}

// ---- the identity form ----------------------------------------------------------------------------------

namespace fs = std::filesystem;

//! A folder of avatar pictures and a user.ini, per test.
struct Identity : testing::Test {
    // The process id in the folder name keeps concurrent test processes from sharing or deleting
    // each other's files.
    fs::path root = fs::temp_directory_path() / ("tivaro-identity-" + std::to_string(::getpid()));
    fs::path avatars = root / "Avatar", ini = root / "user.ini";
    std::vector<QString> warnings;

    // Wipes anything an earlier run left behind and recreates only the Avatar folder. user.ini
    // therefore does not exist until a test stores one.
    Identity() {
        fs::remove_all(root);
        fs::create_directories(avatars);
    }
    ~Identity() override { fs::remove_all(root); }
    // Writes a 64x96 BMP. When readable is false it writes a text file under the same name, so the
    // form finds a matching file it cannot decode.
    void picture(const std::string& file, bool readable = true) {
        QImage image(64, 96, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (readable)
            image.save(QString::fromStdString((avatars / file).string()), "BMP");
        else
            std::ofstream(avatars / file) << "not a picture";
    }
    // Binary mode keeps the "\r\n" sequences byte for byte, so storedIni can be compared with
    // exact expected text.
    void storeIni(const std::string& text) { std::ofstream(ini, std::ios::binary) << text; }
    std::string storedIni() const {
        std::ifstream in(ini, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::unique_ptr<world::Profile> profile;
    //! The form over the profile as user.ini holds it now.
    std::unique_ptr<IdentityForm> form() {
        // Each call builds a fresh profile from user.ini as it is on disk now, so a second form
        // sees what the first one saved.
        profile = std::make_unique<world::Profile>(ini);
        auto f = std::make_unique<IdentityForm>(avatars, *profile);
        // Warnings are collected instead of shown, and each one is kept in order so a test can
        // count and compare them.
        f->warn = [this](const QString& text) { warnings.push_back(text); };
        return f;
    }
};

// Counts whole years only. Born 1990-03-10, the age is 33 on 2024-03-09 and 34 on 2024-03-10. A 29
// February birthday has not yet arrived on 28 February 2024, so the result is 23, not 24.
TEST(IdentityAge, FullYearsTurnOnTheBirthday) {
    const QDate birth(1990, 3, 10);
    EXPECT_EQ(IdentityForm::AgeOn(birth, QDate(2024, 3, 9)), 33);
    EXPECT_EQ(IdentityForm::AgeOn(birth, QDate(2024, 3, 10)), 34);
    EXPECT_EQ(IdentityForm::AgeOn(birth, QDate(2024, 2, 28)), 33);
    EXPECT_EQ(IdentityForm::AgeOn(QDate(2000, 2, 29), QDate(2024, 2, 28)), 23);
}

// Only files named "...-t2.bmp" are expected in the list: caio.bmp is left out, so four files give
// three entries. They are sorted by file name, and each shows the text before the first dash
// ("ana" from "ana-maria-t2.bmp") while the item data keeps the full file name.
TEST_F(Identity, PicturesAreListedByNameAndTheAvatarIsTheTextBeforeTheFirstDash) {
    picture("joao-t2.bmp");
    picture("ana-maria-t2.bmp");
    picture("quebrado-t2.bmp", false); // unreadable: listed without a picture
    picture("caio.bmp");               // not an avatar picture
    auto f = form();
    ASSERT_EQ(f->cbxAvatar->count(), 3);
    EXPECT_EQ(f->cbxAvatar->itemText(0), "ana") << "listed, and read, by the avatar's name";
    EXPECT_EQ(f->cbxAvatar->itemData(0).toString(), "ana-maria-t2.bmp");
    // With no stored avatar the first entry is selected, and edtSelectedAvatar follows the combo
    // box's current index.
    EXPECT_EQ(f->edtSelectedAvatar->text(), "ana");
    f->cbxAvatar->setCurrentIndex(1);
    EXPECT_EQ(f->edtSelectedAvatar->text(), "joao");
    // The unreadable file is still listed and selectable, but its decoration is a null pixmap.
    EXPECT_TRUE(f->cbxAvatar->itemData(2, Qt::DecorationRole).value<QPixmap>().isNull());
    f->cbxAvatar->setCurrentIndex(2);
    EXPECT_EQ(f->edtSelectedAvatar->text(), "quebrado");
}

// Confirming is expected to append [userinfo] with seven keys in a fixed order, and [tivaro] with
// the avatar, after the existing comment line and [outra] section. Those existing lines are kept
// unchanged, with CRLF line ends throughout.
TEST_F(Identity, ConfirmingWritesTheSevenKeysInOrderAndKeepsTheRestOfTheFile) {
    picture("bela-t2.bmp");
    storeIni("; minhas coisas\r\n[outra]\r\nx=1\r\n");
    auto f = form();
    f->LoadIdentity();
    QTest::keyClicks(f->edtLogin, "Ana Paula");
    f->cmbSex->setCurrentIndex(1);
    f->dtp_aniv->setDate(QDate(1990, 3, 10));
    // Text typed into the editable country box that matches no entry is stored as Pais=-1.
    f->cmbCountry->setEditText("Portugal"); // typed: not an entry of the list
    f->edtPlace->setText("Recife");
    f->edtDescription->setText(QString::fromUtf8("gosto de xadrez; e de café"));
    // Pressing Return inside a line edit accepts the whole dialog, and accepting is what writes
    // the file.
    QTest::keyClick(f->edtDescription, Qt::Key_Return); // Enter in any field confirms
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(profile->Identity().nickname, "Ana Paula");
    EXPECT_EQ(profile->Identity().avatar, "bela");
    // Idade is computed against today's date, so the expected value is built with AgeOn and the
    // current date rather than written as a fixed number.
    const std::string age = std::to_string(IdentityForm::AgeOn(QDate(1990, 3, 10), QDate::currentDate()));
    // Aniv is written as dd/MM/yyyy. The é in the description appears as the single byte \xE9, not
    // as two UTF-8 bytes, and the semicolon inside Obs is kept as part of the value.
    EXPECT_EQ(storedIni(),
              "; minhas coisas\r\n[outra]\r\nx=1\r\n[userinfo]\r\nApelido=Ana Paula\r\nSexo=1\r\n"
              "Aniv=10/03/1990\r\nIdade=" +
                  age +
                  "\r\nPais=-1\r\nLocal=Recife\r\nObs=gosto de xadrez; e de caf\xE9\r\n"
                  "[tivaro]\r\npersonagem=bela\r\n");

    // The next showing: the typed country is not an entry, so it comes back empty.
    auto again = form();
    // The second form reads the file just written. Because Pais is -1, no country entry is
    // selected and the country text comes back empty.
    again->LoadIdentity();
    EXPECT_EQ(again->edtLogin->text(), "Ana Paula");
    EXPECT_EQ(again->cmbSex->currentText(), "Feminino");
    EXPECT_EQ(again->cmbCountry->currentText(), "");
    EXPECT_EQ(again->edtDescription->text(), QString::fromUtf8("gosto de xadrez; e de café"));
}

// On loading, the stored Idade is shown as it is even when the birth date would give another age;
// only a change of the date recomputes it. An unparsable Sexo leaves no selection, Pais=7 also
// ends with no selection, and keys after a bad value still load.
TEST_F(Identity, LoadingSetsTheStoredAgeAfterTheBirthDateAndMalformedValuesFallBack) {
    storeIni("[userinfo]\r\nApelido=Bia\r\nSexo=abc\r\nAniv=10/03/1990\r\nIdade=99\r\nPais=7\r\n"
             "Local=Olinda\r\nObs=oi\r\n");
    auto f = form();
    f->LoadIdentity();
    EXPECT_EQ(f->edtAge->text(), "99"); // stale, but what was stored
    EXPECT_EQ(f->cmbSex->currentIndex(), -1);
    EXPECT_EQ(f->cmbCountry->currentIndex(), -1);
    EXPECT_EQ(f->edtPlace->text(), "Olinda"); // fields after a bad one still load
    f->dtp_aniv->setDate(QDate(1990, 3, 11));
    EXPECT_NE(f->edtAge->text(), "99"); // a change of the date recomputes it

    // "32/13/x" is not a valid date, so the date field falls back to 1986-01-01. Obs, which
    // follows it, still loads.
    storeIni("[userinfo]\r\nAniv=32/13/x\r\nObs=ainda\r\n"); // read at the next start
    f = form();
    f->LoadIdentity();
    EXPECT_EQ(f->dtp_aniv->date(), QDate(1986, 1, 1));
    EXPECT_EQ(f->edtDescription->text(), "ainda");
}

// The nickname field accepts 18 characters, so typing 19 keys leaves the first 18. Empty,
// blank-only, colon-containing and tab-containing nicknames each produce exactly one warning with
// the fixed text.
TEST_F(Identity, NicknamesAreLimitedAndHostileOnesRefused) {
    auto f = form();
    QTest::keyClicks(f->edtLogin, "abcdefghijklmnopqrs"); // 19 characters
    EXPECT_EQ(f->edtLogin->text(), "abcdefghijklmnopqr");
    for (const QString& nick : {QString(""), QString("   "), QString("ana:user"), QString("a\tb")}) {
        warnings.clear();
        f->edtLogin->setText(nick);
        f->sbt_ok->click();
        ASSERT_EQ(warnings.size(), 1u) << nick.toStdString();
        EXPECT_EQ(warnings[0], QString::fromUtf8("Informações não preenchidas corretamente!"));
    }
    // Every refused confirmation stops before anything is written, so user.ini is never created.
    EXPECT_FALSE(fs::exists(ini)); // nothing stored
    // No pictures at all: the avatar name is empty, and confirming still works.
    f->edtLogin->setText("Caio");
    f->sbt_ok->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(profile->Identity().avatar, "");
}

TEST_F(Identity, TheKeyboardStartsOnTheNicknameGoesDownTheFormAndTheLastAvatarIsOfferedAgain) {
    picture("ana-t2.bmp");
    picture("bela-t2.bmp");
    picture("caio-t2.bmp");
    storeIni("[tivaro]\r\npersonagem=caio\r\n");
    auto f = form();
    QStringList stops;
    // A zero-delay timer runs the keystrokes inside exec()'s event loop, where the dialog is shown
    // and focus is live. The lambda ends with reject so that exec returns.
    QTimer::singleShot(0, f.get(), [&] {
        // A field inside a box (the date's, an editable box's) stands for its box.
        const auto stop = [&] {
            // Climbs from the focused widget to the nearest ancestor that has an object name, so
            // the inner editors of the date edit and of editable combo boxes report their owner's
            // name.
            QWidget* w = f->focusWidget();
            while (w && w->objectName().isEmpty())
                w = w->parentWidget();
            return w ? w->objectName() : QString();
        };
        stops << stop();
        // Consecutive repeats are dropped, so the three Tabs spent inside the date edit count as
        // one stop. Twelve Tabs give ten distinct fields plus the return to edtLogin.
        for (int i = 0; i < 12; ++i) { // the date's day, month and year take a Tab each, as in any date
            QTest::keyClick(f->focusWidget(), Qt::Key_Tab);
            if (stop() != stops.last()) stops << stop();
        }
        f->reject();
    });
    f->exec();
    EXPECT_EQ(
        stops.join(' ').toStdString(),
        "edtLogin cmbSex dtp_aniv edtAge cmbCountry edtPlace edtDescription sbt_ok sbt_cancel cbxAvatar "
        "edtLogin"); // and round again
    // personagem=caio in the stored file preselects that avatar, even though it is not the first
    // in the list.
    EXPECT_EQ(f->edtSelectedAvatar->text(), "caio");
}

TEST_F(Identity, EscapeInAnyFieldClosesTheFormAndChangesNothing) {
    const std::string stored = "[userinfo]\r\nApelido=Ana\r\nSexo=1\r\nAniv=10/03/1990\r\nIdade=30\r\n"
                               "Pais=0\r\nLocal=Recife\r\nObs=oi\r\n";
    storeIni(stored);
    picture("ana-t2.bmp");
    picture("bela-t2.bmp");
    auto f = form();
    // Both combo boxes must be editable so that their inner line edits exist; otherwise the fields
    // array below would hold null pointers.
    ASSERT_TRUE(f->cmbSex->lineEdit() && f->cmbCountry->lineEdit());
    QWidget* const fields[] = {f->edtLogin, f->edtAge,    f->edtPlace,           f->edtDescription,
                               f->dtp_aniv, f->cbxAvatar, f->cmbSex->lineEdit(), f->cmbCountry->lineEdit()};
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->metaObject()->className());
        // Each pass reloads the stored identity and shows the form again, because the previous
        // Escape hid it. setResult(-1) ensures a Rejected result can only come from this pass's
        // key.
        f->LoadIdentity();
        f->show();
        f->setResult(-1); // not yet finished
        f->edtLogin->setText("Davi");
        f->edtPlace->setText("Olinda");
        f->cmbSex->setCurrentIndex(0);
        f->cbxAvatar->setCurrentIndex(1);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(f->result(), QDialog::Rejected); // the key itself closed it
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(profile->Identity().nickname, "Ana");
        EXPECT_EQ(storedIni(), stored);
    }
}

// A folder sitting where user.ini should be makes the write fail whatever the permissions. The
// dialog still accepts and the profile keeps the nickname in memory, while one warning naming the
// file's path is raised.
TEST_F(Identity, AnIdentityThatCannotBeSavedHoldsForThisRunAndTheUserIsTold) {
    fs::create_directories(ini); // a folder where the file should be: not even root can write it
    auto f = form();
    f->edtLogin->setText("Caio");
    f->sbt_ok->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(profile->Identity().nickname, "Caio") << "for this run";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains(QString::fromStdString(ini.string())));
    fs::remove_all(ini);
}

// ---- links ---------------------------------------------------------------------------------------------

TEST(Links, OnlyWebFtpAndMailAddressesMayBeOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"http://tivaro.example.org/praca", true},
        {"HTTPS://Example.org", true},
        {"ftp://127.0.0.1/servers.dat", true},
        {"mailto:ana@example.org", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"start calc.exe & del *.*", false},
        {"`rm -rf ~`", false},
        {"http:///sem-host", false},
        {"data:text/html,<script>x</script>", false},
        {"mailto:", false},
        {"", false},
        {"www.example.com.br", true}, // written as people write it: a web address
        {" WWW.Example.org/mapa ", true},
        {"wwwexample.com", false},
    };
    for (const auto& [address, openable] : cases) {
        std::vector<QUrl> opened;
        // The opener records each call and reports success, so the returned result reflects only
        // OpenLink's own decision.
        EXPECT_EQ(OpenLink(QString::fromLatin1(address),
                           [&](const QUrl& u) {
                               opened.push_back(u);
                               return true;
                           }),
                  openable ? LinkResult::Opened : LinkResult::Refused)
            << address;
        // An openable address reaches the opener exactly once, and a refused one never reaches it.
        EXPECT_EQ(opened.size(), openable ? 1u : 0u) << address;
    }
}

// Replaces the dialog's confirm, open and tell callbacks with recorders. yes sets the answer to
// every confirmation, and program sets what every open returns.
struct Chooser : testing::Test {
    TfrmHTML dialog;
    std::vector<QString> asked;
    std::vector<QUrl> opened;
    bool yes = true;
    bool program = true; // whether the desktop has a program for the address
    Chooser() {
        dialog.confirm = [this](const QString& text) {
            asked.push_back(text);
            return yes;
        };
        dialog.open = [this](const QUrl& url) {
            opened.push_back(url);
            return program;
        };
        dialog.tell = [this](const QString& text) { told.push_back(text); };
    }
    // Declared after the constructor, but like every member it is constructed before the
    // constructor body installs the tell callback.
    std::vector<QString> told;
    // Selects a row and presses OK, the same path a user takes.
    void pick(int row) {
        dialog.LBhtml->setCurrentRow(row);
        dialog.btnOk->click();
    }
};

// The dialog has a fixed title and size and is not modal. PlayListHtml fills the list with the
// titles and shows the dialog.
TEST_F(Chooser, TitlesAreListedAndTheChosenAddressOpensAfterConfirmation) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Abrir qual URL?"));
    EXPECT_EQ(dialog.size(), QSize(363, 134));
    EXPECT_FALSE(dialog.isModal());
    dialog.PlayListHtml(
        {{QString::fromUtf8("Praça"), "http://um.example/"}, {"Festa", "https://dois.example/festa"}});
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(dialog.LBhtml->count(), 2);
    EXPECT_EQ(dialog.LBhtml->item(0)->text(), QString::fromUtf8("Praça"));
    pick(1);
    ASSERT_EQ(asked.size(), 1u);
    // The question names the chosen title and address on separate lines, and the address opens
    // only after a yes.
    EXPECT_EQ(asked[0], QStringLiteral("Abrir a URL : \nFesta\nhttps://dois.example/festa ?"));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://dois.example/festa")});
    // After an address opens, the dialog stays visible so more links can be chosen.
    EXPECT_TRUE(dialog.isVisible()); // open for further links

    yes = false; // cancelling the confirmation opens nothing
    pick(0);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());

    // Cancel only hides the dialog; the list keeps its two rows for the next showing.
    dialog.btnCancel->click(); // hidden, its list kept
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.LBhtml->count(), 2);
}

TEST_F(Chooser, AnOddLastItemNoSelectionAndHostileAddressesOpenNothing) {
    dialog.PlayListHtml({{"a", "http://a.example/"}, {"b", "http://b.example/"}});
    EXPECT_EQ(dialog.LBhtml->count(), 2);
    dialog.LBhtml->clearSelection();
    dialog.LBhtml->setCurrentRow(-1);
    dialog.btnOk->click(); // nothing selected: nothing asked, nothing opened
    EXPECT_TRUE(asked.empty());
    // A second PlayListHtml replaces the earlier rows instead of adding to them, so rows 0 to 2
    // are the three new addresses.
    dialog.PlayListHtml(
        {{"js", "javascript:alert(1)"}, {"arquivo", "file:///etc/passwd"}, {"shell", "start calc & del *"}});
    for (int row = 0; row < 3; ++row)
        pick(row);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(told.size(), 3u); // each refusal the user confirmed is said
    EXPECT_TRUE(told[1].contains("file:///etc/passwd"));
    dialog.PlayListHtml({{"site", "www.example.com.br"}});
    pick(0);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("http://www.example.com.br")});
    // A successful open tells the user nothing, so told stays at three.
    EXPECT_EQ(told.size(), 3u);
}

// The question shows each address in its encoded form. A host in ASCII-compatible form has its
// Unicode form added in parentheses, while a host written in Unicode appears only encoded. A
// right-to-left override is percent-encoded, and a 4,000-character path is shortened around "
// [...] " so that no 1,000-character run survives.
TEST_F(Chooser, TheQuestionShowsTheAddressAsItWillBeOpenedNothingInItPassingForSomethingElse) {
    struct Case {
        QString address;
        QString shown;  // in the question
        QString hidden; // never in it as such
    };
    const QString cyrillic = QString::fromUtf8("аррӏе"); // looks like a well-known Latin name
    const QChar rlo(0x202E);                             // turns "fdp.exe" around into "exe.pdf"
    const Case cases[] = {
        {"http://xn--80ak6aa92e.com/login", "http://xn--80ak6aa92e.com/login (" + cyrillic + ".com)", {}},
        {"http://" + cyrillic + ".com/login", "http://xn--80ak6aa92e.com/login", "http://" + cyrillic},
        {"www.xn--pypal-4ve.com", "http://www.xn--pypal-4ve.com", {}},
        {"http://example.org/" + QString(rlo) + "fdp.exe", "http://example.org/%E2%80%AEfdp.exe",
         QString(rlo)},
        {"http://example.org/" + QString(4000, QLatin1Char('a')), " [...] ", QString(1000, QLatin1Char('a'))},
    };
    for (const Case& c : cases) {
        asked.clear();
        // Calls AskAndOpen directly with an empty title, bypassing the list.
        dialog.AskAndOpen({}, c.address);
        ASSERT_EQ(asked.size(), 1u) << c.address.left(80).toStdString();
        EXPECT_TRUE(asked[0].contains(c.shown)) << asked[0].left(400).toStdString();
        if (!c.hidden.isEmpty())
            EXPECT_FALSE(asked[0].contains(c.hidden)) << asked[0].left(400).toStdString();
    }
    // A refused address is named with its hidden characters shown; one no program takes is said.
    dialog.AskAndOpen({}, "javascript:alert(1)//" + QString(rlo) + "fdp.exe");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains("<U+202E>fdp.exe")) << told[0].toStdString();
    program = false;
    dialog.AskAndOpen({}, QStringLiteral("https://example.org/"));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[1].contains(QStringLiteral("Nenhum programa"))) << told[1].toStdString();
}

// ShowPlainBox returns before the box is closed. The box is then found among the top-level widgets
// by its exact text, which shows the markup was stored unchanged. With plain-text format the large
// image tag is not laid out, so the box stays under 1000x600.
TEST(PlainBox, ShowsMarkupAsWrittenWithinTheScreenAndWaitsForNobody) {
    const QString hostile = QStringLiteral("<img width=3000 height=2000><font size=7>AVISO</font>");
    ShowPlainBox(nullptr, QMessageBox::Information, QStringLiteral("Informações"),
                 hostile); // returns at once
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->text() == hostile) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_LT(box->width(), 1000);
    EXPECT_LT(box->height(), 600);
    box->close(); // and freed
}

// The clock is the local now, so the test steps time by hand between scenarios. Markup in a body
// is escaped, a body is cut to LongestBody, and a flood is limited to MostInWindow notifications
// followed by one summary per SumUp.
TEST(Notifications, AreShownAsWrittenCutAndBoundedWithTheRestSummedUp) {
    std::vector<std::pair<QString, QString>> shown;
    qint64 now = 0;
    DesktopNotifications notes([&](const QString& t, const QString& b) { shown.emplace_back(t, b); },
                               [&] { return now; });
    // Markup is escaped; a megabyte word is cut.
    notes.Message("Bia", "a < b & c > d <b>AVISO</b>");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, "a &lt; b &amp; c &gt; d &lt;b&gt;AVISO&lt;/b&gt;");
    // Moves time past the sender gap so the next message is not held back as too soon.
    now += DesktopNotifications::SenderGap;
    notes.Message("Caio", QString(1 << 20, QLatin1Char('x')));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].second.size(), DesktopNotifications::LongestBody);
    // A flood: 1,000 private lines from 12 people in a few seconds give a handful, then one summary.
    shown.clear();
    // Each scenario starts a full window later, so no earlier notifications count against it.
    now += DesktopNotifications::Window;
    for (int i = 0; i < 1000; ++i) {
        // 1,000 messages from 12 senders, 5 ms apart, all fall in one window. Only MostInWindow
        // are shown, and the summary counts the rest and the 12 distinct senders.
        notes.Message(QStringLiteral("p%1").arg(i % 12), QStringLiteral("linha %1").arg(i));
        now += 5;
    }
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(DesktopNotifications::MostInWindow));
    notes.SumUp();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(DesktopNotifications::MostInWindow) + 1);
    EXPECT_EQ(shown.back().second,
              QStringLiteral("%1 mensagens de 12 pessoas").arg(1000 - DesktopNotifications::MostInWindow));
    // The held count was cleared by the first SumUp, so a second one shows nothing.
    notes.SumUp(); // nothing more held
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(DesktopNotifications::MostInWindow) + 1);
    // One person talking on: one notification a gap, the rest summed up under their name.
    shown.clear();
    now += DesktopNotifications::Window;
    // Three messages from one sender at the same instant: the first is shown and the other two are
    // held. SumUp reports them under the title "Tivaro" with the sender's name.
    for (int i = 0; i < 3; ++i)
        notes.Message("Bia", "oi");
    notes.SumUp();
    EXPECT_EQ(shown,
              (std::vector<std::pair<QString, QString>>{{"Bia", "oi"}, {"Tivaro", "2 mensagens de Bia"}}));
    // A contact who comes and goes again and again: one arrival and one departure a half minute.
    shown.clear();
    now += DesktopNotifications::Window;
    // Ten arrivals and departures one second apart give only the first arrival and the first
    // departure. After PresenceGap has passed, another arrival is shown again.
    for (int i = 0; i < 10; ++i) {
        notes.Presence("Caio", true, "Caio entrou no mundo.");
        notes.Presence("Caio", false, "Caio saiu do mundo.");
        now += 1000;
    }
    EXPECT_EQ(shown.size(), 2u);
    now += DesktopNotifications::PresenceGap;
    notes.Presence("CAIO", true, "CAIO entrou no mundo.");
    EXPECT_EQ(shown.size(), 3u);
}

// What the screen reader is told: a notification, shown again for each announcement and named by what it
// says (the events themselves are heard over AT-SPI in tests/a11y).
TEST(Announcer, LinesComingTogetherAreSaidTogetherAsANotificationAndAFloodIsSummedUp) {
    // The announcer is a child of a shown window and reports the accessible role Notification.
    QWidget window;
    auto* announcer = new Announcer(&window);
    window.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::Notification);
    int shown = 0;
    // Counts Show events on the announcer, one per announcement. Returning false lets the events
    // go on to the widget.
    struct Counter : QObject {
        int& n;
        explicit Counter(int& count)
            : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Show;
            return false;
        }
    } counter(shown);
    announcer->installEventFilter(&counter);
    // Two lines said together are not shown at once. After the gather wait they are joined with an
    // em dash, whitespace runs and the newline become single spaces, and the markup stays as
    // literal text.
    announcer->Say("Bia: oi");
    announcer->Say(QString::fromUtf8("Caio, só para você:  <b>tudo\nbem?</b>"));
    EXPECT_EQ(shown, 0) << "lines coming together wait for each other";
    ASSERT_TRUE(testing_support::spinUntil([&] { return shown > 0; }));
    EXPECT_EQ(announcer->Said(), QString::fromUtf8("Bia: oi \u2014 Caio, só para você: <b>tudo bem?</b>"));
    shown = 0;
    // A hundred long lines in a row give a single showing. The text is kept within LongestText and
    // ends with the tail of the last line said.
    for (int i = 0; i < 100; ++i)
        announcer->Say(QStringLiteral("linha %1 ").arg(i) + QString(1000, QLatin1Char('x')));
    ASSERT_TRUE(testing_support::spinUntil([&] { return shown > 0; }));
    testing_support::spinFor(2 * Announcer::Gather);
    EXPECT_EQ(shown, 1) << "a flood is said once";
    EXPECT_LE(announcer->Said().size(), Announcer::LongestText);
    EXPECT_TRUE(announcer->Said().endsWith(QString(10, QLatin1Char('x'))));

    // People coming and going: a few by name, a crowd summed up, never a queue of names.
    shown = 0;
    // The U+202E after the name is dropped from what is said, and arrivals and departures are
    // joined with "; ".
    announcer->Presence(QStringLiteral("Bia\u202E"), true);
    announcer->Presence(QStringLiteral("Caio"), false);
    ASSERT_TRUE(testing_support::spinUntil([&] { return shown > 0; }));
    EXPECT_EQ(announcer->Said(), QStringLiteral("Bia chegou; Caio saiu"));
    shown = 0;
    // Thirty-seven arrivals are summed up as a count rather than named, and the chat line said
    // with them follows after an em dash, all in one showing.
    for (int i = 0; i < 37; ++i)
        announcer->Presence(QStringLiteral("p%1").arg(i), true);
    announcer->Say(QStringLiteral("Dora: oi"));
    ASSERT_TRUE(testing_support::spinUntil([&] { return shown > 0; }));
    testing_support::spinFor(2 * Announcer::Gather);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(announcer->Said(), QStringLiteral("37 pessoas chegaram \u2014 Dora: oi"));
}

// The about box loads its logo from the media copy and has a fixed title, size and layout.
// Activating the site label's link passes ProjectPage to the open callback.
TEST(About, ShowsTheLogoVersionAndThePageWhichOpensThroughTheDesktop) {
    TfSobre about(mediaCopy());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Sobre o Tivaro"));
    EXPECT_EQ(about.size(), QSize(322, 275));
    EXPECT_FALSE(about.imgLogo->pixmap().isNull());
    EXPECT_EQ(about.lblVersion->text(), QString::fromUtf8("Versão 1.0"));
    EXPECT_EQ(about.imgLogo->geometry(), QRect(31, 16, 264, 115));
    EXPECT_EQ(about.sbt_ok->geometry(), QRect(232, 232, 73, 33));
    std::vector<QUrl> opened;
    about.open = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // Emitting linkActivated directly stands in for a click on the label's link.
    emit about.lblSite->linkActivated(QString::fromLatin1(TfSobre::ProjectPage));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(TfSobre::ProjectPage)});
}

TEST(Banner, TheBrowserIsCentredWithHalvesToTheEvenNeighbour) {
    // The cases fit half of (panel - 500), rounded to the even neighbour, plus 4. For 469: -31/2 =
    // -15.5 rounds to -16, and -16 + 4 = -12. For 471: -14.5 rounds to -14, giving -10. For 900:
    // 200 + 4 = 204.
    const std::pair<int, int> cases[] = {{468, -12}, {469, -12}, {471, -10}, {500, 4}, {900, 204}};
    for (const auto& [panel, left] : cases)
        EXPECT_EQ(BannerView::BannerLeft(panel, 500), left) << panel;
}

// ---- the chat's history and the alerts
// ----------------------------------------------------------------------

TEST(History, APageWithChatIsKeptByTimeAndWorldAndTheOldestGoPastTheLimit) {
    const std::filesystem::path dir = mediaCopy() / "history-test";
    std::filesystem::remove_all(dir);
    ChatFile chat(dir / "chat.html", dir);
    // A history kept to three pages, in a folder that is cleared first so that earlier runs leave
    // no pages behind.
    ChatHistory history(dir / "history", 3);
    const QDateTime t0(QDate(2026, 12, 12), QTime(20, 0));
    // A page with its header alone is not worth keeping.
    chat.CreateHTMLChatFile();
    chat.DestroyHTMLFile();
    // A page holding only its header is not kept: Keep returns an empty path and the chat file is
    // removed anyway.
    EXPECT_TRUE(history.Keep(chat.Path(), QStringLiteral("Praça"), t0).empty());
    EXPECT_FALSE(std::filesystem::exists(chat.Path()));
    for (int i = 0; i < 5; ++i) {
        chat.CreateHTMLChatFile();
        chat.UpdateHTMLChatFile(0, "linha " + std::to_string(i));
        chat.DestroyHTMLFile();
        // The fifth page's world name contains "../" and a slash. It is kept in the same folder,
        // named "Outro mundo".
        const auto kept =
            history.Keep(chat.Path(), i == 4 ? QStringLiteral("../Outro/mundo") : QStringLiteral("Praça"),
                         t0.addSecs(60 * i));
        ASSERT_FALSE(kept.empty()) << i;
        EXPECT_EQ(kept.parent_path(), dir / "history"); // a world's name never leaves the folder
    }
    const auto pages = history.Pages();
    // Five pages were kept and the limit is three, so the two oldest are gone. Pages lists the
    // newest first.
    ASSERT_EQ(pages.size(), 3u); // the limit
    std::size_t timeFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "history"))
        timeFiles += entry.path().extension() == ".horas";
    // Each kept page has a matching ".horas" file holding its line times, and that file is removed
    // along with its page.
    EXPECT_EQ(timeFiles, 3u) << "each kept page keeps its times, and they go with it";
    EXPECT_EQ(ChatFile::ReadTimes(pages[0], 10).size(), 1u);
    // Kept pages are named by their time down to milliseconds, followed by the world name. The
    // newest, kept at 20:04, comes first.
    EXPECT_EQ(pages[0].filename().string(), "2026-12-12_20-04-00-000 Outro mundo.html");
    EXPECT_EQ(pages[2].filename().string(), "2026-12-12_20-02-00-000 Praça.html");
    std::ifstream newest(pages[0]);
    const std::string text((std::istreambuf_iterator<char>(newest)), {});
    EXPECT_NE(text.find("linha 4"), std::string::npos);

    // The window lists the conversation under way first (all of it: the chat view keeps only its latest
    // lines), then the kept ones, newest first.
    HistoryWindow window(history, chat.Path());
    // With the chat file gone, only the three kept pages are listed.
    window.Open();
    EXPECT_EQ(window.lstPages->count(), 3);
    chat.CreateHTMLChatFile();
    // Once the chat file exists again, it is listed first as the current conversation, with its
    // path in the item's UserRole.
    window.Open();
    ASSERT_EQ(window.lstPages->count(), 4);
    EXPECT_EQ(window.lstPages->item(0)->text(), QStringLiteral("Conversa atual"));
    EXPECT_EQ(window.lstPages->item(0)->data(Qt::UserRole).toString().toStdString(), chat.Path().string());
    EXPECT_TRUE(window.lstPages->item(1)->text().endsWith(QStringLiteral("Outro mundo")));
    window.close();
    chat.DestroyHTMLFile();
    std::filesystem::remove_all(dir);
}

TEST(History, APageOfAnySizeIsShownAsItsLatestLinesWithTheirTimesAndThePagesStayWithinTheirSize) {
    namespace fs = std::filesystem;
    const fs::path dir = mediaCopy() / "history-tail-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A page as an old flood left it: 5,000 lines, every tenth of 100 KiB, each with its time.
    const fs::path page = dir / "grande.html";
    {
        ChatFile chat(dir / "modelo.html", dir);
        // The page is written by hand so that it can hold 5,000 lines. LineFor formats each line
        // as the chat would, and the times file gets one HH:mm:ss per line, in step with the
        // lines.
        std::ofstream out(page, std::ios::binary), times(ChatFile::TimesOf(page), std::ios::binary);
        out << "<HTML><head></head>\r\n<body>\r\n<font>\r\n";
        for (int i = 0; i < 5000; ++i) {
            const std::string text = i % 10 == 0 ? std::string(100 << 10, 'x') : "linha " + std::to_string(i);
            // Every tenth line is 100 KiB long. The appended " & fim" checks that the text is
            // escaped to "&amp;".
            out << chat.LineFor(0, text + " & fim") << "\r\n";
            times << QTime(0, 0).addSecs(i).toString("HH:mm:ss").toStdString() << "\n";
        }
    }
    const fs::path copy = dir / "copia.html";
    // CopyTail is expected to keep the three header lines plus the last 2,000 lines. The first of
    // those lines, number 3000, is one of the long ones and is cut to end in " [...] " with its
    // <br> tag whole.
    ASSERT_TRUE(ChatFile::CopyTail(page, copy, 2000));
    EXPECT_LT(fs::file_size(copy), 2000u * (LongestKeptLine + 600));
    std::ifstream in(copy, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u + 2000u);
    EXPECT_NE(lines[3].find("x [...] <br>"), std::string::npos) << "line 3000 cut, its tag whole";
    EXPECT_NE(lines[4].find("linha 3001 &amp; fim"), std::string::npos) << lines[4].substr(0, 80);
    EXPECT_NE(lines.back().find("linha 4999"), std::string::npos);
    const auto times = ChatFile::ReadTimes(copy, 3000);
    ASSERT_EQ(times.size(), 2000u);
    EXPECT_EQ(times.front(), QTime(0, 0).addSecs(3000).toString("HH:mm:ss").toStdString());
    EXPECT_EQ(times.back(), QTime(0, 0).addSecs(4999).toString("HH:mm:ss").toStdString());
    // Pages put away past the history's size: the oldest go, the newest always stays.
    ChatHistory history(dir / "history", 100);
    const QDateTime t0(QDate(2026, 12, 12), QTime(20, 0));
    for (int i = 0; i < 6; ++i) {
        const fs::path big = dir / "chat.html";
        std::ofstream(big, std::ios::binary) << "<HTML>\r\n<body>\r\n<font>\r\nlinha<br>\r\n";
        fs::resize_file(big, ChatHistory::LargestTotal / 4); // sparse: no disk is spent
        ASSERT_FALSE(history.Keep(big, QStringLiteral("Praça"), t0.addSecs(60 * i)).empty());
    }
    const auto pages = history.Pages();
    EXPECT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages.front().filename().string(), "2026-12-12_20-05-00-000 Praça.html");
    fs::remove_all(dir);
}

TEST(History, APageIsExportedAsTheTextOfItsLinesWithTheirTimes) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tivaro-history-export-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path page = dir / "chat.html";
    {
        // The third argument is the free-space floor used by the disk test below, and zero lets
        // every line be written.
        ChatFile chat(page, dir, 0);
        chat.CreateHTMLChatFile();
        chat.UpdateHTMLChatFile(5, "< Bia para TODOS >: ol\xE1 & <tchau>");
    }
    // Written after the chat object's scope has closed, so the page's single line has a known
    // time.
    std::ofstream(ChatFile::TimesOf(page), std::ios::binary) << "21:05:11\n";
    ChatHistory history(dir / "history");
    history.Keep(page, QString::fromUtf8("Praça"), QDateTime(QDate(2026, 12, 13), QTime(22, 0)));
    HistoryWindow window(history, page);
    window.Open();
    ASSERT_EQ(window.lstPages->count(), 1);
    // Replaces the file dialog with a fixed path, so clicking export writes straight to
    // pagina.txt.
    window.askFile = [&](const QString&) { return QString::fromStdString((dir / "pagina.txt").string()); };
    window.findChild<QPushButton*>("btnExportarPagina")->click();
    std::ifstream exported(dir / "pagina.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(exported), {}),
              "2026-12-13 21:05:11  Praça  Bia → TODOS: olá & <tchau>\n");
    window.close();
    fs::remove_all(dir);
}

TEST(History, NoLineIsWrittenWhenTheDiskIsNearlyFull) {
    namespace fs = std::filesystem;
    const fs::path dir = mediaCopy() / "disk-floor-test";
    fs::remove_all(dir);
    // The floor above what any disk has free: the disk counts as nearly full.
    ChatFile full(dir / "chat.html", dir, std::numeric_limits<std::uintmax_t>::max());
    full.CreateHTMLChatFile();
    EXPECT_FALSE(full.UpdateHTMLChatFile(0, "oi"));
    EXPECT_TRUE(full.KeepingDiskFree());
    full.DestroyHTMLFile();
    EXPECT_EQ(fs::file_size(dir / "chat.html"), ChatFile::HeaderSize());
    // With a floor of zero the same file takes the line and KeepingDiskFree is false.
    ChatFile roomy(dir / "chat.html", dir, 0);
    roomy.CreateHTMLChatFile();
    EXPECT_TRUE(roomy.UpdateHTMLChatFile(0, "oi"));
    EXPECT_FALSE(roomy.KeepingDiskFree());
    roomy.DestroyHTMLFile();
    fs::remove_all(dir);
}

} // namespace
} // namespace tivaro::ui

namespace tivaro::ui {
namespace {

TEST(ConversationsWindow, APeerWhoNeverStopsCostsABoundedViewAndTabsStayBounded) {
    world::Conversations talks;
    ConversationsWindow window(talks);
    auto* tabs = window.findChild<QTabWidget*>("tabConversas");
    auto* none = window.findChild<QLabel*>("lblNenhumaConversa");
    window.show();
    // With no conversations, a label explaining how to start one is shown in place of the tabs.
    EXPECT_TRUE(none->isVisible() && !tabs->isVisible()) << "no conversation yet: says how one starts";
    EXPECT_TRUE(none->text().contains("Para"));
    // Two and a half times the kept line count, so the view has to let go of the oldest lines.
    const std::size_t lines = world::Conversations::KeptLines * 5 / 2;
    for (std::size_t i = 0; i < lines; ++i)
        window.Show(talks.Add(world::ChatLine{"Bia", "Ana", true, 8, "<b>" + std::to_string(i), false}));
    // Show lays out on a later turn of the event loop, so the checks below need the loop to run
    // first.
    QCoreApplication::processEvents(); // shown at the next turn of the event loop
    EXPECT_TRUE(tabs->isVisible() && !none->isVisible());
    auto* view = tabs->widget(0)->findChild<QTextBrowser*>("txtConversa");
    // The view holds at most twice KeptLines blocks. Its last line shows "<b>" as literal text,
    // and the first line has been dropped.
    EXPECT_LE(view->document()->blockCount(), 2 * static_cast<int>(world::Conversations::KeptLines));
    EXPECT_TRUE(view->toPlainText().endsWith("Bia: <b>" + QString::number(lines - 1)))
        << "as text, the latest last";
    EXPECT_FALSE(view->toPlainText().contains("Bia: <b>0\n")) << "the oldest let go";
    // The unread count stops at KeptLines rather than counting every line received.
    EXPECT_EQ(talks.Find("Bia")->unread, static_cast<int>(world::Conversations::KeptLines));

    for (std::size_t i = 0; i < world::Conversations::KeptConversations + 20; ++i)
        window.Show(talks.Add(world::ChatLine{"u" + std::to_string(i), "Ana", true, 8, "oi", false}));
    QCoreApplication::processEvents();
    // KeptConversations + 20 peers leave exactly KeptConversations tabs.
    EXPECT_EQ(tabs->count(), static_cast<int>(world::Conversations::KeptConversations));
    // Bia's tab stayed in front while her conversation was let go: her next line shows there all the same.
    ASSERT_EQ(window.Current(), "Bia");
    EXPECT_EQ(talks.Find("Bia"), nullptr);
    window.Show(talks.Add(world::ChatLine{"Bia", "Ana", true, 8, "voltei", false}));
    QCoreApplication::processEvents();
    // section(": ", 1) keeps only the text after the first ": ", so the tab is expected to hold
    // just the new line.
    EXPECT_EQ(tabs->currentWidget()->findChild<QTextBrowser*>("txtConversa")->toPlainText().section(": ", 1),
              "voltei");
}

TEST(ConversationsWindow, AMentionStandsOutALineIsFoundAgainAndTheWholeConversationExported) {
    using Clock = world::Conversations::Clock;
    world::Conversations talks;
    const QDateTime nine(QDate(2026, 12, 13), QTime(21, 0));
    // Converts minutes past 21:00 into a Clock time point through epoch milliseconds, so the line
    // times match the QDateTime values later given to Reveal.
    const auto at = [&](int minutes) {
        return Clock::time_point(std::chrono::milliseconds(nine.addSecs(60 * minutes).toMSecsSinceEpoch()));
    };
    world::ChatLine named{"Bia", "Ana", true, 0, "Ana, o terra\xE7o", false};
    named.mention = true;
    // Only this line carries the mention flag, so only the first block of the view should get a
    // background.
    talks.Add(named, at(0));
    talks.Add(world::ChatLine{"Bia", "Ana", true, 0, "o terra\xE7o fecha", false}, at(1));
    // Eighty filler lines separate the two identical lines, so finding one of them has to move the
    // view.
    for (int i = 0; i < 80; ++i)
        talks.Add(world::ChatLine{"Bia", "Ana", true, 0, "linha " + std::to_string(i), false}, at(2));
    talks.Add(world::ChatLine{"Bia", "Ana", true, 0, "o terra\xE7o fecha", false}, at(3));
    for (int i = 0; i < 80; ++i)
        talks.Add(world::ChatLine{"Bia", "Ana", true, 0, "depois " + std::to_string(i), false}, at(4));
    ConversationsWindow window(talks);
    window.resize(400, 300);
    window.show();
    window.Select("Bia");
    auto* view = window.findChild<QTextBrowser*>("txtConversa");
    ASSERT_NE(view, nullptr);
    const QTextBlock first = view->document()->firstBlock();
    EXPECT_TRUE(first.blockFormat().hasProperty(QTextFormat::BackgroundBrush)) << "the mention stands out";
    EXPECT_FALSE(first.next().blockFormat().hasProperty(QTextFormat::BackgroundBrush));

    // Reveal matches the person regardless of letter case and prefers the line said in the given
    // minute, 21:01 here. When no line was said in that minute, as with 22:01, it takes the latest
    // match. Text never said returns false.
    ASSERT_TRUE(window.Reveal("bia", nine.addSecs(60), QString::fromUtf8("o terraço fecha")));
    EXPECT_EQ(view->textCursor().selectedText(), QString::fromUtf8("o terraço fecha"));
    EXPECT_TRUE(view->textCursor().block().text().startsWith("21:01")) << "the one said at that minute";
    ASSERT_TRUE(window.Reveal("Bia", nine.addSecs(3600), QString::fromUtf8("o terraço fecha")));
    EXPECT_TRUE(view->textCursor().block().text().startsWith("21:03")) << "none then: the latest";
    EXPECT_FALSE(window.Reveal("Bia", nine, QStringLiteral("nunca dito")));

    // Exported whole, through a name that makes no path of the person's.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tivaro-conversation-export-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Selecting a name with no conversation still makes it the one the save shortcut exports.
    window.Select("../x:y");
    QStringList asked;
    std::vector<QString> whose;
    window.askFile = [&](const QString& suggested) {
        asked << suggested;
        return QString::fromStdString((folder / "conversa.txt").string());
    };
    // The export takes its lines from this callback, called once with the person's name, and not
    // from the window's own view.
    window.linesOf = [&](const QString& person) {
        whose.push_back(person);
        return std::vector<world::ChatStore::Line>{{nine.toMSecsSinceEpoch(), QStringLiteral("Praça"),
                                                    "../x:y", "Ana", "oi", world::ChatStore::Kind::Private}};
    };
    window.activateWindow();
    // The Save shortcut reaches the window only while it is active, so the test waits for
    // activation before sending it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, QKeySequence::Save);
    ASSERT_EQ(asked.size(), 1);
    // The suggested file name turns each "/" and ":" in the person's name into "_".
    EXPECT_EQ(asked[0], "conversa com .._x_y.txt");
    EXPECT_EQ(whose, std::vector<QString>{"../x:y"});
    std::ifstream exported(folder / "conversa.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(exported), {}),
              "2026-12-13 21:00:00  Praça  ../x:y → Ana: oi\n");
    std::filesystem::remove_all(folder);
}

TEST(SearchWindow, TheMentionsAreListedBeforeAnythingIsTypedAndFilteredAsOneTypes) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tivaro-mentions-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "chat.sqlite";
    {
        world::ChatStore store(file);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const char* text : {"oi Ana", "Ana, bolo?", "oi a todos"}) {
            world::ChatStore::Line line{now, QStringLiteral("Praça"), "Bia", "TODOS",
                                        QString::fromUtf8(text)};
            // The mention flag is set by hand for lines containing the name, so two of the three
            // lines count as mentions.
            line.mention = QString::fromUtf8(text).contains("Ana");
            store.Add(line);
        }
    }
    SearchWindow window(file, SearchWindow::Scope::Mentions);
    window.Open();
    auto* list = window.findChild<QListWidget*>("lstResultados");
    // Results arrive asynchronously, hence the wait. All three lines share one timestamp, so the
    // expected order rests on the later-added line coming first.
    ASSERT_TRUE(testing_support::spinUntil([&] { return list->count() == 2; }));
    EXPECT_EQ(window.Results()[0].text, "Ana, bolo?") << "newest first";
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Menções"));
    // Typing narrows the list of mentions to the lines that contain what was typed.
    QTest::keyClicks(window.findChild<QLineEdit*>("edtProcurar"), "bol");
    ASSERT_TRUE(testing_support::spinUntil([&] { return list->count() == 1; }));
    EXPECT_EQ(window.Results()[0].text, "Ana, bolo?");
    std::filesystem::remove_all(folder);
}

TEST(ConversationsWindow, ABurstFromHundredsOfPeopleMakesTabsNotPages) {
    world::Conversations talks;
    ConversationsWindow window(talks);
    window.show();
    for (int i = 0; i < 500; ++i)
        window.Show(talks.Add(world::ChatLine{"p" + std::to_string(i), "Ana", true, 0, "oi", false}));
    QCoreApplication::processEvents();
    auto* tabs = window.findChild<QTabWidget*>("tabConversas");
    ASSERT_EQ(tabs->count(), static_cast<int>(world::Conversations::KeptConversations));
    // Only the tab in front has a text browser created. Bringing another tab forward creates a
    // second browser, and the first one is kept.
    EXPECT_EQ(window.findChildren<QTextBrowser*>().size(), 1) << "only the tab in front is laid out";
    tabs->setCurrentIndex(tabs->count() - 1); // the newest
    EXPECT_EQ(window.findChildren<QTextBrowser*>().size(), 2);
    EXPECT_TRUE(
        tabs->currentWidget()->findChild<QTextBrowser*>("txtConversa")->toPlainText().endsWith("p499: oi"));
}

} // namespace
} // namespace tivaro::ui

namespace tivaro::ui {
namespace {

TEST(SearchWindow, FoundAsOneTypesNewestFirstReadAsSentencesAndOpenedFromTheKeys) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tivaro-search-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "chat.sqlite";
    const qint64 at = QDateTime(QDate(2026, 12, 13), QTime(21, 5)).toMSecsSinceEpoch();
    using K = world::ChatStore::Kind;
    {
        world::ChatStore store(file);
        store.Add({at, QStringLiteral("Praça"), "Bia", "TODOS", QString::fromUtf8("Você vem ao terraço?"),
                   K::Public});
        store.Add({at + 60000, QStringLiteral("Praça"), "Caio", "Ana",
                   QString::fromUtf8("o terraço <b>fecha</b>"), K::Private});
        store.Add({at + 120000, QStringLiteral("Praça"), "Bia", "TODOS", "nada a ver", K::Public});
    }
    SearchWindow window(file);
    int flushed = 0;
    // beforeSearch counts how often the window asks for pending chat lines to be written before it
    // searches.
    window.beforeSearch = [&] { ++flushed; };
    std::vector<world::ChatStore::Line> opened;
    QObject::connect(&window, &SearchWindow::opened,
                     [&](const world::ChatStore::Line& l) { opened.push_back(l); });
    window.Open();
    auto* box = window.findChild<QLineEdit*>("edtProcurar");
    auto* list = window.findChild<QListWidget*>("lstResultados");
    ASSERT_TRUE(box && list);
    // Upper-case "TERR" finds both lines containing "terraço", so matching ignores letter case and
    // takes the typed text as the start of a word.
    QTest::keyClicks(box, "TERR");
    ASSERT_TRUE(testing_support::spinUntil([&] { return list->count() == 2; }));
    EXPECT_GE(flushed, 1) << "the chat's latest lines are written before a search";
    EXPECT_EQ(window.Results()[0].sender, "Caio") << "newest first";
    // A private line reads "só para" and a public one reads "para". The text appears as stored,
    // including its "<b>" tags.
    EXPECT_EQ(list->item(0)->text(),
              QString::fromUtf8(
                  "Caio, só para Ana, em 13/12/2026 às 21:06, no mundo Praça: o terraço <b>fecha</b>"));
    EXPECT_EQ(
        list->item(1)->text(),
        QString::fromUtf8("Bia, para TODOS, em 13/12/2026 às 21:05, no mundo Praça: Você vem ao terraço?"));
    EXPECT_EQ(window.findChild<QLabel*>("lblResumo")->text(), QString::fromUtf8("2 linhas encontradas."));
    QTest::keyClick(box, Qt::Key_Down);
    // On the offscreen platform the window may not become active, in which case focus cannot be
    // checked. The current row is checked either way.
    EXPECT_TRUE(list->hasFocus() || !window.isActiveWindow());
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    // Down moves to the second result and Return emits opened with that line, the oldest match.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, QString::fromUtf8("Você vem ao terraço?"));

    // Whatever is typed is searched without an error; a query with nothing in it shows nothing.
    for (const char* typed : {"NEAR(", "\"", "AND OR NOT", "de:", "*", "-"}) {
        box->setText(QString::fromLatin1(typed));
        testing_support::spinFor(SearchWindow::Pause + 150);
    }
    // "de:" followed by a name narrows the results to lines from that sender.
    box->setText(QStringLiteral("de:caio"));
    ASSERT_TRUE(testing_support::spinUntil([&] { return list->count() == 1; }));

    // The results go out oldest first into the file the user names.
    box->setText(QStringLiteral("terr"));
    ASSERT_TRUE(testing_support::spinUntil([&] { return list->count() == 2; }));
    QString asked;
    window.askFile = [&](const QString& suggested) {
        asked = suggested;
        return QString::fromStdString((folder / "busca.txt").string());
    };
    window.findChild<QPushButton*>("btnExportar")->click();
    // The suggested file name is "busca.txt". The first exported line is the oldest match, so the
    // export runs oldest first.
    EXPECT_EQ(asked, "busca.txt");
    std::ifstream exported(folder / "busca.txt", std::ios::binary);
    std::string first;
    std::getline(exported, first);
    EXPECT_TRUE(
        QString::fromStdString(first).endsWith(QString::fromUtf8("Bia → TODOS: Você vem ao terraço?")))
        << first;
    std::filesystem::remove_all(folder);
}

TEST(SearchWindow, MatchesAreMarkedAsTheIndexFindsThemAndEverythingElseIsEscaped) {
    // Marked escapes the text and wraps each matched word in <b><u>. Matching ignores case and
    // accents, and the last word matches as a prefix unless a blank follows it. A "de:" filter
    // marks nothing, and a quoted phrase marks each of its words while the quotes are escaped.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Você vem ao terraço?", "voce terr", "<b><u>Você</u></b> vem ao <b><u>terraço</u></b>?"},
        {"Você vem ao terraço?", "terr ", "Você vem ao terraço?"}, // a whole word once a blank follows
        {"<script>vem</script>", "vem", "&lt;script&gt;<b><u>vem</u></b>&lt;/script&gt;"},
        {"Bia disse oi", "de:bia oi", "Bia disse <b><u>oi</u></b>"},
        {"o \"terraço\" fecha", "\"terraço fecha\"",
         "o &quot;<b><u>terraço</u></b>&quot; <b><u>fecha</u></b>"},
    };
    for (const auto& [text, typed, html] : cases)
        EXPECT_EQ(SearchWindow::Marked(QString::fromUtf8(text), QString::fromUtf8(typed)),
                  QString::fromUtf8(html))
            << typed;
}

} // namespace
} // namespace tivaro::ui
