// The chat store with a million lines: how fast batches of lines are stored, against a bare SQLite insert
// loop with the same schema in the same run; the file's size against the raw text; and how long searches
// take over it (a word, a prefix, a phrase, a person), as the search window asks them while one types.

#include "world/chat_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

using namespace tivaro::world;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The number of lines generated, also used for the printed rate.
constexpr int Lines = 1000000;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

//! A million lines of chat: words from a vocabulary, 3 to 20 a line, from 200 people.
std::vector<ChatStore::Line> chat(std::size_t& rawBytes) {
    static const char* const Words[] = {
        "oi",     "você",     "vem",    "ao",    "terraço", "praça",  "bom",    "dia",    "boa",   "noite",
        "alguém", "quer",     "dançar", "vamos", "para",    "a",      "o",      "mundo",  "hoje",  "amanhã",
        "café",   "música",   "festa",  "onde",  "está",    "aqui",   "lá",     "muito",  "legal", "obrigado",
        "tchau",  "até",      "logo",   "quem",  "sabe",    "fonte",  "jardim", "árvore", "banco", "sol",
        "chuva",  "conversa", "amigo",  "amiga", "feliz",   "triste", "cidade", "rua",    "casa"};
    // A fixed seed gives the same lines, senders and lengths on every run, so runs compare.
    std::mt19937 rng(7);
    // Word indexes span the whole vocabulary, lines have 3 to 20 words, and senders are pessoa0 to
    // pessoa199.
    std::uniform_int_distribution<int> word(0, std::size(Words) - 1), length(3, 20), person(0, 199);
    std::vector<ChatStore::Line> lines;
    lines.reserve(Lines);
    // Lines are one second apart and start Lines seconds back, so the last one is stamped about
    // now.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(Lines) * 1000;
    rawBytes = 0;
    for (int i = 0; i < Lines; ++i) {
        QString text;
        for (int n = length(rng); n > 0; --n)
            text += QString::fromUtf8(Words[word(rng)]) + (n > 1 ? QStringLiteral(" ") : QString());
        ChatStore::Line l{start + qint64(i) * 1000, QStringLiteral("Praça"),
                          QStringLiteral("pessoa%1").arg(person(rng)), QStringLiteral("TODOS"), text};
        // The raw size counts the UTF-8 bytes of text, sender and recipient, but not the world
        // name. This is the figure the file size is set against.
        rawBytes += l.text.toUtf8().size() + l.sender.toUtf8().size() + l.recipient.toUtf8().size();
        lines.push_back(std::move(l));
    }
    return lines;
}

//! The same rows through a bare prepared insert, in transactions of the store's batch size.
double bareInsert(const fs::path& file, const std::vector<ChatStore::Line>& lines) {
    // The store's schema, from a store made and closed at once.
    { ChatStore made(file); }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO lines(time, world, sender, recipient, kind, own, cut, text)"
                       " VALUES (?, ?, ?, ?, 0, 0, 0, ?)",
                       -1, &insert, nullptr);
    const auto start = Clock::now();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A transaction opens at each multiple of BatchLines.
        if (i % ChatStore::BatchLines == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const ChatStore::Line& l = lines[i];
        const QByteArray world = l.world.toUtf8(), sender = l.sender.toUtf8(),
                         recipient = l.recipient.toUtf8(), text = l.text.toUtf8();
        sqlite3_bind_int64(insert, 1, l.time);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since each QByteArray is destroyed at the
        // end of its iteration.
        sqlite3_bind_text(insert, 2, world.constData(), world.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, sender.constData(), sender.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, recipient.constData(), recipient.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, text.constData(), text.size(), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // The reset lets the one prepared statement be stepped again for the next row.
        sqlite3_reset(insert);
        // A transaction commits at the last row of each batch, or at the final row, so a short
        // last batch is also committed.
        if (i % ChatStore::BatchLines == ChatStore::BatchLines - 1 || i + 1 == lines.size())
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Only the insert loop is timed: making the schema, preparing the statement and closing are
    // left out.
    const double took = seconds(start);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return took;
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::uintmax_t total = 0;
    // Both the main file and its -wal file are summed, since in WAL mode recent writes can sit in
    // the -wal file. The error_code overload keeps exists from throwing.
    for (const char* part : {"", "-wal"})
        if (std::error_code ec; fs::exists(file.string() + part, ec))
            total += fs::file_size(file.string() + part);
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The pid in the folder name keeps runs at the same time apart.
    const fs::path folder = fs::temp_directory_path() / ("tivaro-store-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::size_t raw = 0;
    const std::vector<ChatStore::Line> lines = chat(raw);

    // The bare loop writes its own file, before the store's run.
    const double bare = bareInsert(folder / "bare.sqlite", lines);
    double stored = 0;
    {
        ChatStore store(folder / "chat.sqlite");
        const auto start = Clock::now();
        for (const ChatStore::Line& l : lines)
            store.Add(l); // a batch is written each BatchLines lines
        // Flush writes the last, partial batch, and its time is counted in stored.
        store.Flush();
        stored = seconds(start);
    }
    std::printf(
        "stored: %d lines in %.1f s, %.0f lines a second (target at least 100,000); a bare insert loop "
        "%.1f s: %.2fx (target within 1.3x)\n",
        Lines, stored, Lines / stored, bare, stored / bare);
    // This sums chat.sqlite and its -wal file.
    const std::uintmax_t size = sizeOf(folder / "chat.sqlite");
    std::printf("file: %.1f MiB for %.1f MiB of text and names: %.2fx (target at most 2x)\n",
                size / 1048576.0, raw / 1048576.0, double(size) / raw);

    ChatStore store(folder / "chat.sqlite", ChatStore::Mode::ReadOnly);
    struct Query {
        const char* what;
        const char* typed;
    };
    const Query queries[] = {{"a word", "terraço"},
                             {"a prefix", "terr"},
                             {"a phrase", "\"vem ao terraço\""},
                             {"a person", "de:pessoa17 festa"},
                             {"a rare pair", "jardim chuva triste"},
                             {"as one types", "c"}};
    for (const Query& q : queries) {
        std::vector<double> times;
        std::size_t found = 0;
        // Each query runs 30 times. After sorting, index 15 is the median and the last entry is
        // the worst; found keeps the result count of the final run.
        for (int i = 0; i < 30; ++i) {
            const auto start = Clock::now();
            // At most 200 results are asked for.
            found = store.Search(QString::fromUtf8(q.typed), 200).size();
            times.push_back(seconds(start) * 1000);
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "search %-12s (%s): %zu shown, median %.1f ms, worst %.1f ms (targets: under 20, under 100)\n",
            q.what, q.typed, found, times[times.size() / 2], times.back());
    }
    // The temporary folder and both databases are removed.
    fs::remove_all(folder);
    return 0;
}
