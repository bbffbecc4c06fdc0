#include "world/chat_store.h"

#include "world/log.h"

#include <QDateTime>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace tivaro::world {

//! Copies the log of writes into the store every moment, on a thread and a connection of its own: the
//! copy waits for the disk (it syncs), which the window's thread, writing its batches, never does.
class ChatStore::Checkpointer {
public:
    explicit Checkpointer(const std::filesystem::path& file)
        : thread_([this, file](std::stop_token stop) { run(file, stop); }) {}
    ~Checkpointer() { thread_.request_stop(); } // wakes the wait, and joins

private:
    static constexpr auto Every = std::chrono::seconds(2);
    void run(const std::filesystem::path& file, std::stop_token stop) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            std::unique_lock held(lock_);
            // Woken only by the time or by the store closing.
            while (!wake_.wait_for(held, stop, Every, [] { return false; }) && !stop.stop_requested())
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        sqlite3_close_v2(db);
    }
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::jthread thread_; // last: it starts once the rest is made, and is joined first
};

namespace {

//! One prepared statement, finalised when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s_ != nullptr; }
    sqlite3_stmt* get() const { return s_; }
    void bind(int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(s_, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, qint64 n) { sqlite3_bind_int64(s_, i, n); }
    QString text(int i) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s_, i)),
                                 sqlite3_column_bytes(s_, i));
    }
    qint64 number(int i) const { return sqlite3_column_int64(s_, i); }

private:
    sqlite3_stmt* s_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The index keeps no column sizes: lines are ordered by time, never ranked, and the file stays small.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS lines(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, world TEXT NOT NULL,"
    " sender TEXT NOT NULL, recipient TEXT NOT NULL, kind INTEGER NOT NULL, own INTEGER NOT NULL,"
    " cut INTEGER NOT NULL, text TEXT NOT NULL);"
    "CREATE VIRTUAL TABLE IF NOT EXISTS lines_fts USING fts5(text, sender, recipient, content='lines',"
    " content_rowid='id', columnsize=0, tokenize='unicode61 remove_diacritics 2');"
    "CREATE TRIGGER IF NOT EXISTS lines_added AFTER INSERT ON lines BEGIN"
    " INSERT INTO lines_fts(rowid, text, sender, recipient) VALUES (new.id, new.text, new.sender, "
    "new.recipient);"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS lines_removed AFTER DELETE ON lines BEGIN"
    " INSERT INTO lines_fts(lines_fts, rowid, text, sender, recipient)"
    " VALUES ('delete', old.id, old.text, old.sender, old.recipient);"
    " END;"
    "CREATE TABLE IF NOT EXISTS conversations_read(person TEXT PRIMARY KEY, until INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notes(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    // The lines that named the user, by their place: few, and listed newest first without a scan.
    "CREATE TABLE IF NOT EXISTS mentions(id INTEGER PRIMARY KEY);"
    "CREATE TRIGGER IF NOT EXISTS mentions_removed AFTER DELETE ON lines BEGIN"
    " DELETE FROM mentions WHERE id = old.id;"
    " END;"
    // The private lines alone: the conversations brought back at start read them, not the whole table.
    "CREATE INDEX IF NOT EXISTS private_lines ON lines(id) WHERE kind = 1;";

constexpr const char* MentionInsert = "INSERT INTO mentions(id) VALUES (?1)";

// The other one of a private line, in lower case: a conversation's key.
constexpr const char* Person = "lower(CASE WHEN own THEN recipient ELSE sender END)";

constexpr const char* Columns = "l.time, l.world, l.sender, l.recipient, l.kind, l.own, l.cut, l.text, l.id,"
                                " EXISTS (SELECT 1 FROM mentions WHERE mentions.id = l.id)";

ChatStore::Line lineAt(const Statement& s) {
    return {s.number(0),      s.text(1),        s.text(2),
            s.text(3),        s.text(7),        static_cast<ChatStore::Kind>(s.number(4)),
            s.number(5) != 0, s.number(6) != 0, s.number(8),
            s.number(9) != 0};
}

//! A term as an FTS5 string: nothing in it is syntax.
QString quoted(const QString& term) {
    return QLatin1Char('"') + QString(term).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

//! A text past LongestText bytes kept cut there, at a character's boundary, and marked.
void cut(ChatStore::Line& line) {
    QByteArray utf8 = line.text.toUtf8();
    if (utf8.size() <= ChatStore::LongestText) return;
    utf8.truncate(ChatStore::LongestText);
    while (!utf8.isEmpty() && (static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80)
        utf8.chop(1);
    if (!utf8.isEmpty() && static_cast<unsigned char>(utf8.back()) >= 0xC0) utf8.chop(1); // a lead byte alone
    line.text = QString::fromUtf8(utf8);
    line.cut = true;
}

//! Binds a line's fields from place first on (time, world, sender, recipient, kind, own, cut, text) and
//! inserts it, a mention noted as one by mention; the statements are reset for the next.
bool insertLine(Statement& insert, int first, const ChatStore::Line& l, Statement& mention) {
    insert.bind(first, l.time);
    insert.bind(first + 1, l.world);
    insert.bind(first + 2, l.sender);
    insert.bind(first + 3, l.recipient);
    insert.bind(first + 4, static_cast<qint64>(l.kind));
    insert.bind(first + 5, qint64(l.own));
    insert.bind(first + 6, qint64(l.cut));
    insert.bind(first + 7, l.text);
    bool done = sqlite3_step(insert.get()) == SQLITE_DONE;
    sqlite3_reset(insert.get());
    if (done && l.mention) {
        mention.bind(1, qint64(sqlite3_last_insert_rowid(sqlite3_db_handle(insert.get()))));
        done = sqlite3_step(mention.get()) == SQLITE_DONE;
        sqlite3_reset(mention.get());
    }
    return done;
}

bool searchable(const QString& term) {
    for (const QChar c : term)
        if (c.isLetterOrNumber()) return true;
    return false;
}

} // namespace

ChatStore::ChatStore(std::filesystem::path file, Mode mode, QObject* parent)
    : QObject(parent)
    , file_(std::move(file)) {
    if (mode == Mode::ReadWrite) {
        batch_ = new QTimer(this);
        batch_->setSingleShot(true);
        batch_->setInterval(BatchMilliseconds);
        connect(batch_, &QTimer::timeout, this, &ChatStore::Flush);
    }
    QString why = open(mode);
    // Not a store at all (junk, a damaged file): set aside, and a new one begun.
    if (std::error_code ec;
        !why.isEmpty() && mode == Mode::ReadWrite && std::filesystem::is_regular_file(file_, ec))
        why = setAside() + open(mode);
    if (!why.isEmpty()) fail(why);
}

ChatStore::~ChatStore() {
    Flush();
    close();
}

QString ChatStore::open(Mode mode) {
    close();
    const int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == Mode::ReadWrite) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    const bool opened =
        sqlite3_open_v2(file_.string().c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    // Another window, or the import, writing its batch: the window's own writes wait a moment at most (the
    // next batch tries again); a search, on a thread of its own, may wait longer.
    if (opened) sqlite3_busy_timeout(db_, mode == Mode::ReadWrite ? 250 : 2000);
    if (opened && (mode == Mode::ReadOnly ? readable() : prepareSchema())) return {};
    const QString why =
        QStringLiteral("the chat store %1 cannot be used: %2")
            .arg(QString::fromStdString(file_.string()), QString::fromUtf8(sqlite3_errmsg(db_)));
    close();
    return why;
}

bool ChatStore::prepareSchema() {
    // WAL: readers (a search, another window) never wait for a batch; synchronous NORMAL keeps every batch
    // committed before a crash of the program.
    // The log is copied into the store by a thread of its own, and kept from growing past a few MiB.
    if (!exec(db_, "PRAGMA journal_mode=WAL") || !exec(db_, "PRAGMA synchronous=NORMAL") ||
        !exec(db_, Schema) || !exec(db_, "PRAGMA wal_autocheckpoint=0") ||
        !exec(db_, "PRAGMA journal_size_limit=8388608"))
        return false;
    checkpointer_ = std::make_unique<Checkpointer>(file_);
    return true;
}

bool ChatStore::readable() {
    if (!exec(db_, "SELECT count(*) FROM lines_fts WHERE 0")) return false;
    // A store from before mentions were kept, not yet opened for writing: none are, as far as a reader
    // knows (an empty table of its own, in memory, stands in).
    Statement mentions(db_, "SELECT 1 FROM sqlite_master WHERE name = 'mentions'");
    return mentions && (sqlite3_step(mentions.get()) == SQLITE_ROW ||
                        exec(db_, "CREATE TEMP TABLE mentions(id INTEGER PRIMARY KEY)"));
}

void ChatStore::close() {
    checkpointer_.reset(); // before the store's connection: the last to close writes what is left
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

QString ChatStore::setAside() {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const std::string aside = file_.string() + ".damaged-" + stamp.toStdString();
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    setAside_ = aside;
    for (const char* companion : {"-wal", "-shm"})
        std::filesystem::rename(file_.string() + companion, aside + companion, ec);
    return QStringLiteral("the chat store was damaged: set aside as %1, and a new one begun. ")
        .arg(QString::fromStdString(aside));
}

void ChatStore::fail(const QString& why) {
    logRefusal(lcWorld(), "chat store", why);
    if (!trouble_.isEmpty()) return;
    trouble_ = why;
    emit trouble(why);
}

void ChatStore::Add(Line line) {
    if (!db_ || !batch_) return;
    cut(line);
    waiting_.push_back(std::move(line));
    if (static_cast<int>(waiting_.size()) >= BatchLines && !retrying_)
        Flush();
    else if (!batch_->isActive())
        batch_->start();
}

bool ChatStore::Flush() {
    if (batch_) batch_->stop();
    if (waiting_.empty() || !db_) return waiting_.empty();
    bool written = exec(db_, "BEGIN IMMEDIATE");
    if (written) {
        Statement insert(db_, "INSERT INTO lines(time, world, sender, recipient, kind, own, cut, text)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        Statement mention(db_, MentionInsert);
        for (const Line& l : waiting_) {
            if (!insert || !mention) break;
            written = insertLine(insert, 1, l, mention);
            if (!written) break;
        }
        written = written && insert && exec(db_, "COMMIT");
        if (!written) exec(db_, "ROLLBACK");
    }
    retrying_ = false;
    if (written) {
        waiting_.clear();
        return true;
    }
    const int code = sqlite3_errcode(db_);
    if (code == SQLITE_BUSY && static_cast<int>(waiting_.size()) < MostWaiting) {
        retrying_ = true; // another window holds the store: the next batch, a second on, tries again
        batch_->start();
        return false;
    }
    dropped_ += static_cast<qint64>(waiting_.size());
    fail(QStringLiteral("%1 chat lines not stored (%2 in all): %3")
             .arg(waiting_.size())
             .arg(dropped_)
             .arg(QString::fromUtf8(sqlite3_errmsg(db_))));
    waiting_.clear();
    return false;
}

QString ChatStore::FtsQuery(const QString& typed) {
    QStringList terms;
    QString lastWord; // the last term, when a word: searched as a prefix unless a blank follows it
    const qsizetype n = typed.size();
    for (qsizetype i = 0; i < n;) {
        if (typed[i].isSpace()) {
            ++i;
            continue;
        }
        bool sender = typed.mid(i, 3).compare(QLatin1String("de:"), Qt::CaseInsensitive) == 0;
        if (sender) i += 3;
        QString term;
        bool phrase = i < n && typed[i] == QLatin1Char('"');
        if (phrase) {
            const qsizetype end = typed.indexOf(QLatin1Char('"'), i + 1);
            term = typed.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !typed[i].isSpace())
                ++i;
            term = typed.mid(start, i - start);
        }
        lastWord.clear();
        if (!searchable(term)) continue;
        terms << (sender ? QStringLiteral("sender : ") : QString()) + quoted(term);
        if (!phrase && i == n) lastWord = term;
    }
    if (!lastWord.isEmpty()) terms.last() += QLatin1Char('*');
    return terms.join(QLatin1Char(' '));
}

std::vector<ChatStore::Line> ChatStore::Search(const QString& typed, int limit, bool oldestFirst) const {
    std::vector<Line> found;
    Search(typed, limit, oldestFirst, [&found](const Line& line) { found.push_back(line); });
    return found;
}

void ChatStore::Search(const QString& typed, int limit, bool oldestFirst,
                       const std::function<void(const Line&)>& each) const {
    const QString query = FtsQuery(typed);
    if (!db_ || query.isEmpty() || limit <= 0) return;
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM lines l JOIN (SELECT rowid FROM lines_fts WHERE lines_fts"
                       " MATCH ?1 ORDER BY rowid DESC LIMIT ?2) m ON l.id = m.rowid ORDER BY l.id %2")
            .arg(QLatin1String(Columns), QLatin1String(oldestFirst ? "ASC" : "DESC"))
            .toUtf8();
    Statement select(db_, sql.constData());
    if (!select) return;
    select.bind(1, query);
    select.bind(2, qint64(limit));
    while (sqlite3_step(select.get()) == SQLITE_ROW)
        each(lineAt(select));
}

std::vector<ChatStore::Line> ChatStore::Mentions(const QString& typed, int limit) const {
    std::vector<Line> found;
    const QString query = FtsQuery(typed);
    if (!db_ || limit <= 0) return found;
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM mentions m JOIN lines l ON l.id = m.id%2 ORDER BY m.id DESC LIMIT ?1")
            .arg(QLatin1String(Columns),
                 query.isEmpty()
                     ? QString()
                     : QStringLiteral(" WHERE m.id IN (SELECT rowid FROM lines_fts WHERE lines_fts"
                                      " MATCH ?2)"))
            .toUtf8();
    Statement select(db_, sql.constData());
    if (!select) return found;
    select.bind(1, qint64(limit));
    if (!query.isEmpty()) select.bind(2, query);
    while (sqlite3_step(select.get()) == SQLITE_ROW)
        found.push_back(lineAt(select));
    return found;
}

std::vector<ChatStore::Line> ChatStore::All() const {
    std::vector<Line> all;
    if (!db_) return all;
    Statement select(db_, (QStringLiteral("SELECT %1 FROM lines l ORDER BY l.id").arg(QLatin1String(Columns)))
                              .toUtf8()
                              .constData());
    while (select && sqlite3_step(select.get()) == SQLITE_ROW)
        all.push_back(lineAt(select));
    return all;
}

std::vector<ChatStore::Line> ChatStore::Conversation(const QString& person) const {
    std::vector<Line> lines;
    if (!db_) return lines;
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM lines l WHERE kind = 1 AND %2 = lower(?1) ORDER BY l.id")
            .arg(QLatin1String(Columns), QLatin1String(Person))
            .toUtf8();
    Statement select(db_, sql.constData());
    if (!select) return lines;
    select.bind(1, person.trimmed());
    while (sqlite3_step(select.get()) == SQLITE_ROW)
        lines.push_back(lineAt(select));
    return lines;
}

std::vector<ChatStore::Line> ChatStore::PrivateTails(int perPerson, int people) const {
    std::vector<Line> tails;
    if (!db_) return tails;
    const QByteArray sql =
        QStringLiteral(
            // The latest private lines only, as many as could be shown: start-up reads no more.
            "WITH private AS (SELECT l.*, %1 AS person FROM lines l WHERE kind = 1 ORDER BY id DESC"
            " LIMIT ?1 * ?2),"
            " people AS (SELECT person, max(id) AS last FROM private GROUP BY person ORDER BY last DESC"
            " LIMIT ?2),"
            " ranked AS (SELECT p.*, row_number() OVER (PARTITION BY p.person ORDER BY p.id DESC) AS n"
            " FROM private p JOIN people USING (person))"
            " SELECT %2 FROM ranked l WHERE n <= ?1 ORDER BY l.id")
            .arg(QLatin1String(Person), QLatin1String(Columns))
            .toUtf8();
    Statement select(db_, sql.constData());
    if (!select) return tails;
    select.bind(1, qint64(perPerson));
    select.bind(2, qint64(people));
    while (sqlite3_step(select.get()) == SQLITE_ROW)
        tails.push_back(lineAt(select));
    return tails;
}

void ChatStore::MarkRead(const QString& person) {
    if (!db_ || !batch_ || !Flush()) return; // the lines read are in the file first
    // Every line of theirs so far is read: those to come take places after the last one now.
    Statement mark(db_, "INSERT OR REPLACE INTO conversations_read(person, until)"
                        " SELECT ?1, coalesce(max(id), 0) FROM lines");
    if (!mark) return;
    mark.bind(1, person.trimmed().toLower());
    sqlite3_step(mark.get());
}

std::map<QString, qint64> ChatStore::ReadUpTo() const {
    std::map<QString, qint64> read;
    if (!db_) return read;
    Statement select(db_, "SELECT person, until FROM conversations_read");
    while (select && sqlite3_step(select.get()) == SQLITE_ROW)
        read[select.text(0)] = select.number(1);
    return read;
}

bool ChatStore::Forget(qint64 before) {
    if (!db_ || !batch_) return false;
    Flush();
    // Lines keep their order by time (those brought in from before take places before the rest): the old
    // ones are those before the first that is not, found by reading only as far as it.
    Statement forget(db_, "DELETE FROM lines WHERE id < coalesce((SELECT id FROM lines WHERE time >= ?1"
                          " ORDER BY id LIMIT 1), (SELECT max(id) + 1 FROM lines))");
    if (!forget) return false;
    forget.bind(1, before);
    return sqlite3_step(forget.get()) == SQLITE_DONE;
}

bool ChatStore::ForgetAll() {
    if (!db_ || !batch_) return false;
    waiting_.clear();
    // The index's own rows go with a rebuild of the empty table; VACUUM gives the pages back to the disk.
    return exec(db_, "DELETE FROM lines; DELETE FROM conversations_read;"
                     " INSERT INTO lines_fts(lines_fts) VALUES ('rebuild'); VACUUM") &&
           exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
}

bool ChatStore::AddBefore(const std::vector<Line>& lines) {
    if (!db_ || !batch_ || lines.empty()) return db_ != nullptr;
    if (!exec(db_, "BEGIN IMMEDIATE")) return false;
    Statement first(db_, "SELECT coalesce(min(id), 1) FROM lines");
    qint64 id = first && sqlite3_step(first.get()) == SQLITE_ROW ? first.number(0) : 1;
    id -= static_cast<qint64>(lines.size()); // the oldest line's place; the newest just before what was there
    Statement insert(db_, "INSERT INTO lines(id, time, world, sender, recipient, kind, own, cut, text)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement mention(db_, MentionInsert);
    bool written = insert && mention;
    for (const Line& l : lines) {
        if (!written) break;
        Line kept = l;
        cut(kept);
        insert.bind(1, id++);
        written = insertLine(insert, 2, kept, mention);
    }
    written = written && exec(db_, "COMMIT");
    if (!written) exec(db_, "ROLLBACK");
    return written;
}

QString ChatStore::Note(const QString& key) const {
    if (!db_) return {};
    Statement select(db_, "SELECT value FROM notes WHERE key = ?1");
    if (!select) return {};
    select.bind(1, key);
    return sqlite3_step(select.get()) == SQLITE_ROW ? select.text(0) : QString();
}

void ChatStore::SetNote(const QString& key, const QString& value) {
    if (!db_ || !batch_) return;
    Statement insert(db_, "INSERT OR REPLACE INTO notes(key, value) VALUES (?1, ?2)");
    if (!insert) return;
    insert.bind(1, key);
    insert.bind(2, value);
    sqlite3_step(insert.get());
}

} // namespace tivaro::world
