#pragma once
// Every line the client shows, kept so that it can be found again: "chat.sqlite" beside the history, an
// SQLite file (WAL) with an FTS5 index over each line's text and names, accent- and case-blind. Lines are
// written in batches (a transaction at most every second or every BatchLines lines), and whatever waits is
// written when the store closes. A store that cannot be used (locked, read-only, full, or not a store at
// all) never stops the chat: the trouble is told once, a damaged file is set aside (renamed, never deleted)
// and a new one begun.

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTimer;
struct sqlite3;

namespace tivaro::world {

class ChatStore : public QObject {
    Q_OBJECT
public:
    enum class Kind { Public = 0, Private = 1, Notice = 2 };
    struct Line {
        qint64 time = 0; //!< milliseconds since the epoch
        QString world, sender, recipient, text;
        Kind kind = Kind::Public;
        bool own = false;     //!< the user's own line
        bool cut = false;     //!< the text was longer than LongestText and is kept cut
        qint64 id = 0;        //!< its place in the store, once written (0 before)
        bool mention = false; //!< somebody else's line that named the user or a word they chose
        bool operator==(const Line&) const = default;
    };
    //! A line's text is kept up to this many bytes (UTF-8); the chat page keeps it whole.
    static constexpr int LongestText = 64 * 1024;
    static constexpr int BatchLines = 500;
    static constexpr int BatchMilliseconds = 1000;
    //! Lines waiting beyond this many are dropped (a flood faster than the disk), with a log line.
    static constexpr int MostWaiting = 100000;

    enum class Mode { ReadWrite, ReadOnly };
    //! Opens the store at file, made when missing (ReadWrite). ReadOnly never makes nor changes a file.
    explicit ChatStore(std::filesystem::path file, Mode mode = Mode::ReadWrite, QObject* parent = nullptr);
    //! Writes what waits.
    ~ChatStore() override;
    ChatStore(const ChatStore&) = delete;
    ChatStore& operator=(const ChatStore&) = delete;

    //! Whether lines can be kept (or, read only, searched).
    bool IsOpen() const { return db_ != nullptr; }
    const std::filesystem::path& File() const { return file_; }
    //! The first trouble met (the store could not be opened, a file set aside...); empty while none.
    const QString& Trouble() const { return trouble_; }
    //! Where a damaged file was set aside when the store was opened; empty when none was.
    const std::filesystem::path& SetAside() const { return setAside_; }

    //! Keeps line, in the next batch.
    void Add(Line line);
    //! Writes the lines waiting, now; false when they could not be written (they are dropped then).
    bool Flush();
    int Waiting() const { return static_cast<int>(waiting_.size()); }

    //! The lines whose text or names match what a person typed (see Search's rules in the README: words
    //! accent- and case-blind, the last one a prefix, "a phrase", de:NAME for one sender), newest first
    //! unless oldestFirst, at most limit.
    std::vector<Line> Search(const QString& typed, int limit, bool oldestFirst = false) const;
    //! The same, each line handed to each as it is read: however many match, none is held.
    void Search(const QString& typed, int limit, bool oldestFirst,
                const std::function<void(const Line&)>& each) const;
    //! What a person typed as a safe FTS5 query: every word and phrase a quoted string, so that no
    //! operator, quote or bracket they type is read as syntax. Empty when nothing searchable was typed.
    static QString FtsQuery(const QString& typed);
    //! The lines kept as mentions of the user, newest first, at most limit; those that match typed (as
    //! Search reads it) when anything searchable was typed.
    std::vector<Line> Mentions(const QString& typed, int limit) const;
    //! Every line kept, oldest first (for tests and export).
    std::vector<Line> All() const;

    //! Lines from before every line stored (lines oldest first), written now, in their order by time.
    bool AddBefore(const std::vector<Line>& lines);
    //! A note the store keeps about itself (what was imported); empty when none.
    QString Note(const QString& key) const;
    void SetNote(const QString& key, const QString& value);

    //! Lets the lines older than time (milliseconds since the epoch) go; false when they could not.
    bool Forget(qint64 before);
    //! Every line and every mark of reading goes; the file is made anew, smaller.
    bool ForgetAll();

    // ---- private conversations across a restart ----------------------------------------------------
    //! The latest private lines with each of the people talked to most recently (at most people of them,
    //! perPerson lines each), oldest first.
    std::vector<Line> PrivateTails(int perPerson, int people) const;
    //! Every private line kept with person (sent or received; the name as the world compares it), oldest
    //! first.
    std::vector<Line> Conversation(const QString& person) const;
    //! The user has read the conversation with person (as far as it goes now); kept at once.
    void MarkRead(const QString& person);
    //! How far the user read each conversation: the id of the last line then, by person in lower case.
    std::map<QString, qint64> ReadUpTo() const;

signals:
    //! The store cannot keep lines (said once a run, and kept in Trouble); the chat goes on without it.
    void trouble(const QString& why);

private:
    //! Why the store cannot be used; empty when it can.
    QString open(Mode mode);
    void close();
    bool prepareSchema();
    //! Whether a store opened read only can be searched.
    bool readable();
    //! The file is not a store: renamed aside; what is to be told of it.
    QString setAside();
    void fail(const QString& why);

    class Checkpointer;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Checkpointer> checkpointer_; // while the store is open for writing
    std::vector<Line> waiting_;
    QTimer* batch_ = nullptr;
    QString trouble_;
    std::filesystem::path setAside_;
    qint64 dropped_ = 0;
    bool retrying_ = false; // the store was held by another: lines wait for the timer, not for each line
};

} // namespace tivaro::world
