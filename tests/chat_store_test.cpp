// The chat store against real SQLite files: what is found, how a batch reaches the disk, and a store that
// is damaged, unwritable or shared by two windows.
#include "loopback.h"
#include "world/chat_export.h"
#include "world/chat_store.h"

#include <QDateTime>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tivaro::world {
namespace {

namespace fs = std::filesystem;
using testing_support::spinFor;
using Line = ChatStore::Line;
using Kind = ChatStore::Kind;

// Each test works in a folder of its own, named after the process id and emptied both before and
// after, so a store left by an earlier or concurrent run never adds to the counts below.
struct Store : testing::Test {
    fs::path folder = fs::temp_directory_path() / ("tivaro-store-" + std::to_string(::getpid()));
    fs::path file = folder / "chat.sqlite";
    Store() {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~Store() override { fs::remove_all(folder); }
    // Every line gets the current time and one world, so the tests compare texts, senders and
    // kinds rather than times; the kind defaults to Public.
    static Line line(const char* sender, const char* recipient, const char* text, Kind kind = Kind::Public) {
        return {QDateTime::currentMSecsSinceEpoch(), QStringLiteral("Praça"), QString::fromUtf8(sender),
                QString::fromUtf8(recipient),        QString::fromUtf8(text), kind};
    }
    //! The lines in file as a separate reader sees them.
    std::size_t stored() const { return ChatStore(file, ChatStore::Mode::ReadOnly).All().size(); }
    //! SQLite's own verdict on the file.
    std::string integrity() const {
        // The callback keeps the first column of each row it gets, so "ok" comes back only when
        // the check reports nothing else; "cannot open" stays when the file cannot be opened for
        // reading.
        sqlite3* db = nullptr;
        std::string verdict = "cannot open";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_exec(
                db, "PRAGMA integrity_check",
                [](void* out, int, char** values, char**) {
                    *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                    return 0;
                },
                &verdict, nullptr);
        // Called whether or not the open succeeded, since sqlite3_open_v2 can hand back a handle
        // even when it fails.
        sqlite3_close(db);
        return verdict;
    }
};

TEST_F(Store, LinesAreFoundAccentAndCaseBlindByPrefixPhraseAndSender) {
    {
        ChatStore store(file);
        store.Add(line("Bia", "TODOS", "Você vem ao terraço?"));
        store.Add(line("Caio", "Ana", "o terraço fecha cedo", Kind::Private));
        store.Add(line("Ana Paula", "TODOS", "vamos à praça"));
        store.Add(line("ADM", "TODOS", "bem-vindos ao mundo"));
    }
    ChatStore store(file, ChatStore::Mode::ReadOnly);
    struct Case {
        const char* typed;
        std::vector<QString> texts; // newest first
    };
    // Results come newest first: "TERR" finds the private line, added second, before the public
    // one added first. A trailing blank makes the last word a whole word, so "terr " finds
    // nothing. A quoted phrase must keep its word order, and "de:" limits by sender, with quotes
    // around a name that holds a blank.
    const Case cases[] = {
        {"voce", {"Você vem ao terraço?"}},
        {"TERR", {"o terraço fecha cedo", "Você vem ao terraço?"}}, // the last word a prefix
        {"terr ", {}},                                              // a whole word, once a blank follows
        {"\"terraço fecha\"", {"o terraço fecha cedo"}},
        {"\"fecha terraço\"", {}},
        {"de:caio terraço", {"o terraço fecha cedo"}},
        {"de:\"ana paula\"", {"vamos à praça"}},
        {"bia", {"Você vem ao terraço?"}}, // names are searched too
        {"bem-vindos", {"bem-vindos ao mundo"}},
        {"nada disso", {}},
    };
    for (const Case& c : cases) {
        std::vector<QString> texts;
        for (const Line& l : store.Search(QString::fromUtf8(c.typed), 50))
            texts.push_back(l.text);
        EXPECT_EQ(texts, c.texts) << c.typed;
    }
    // The found line keeps its world, recipient and Private kind, not only its text.
    const std::vector<Line> found = store.Search(QStringLiteral("fecha"), 50);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].world, QStringLiteral("Praça"));
    EXPECT_EQ(found[0].recipient, QStringLiteral("Ana"));
    EXPECT_EQ(found[0].kind, Kind::Private);
}

TEST_F(Store, WhateverIsTypedBecomesASafeQuery) {
    ChatStore store(file);
    store.Add(line("Bia", "TODOS", "AND NEAR( oi - * \"aspas\""));
    store.Flush();
    // Every typed word is put in double quotes, so AND or NEAR( are plain words, and an inner
    // quote is doubled. The last word gets a trailing * as a prefix only when it is unquoted and
    // really is the last token typed. A lone dash, a lone * or quote, or an empty "de:" leaves
    // nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"oi", "\"oi\"*"},
        {"oi -", "\"oi\""}, // a lone dash is nothing to search
        {"AND", "\"AND\"*"},
        {"NEAR(", "\"NEAR(\"*"},
        {"*", ""},
        {"\"", ""},
        {"\"aspas", "\"aspas\""},
        {"say \"he\"\"s\"", "\"say\" \"he\" \"s\""},
        {"de:", ""},
        {"de:\"\"", ""},
        {"a\"b", "\"a\"\"b\"*"},
        {"(oi) OR {x}:y", "\"(oi)\" \"OR\" \"{x}:y\"*"},
    };
    for (const auto& [typed, query] : cases) {
        EXPECT_EQ(ChatStore::FtsQuery(QString::fromUtf8(typed)), QString::fromUtf8(query)) << typed;
        // Each typed text is also run as a search, so the store accepts every query the mapping
        // yields.
        store.Search(QString::fromUtf8(typed), 10); // never an error, whatever it finds
    }
    // The stored line holds AND, NEAR( and a dash, so these queries match it as plain words.
    EXPECT_EQ(store.Search(QStringLiteral("AND NEAR("), 10).size(), 1u);
    EXPECT_EQ(store.Search(QStringLiteral("oi -"), 10).size(), 1u);
}

TEST_F(Store, ABatchReachesTheFileWithinASecondAndWhatWaitsIsWrittenOnClose) {
    {
        ChatStore store(file);
        for (int i = 0; i < 3; ++i)
            store.Add(line("Bia", "TODOS", "oi"));
        // A separate reader sees none of the three yet: added lines wait in memory until the batch
        // timer fires or a batch fills.
        EXPECT_EQ(stored(), 0u) << "batched, not written one by one";
        // Waiting BatchMilliseconds plus 300 ms lets the batch timer fire once, after which the
        // reader counts 3.
        spinFor(ChatStore::BatchMilliseconds + 300);
        EXPECT_EQ(stored(), 3u);
        // Exactly BatchLines more fill a batch, which is written during the Add calls without
        // waiting for the timer.
        for (int i = 0; i < ChatStore::BatchLines; ++i)
            store.Add(line("Bia", "TODOS", "de novo"));
        EXPECT_EQ(stored(), 3u + ChatStore::BatchLines) << "a full batch goes at once";
        // Still waiting when the block ends; the destructor writes it, giving 4 + BatchLines.
        store.Add(line("Bia", "TODOS", "tchau"));
    }
    EXPECT_EQ(stored(), 4u + ChatStore::BatchLines) << "nothing lost when the program ends";
}

TEST_F(Store, AKilledProgramLosesAtMostItsUnwrittenBatch) {
    // The child adds two full batches and ten more, then dies by SIGKILL, so no destructor or
    // timer runs. The two batches written during Add survive and the ten are lost.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ChatStore store(file);
        for (int i = 0; i < 2 * ChatStore::BatchLines + 10; ++i)
            store.Add(line("Bia", "TODOS", "linha"));
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(stored(), 2u * ChatStore::BatchLines);
    // The killed writer left the file undamaged, and a new writer can open it.
    EXPECT_EQ(integrity(), "ok");
    ChatStore again(file);
    EXPECT_TRUE(again.IsOpen());
}

TEST_F(Store, AFullDiskCostsTheLinesOfThatMomentOnlyIsSaidOnceAndTheStoreGoesOnAfter) {
    // The disk is full for a child whose files may not grow past 1 MiB (as writes fail on a full disk).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child cannot report through gtest, so each failed expectation sets its own exit code
        // from 10 to 14, and the parent checks only for 0.
        int code = 0;
        {
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails, as on a full disk, and ends nothing
            // The store lives in an inner block so it is closed before _exit, which runs no
            // destructors.
            ChatStore store(file);
            int told = 0;
            QObject::connect(&store, &ChatStore::trouble, [&] { ++told; });
            store.Add(line("Bia", "TODOS", "antes"));
            if (!store.Flush()) code = 10;
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            // Writes past 1 MiB now fail. Each of the three rounds adds 40 lines of 60 KiB, about
            // 2.3 MiB, so every flush crosses the limit.
            limit.rlim_cur = 1 << 20;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const std::string big(60 << 10, 'x');
            bool failed = false;
            for (int i = 0; i < 3; ++i) {
                for (int k = 0; k < 40; ++k)
                    store.Add(line("Bia", "TODOS", big.c_str()));
                failed = !store.Flush() || failed;
            }
            if (!failed) code = 11;
            // Three failed flushes but exactly one trouble signal: the problem is reported once,
            // not once per flush.
            if (told != 1) code = 12;
            if (store.Waiting() != 0) code = 13; // dropped, not held for ever
            // With the old limit back, the same store keeps a new line again.
            limit.rlim_cur = unlimited;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            store.Add(line("Bia", "TODOS", "depois"));
            if (!store.Flush()) code = 14;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The failed writes left the file intact; the line from before the limit and the one from
    // after it are both found.
    EXPECT_EQ(integrity(), "ok");
    const ChatStore reader(file, ChatStore::Mode::ReadOnly);
    EXPECT_EQ(reader.Search(QStringLiteral("antes"), 10).size(), 1u);
    EXPECT_EQ(reader.Search(QStringLiteral("depois"), 10).size(), 1u) << "kept again once there is room";
}

TEST_F(Store, AMegabyteLineIsKeptCutAndMarked) {
    {
        ChatStore store(file);
        // 1 << 20 copies of a two-byte character make a 2 MiB text.
        Line huge = line("Bia", "TODOS", "");
        huge.text = QString(1 << 20, QChar(0x00E9)); // two bytes each: the cut falls inside none
        store.Add(huge);
    }
    const std::vector<Line> all = ChatStore(file, ChatStore::Mode::ReadOnly).All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].cut);
    // The kept text is at most LongestText bytes and more than LongestText - 4. The cut lands
    // within a few bytes of the limit, and since no replacement character appears, it falls on a
    // character boundary.
    EXPECT_LE(all[0].text.toUtf8().size(), ChatStore::LongestText);
    EXPECT_GT(all[0].text.toUtf8().size(), ChatStore::LongestText - 4);
    EXPECT_FALSE(all[0].text.contains(QChar::ReplacementCharacter));
}

TEST_F(Store, JunkIsSetAsideNeverDeletedAndANewStoreBegun) {
    // 8192 bytes of one letter, which SQLite cannot open as a database.
    std::ofstream(file, std::ios::binary) << std::string(8192, 'x');
    ChatStore store(file);
    ASSERT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.Trouble().isEmpty());
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("chat.sqlite.damaged-"))
            aside.push_back(entry.path());
    // Exactly one file is set aside, still 8192 bytes long, so the damaged file was moved
    // untouched. The new store at the old name accepts writes.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), 8192u);
    store.Add(line("Bia", "TODOS", "oi"));
    EXPECT_TRUE(store.Flush());
}

TEST_F(Store, AStoreThatCannotBeWrittenLetsTheChatGoOnAndSaysSoOnce) {
    // A folder at the store's path makes opening fail.
    fs::create_directories(file); // a folder where the file should be
    ChatStore store(file);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.Trouble().isEmpty());
    // The signal is connected only after construction, so told counts only reports that come
    // later; the failure at open shows through Trouble() alone.
    int told = 0;
    QObject::connect(&store, &ChatStore::trouble, [&] { ++told; });
    store.Add(line("Bia", "TODOS", "oi"));
    EXPECT_EQ(store.Waiting(), 0) << "nothing held for a store that cannot keep it";
    EXPECT_TRUE(store.Search(QStringLiteral("oi"), 10).empty());
    EXPECT_EQ(told, 0) << "said once";
    EXPECT_TRUE(fs::is_directory(file)) << "nothing set aside that is not a file";
}

TEST_F(Store, LinesWaitWhileAnotherHoldsTheStoreAndGoInOnceItIsFree) {
    ChatStore store(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock on another connection, so every write from the store
    // fails as busy until COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); // held
    // BatchLines + 100 lines make the store attempt a full batch during Add; that attempt fails
    // too, and nothing is dropped.
    for (int i = 0; i < ChatStore::BatchLines + 100; ++i)
        store.Add(line("Bia", "TODOS", "oi"));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.Waiting(), ChatStore::BatchLines + 100) << "kept, not dropped";
    EXPECT_TRUE(store.Trouble().isEmpty()) << "a store held a moment is no trouble";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // After COMMIT and close the lock is gone, and the next timer tick writes every waiting line.
    spinFor(ChatStore::BatchMilliseconds + 300); // the next batch
    EXPECT_EQ(store.Waiting(), 0);
    EXPECT_EQ(stored(), static_cast<std::size_t>(ChatStore::BatchLines + 100));
}

TEST_F(Store, TwoWindowsOnOneStoreBothRecord) {
    ChatStore ana(file), bia(file);
    // Flushing at i % 7 and at i % 5 makes the two stores' writes interleave: both flush at i = 0
    // and 35, and one alone at 5, 7, 10, 14 and so on.
    for (int i = 0; i < 50; ++i) {
        ana.Add(line("Ana", "TODOS", "de Ana"));
        bia.Add(line("Bia", "TODOS", "de Bia"));
        if (i % 7 == 0) ASSERT_TRUE(ana.Flush());
        if (i % 5 == 0) ASSERT_TRUE(bia.Flush());
    }
    ASSERT_TRUE(ana.Flush());
    ASSERT_TRUE(bia.Flush());
    // "de:bia" searches by sender, so it counts only the other store's 50 lines.
    EXPECT_EQ(ana.Search(QStringLiteral("de:bia"), 1000).size(), 50u) << "each sees the other's lines";
    EXPECT_EQ(stored(), 100u);
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(Store, MentionsGoWithTheirLinesAndAStoreFromBeforeThemIsStillSearched) {
    {
        ChatStore store(file);
        Line named = line("Bia", "TODOS", "oi Ana");
        named.mention = true;
        store.Add(named);
        store.Add(line("Bia", "TODOS", "oi a todos"));
        // AddBefore puts a copy of the marked line among older lines, giving two mentions once
        // flushed.
        ASSERT_TRUE(store.AddBefore({named})); // one from the past, too
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(store.Mentions({}, 10).size(), 2u);
        // A cutoff a second ahead lets go of every line so far, and their mentions go with them.
        ASSERT_TRUE(store.Forget(QDateTime::currentMSecsSinceEpoch() + 1000));
        EXPECT_TRUE(store.Mentions({}, 10).empty()) << "a line let go is no longer listed";
        // Added after Forget, this is the only line left when the store closes, and it is marked
        // as a mention.
        store.Add(named);
    }
    // The file as an older program left it: no table of mentions. A reader finds its lines all the same.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Dropping the trigger and the table leaves the file without any table of mentions.
    ASSERT_EQ(
        sqlite3_exec(db, "DROP TRIGGER mentions_removed; DROP TABLE mentions", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const ChatStore reader(file, ChatStore::Mode::ReadOnly);
    ASSERT_TRUE(reader.IsOpen()) << reader.Trouble().toStdString();
    // Only the line added after Forget remains; the name in its text finds it, but with no table
    // its mark is gone.
    ASSERT_EQ(reader.Search(QStringLiteral("ana"), 10).size(), 1u);
    EXPECT_FALSE(reader.Search(QStringLiteral("ana"), 10).front().mention);
    EXPECT_TRUE(reader.Mentions({}, 10).empty());
    // A writer creates the table again, empty, so the old mark does not come back.
    EXPECT_TRUE(ChatStore(file).Mentions({}, 10).empty()) << "a writer makes the table anew";
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(Store, AConversationIsEveryPrivateLineWithThatPersonEitherWay) {
    ChatStore store(file);
    // The recipient is stored in lower case here, while the search below asks with a blank and
    // capitals.
    Line mine = line("Ana", "bia", "oi Bia", Kind::Private); // names come trimmed
    mine.own = true;
    store.Add(line("Bia", "Ana", "oi Ana", Kind::Private));
    store.Add(line("Bia", "TODOS", "oi a todos"));
    store.Add(line("Caio", "Ana", "e eu?", Kind::Private));
    store.Add(mine);
    ASSERT_TRUE(store.Flush());
    std::vector<QString> texts;
    // " BIA" is trimmed and compared without case. The result holds her private line and the
    // user's own, oldest first, and leaves out the public line and the private line from someone
    // else.
    for (const Line& l : store.Conversation(QStringLiteral(" BIA")))
        texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<QString>{"oi Ana", "oi Bia"}))
        << "hers and mine, oldest first; no public line";
    EXPECT_TRUE(store.Conversation(QStringLiteral("Dora")).empty());
}

TEST_F(Store, LinesAreExportedAsTextOrAPageWholeAndEscaped) {
    // Two lines one second apart; the second is a notice with no sender or recipient.
    const qint64 at = QDateTime(QDate(2026, 12, 13), QTime(21, 5, 11)).toMSecsSinceEpoch();
    const std::vector<Line> lines = {
        {at, QStringLiteral("Praça"), "Bia", "TODOS", QString::fromUtf8("oi\nde <b>novo</b> & já")},
        {at + 1000, QStringLiteral("Praça"), "", "", QString::fromUtf8("Conexão Falhou!"), Kind::Notice},
    };
    ASSERT_TRUE(ExportChat(lines, folder / "conversa.txt"));
    std::ifstream text(folder / "conversa.txt", std::ios::binary);
    // The text form writes time, world and "sender → recipient" before each line, turns the line
    // break inside the message into a blank and leaves markup as typed. A notice line carries no
    // names.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}),
              "2026-12-13 21:05:11  Praça  Bia → TODOS: oi de <b>novo</b> & já\n"
              "2026-12-13 21:05:12  Praça  Conexão Falhou!\n");
    // An upper-case .HTML extension still yields a page, so the extension is compared without
    // case.
    ASSERT_TRUE(ExportChat(lines, folder / "conversa.HTML"));
    std::ifstream page(folder / "conversa.HTML", std::ios::binary);
    const std::string html(std::istreambuf_iterator<char>(page), {});
    EXPECT_NE(html.find("de &lt;b&gt;novo&lt;/b&gt; &amp; já"), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>novo</b>"), std::string::npos);
    EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos);
    // A missing folder is not created, so the export fails.
    EXPECT_FALSE(ExportChat(lines, folder / "sem-pasta" / "x.txt"));
}

} // namespace
} // namespace tivaro::world
