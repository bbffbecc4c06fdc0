#pragma once
// The chat as it is kept: the page of this connection ("chat.html", every line whole), the history of
// the past ones, and the store where every line can be found again ("chat.sqlite" beside them). A line is
// written to the page at once; the page a view shows gets it cut, so that a megabyte line costs a view no
// more than a long one.

#include "world/chat_file.h"
#include "world/chat_history.h"
#include "world/chat_store.h"
#include "world/preferences.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <string>

class QTimer;

namespace tivaro::world {

class ChatImport;

class ChatLog : public QObject {
    Q_OBJECT
public:
    //! page is the chat page; the history is the folder "history" beside it; gifDir holds the emotions'
    //! pictures.
    ChatLog(std::filesystem::path page, std::filesystem::path gifDir, QObject* parent = nullptr);
    ~ChatLog() override;

    //! A conversation about world begins: the page so far goes into the history (when anything was said)
    //! and a new one is made.
    void Begin(const QString& world);
    //! A line (cp1252, as on the wire) with its emotion's picture, into the page; past the page's size it
    //! goes into the history whole and the chat goes on in a new one. A mention is marked where it is shown
    //! (the page keeps its form).
    void Write(int emotion, const std::string& line, bool mention = false);

    //! A line to keep: who said what to whom.
    struct Heard {
        QString sender, recipient, text;
        ChatStore::Kind kind = ChatStore::Kind::Public;
        bool own = false;     //!< the user's own line
        bool mention = false; //!< it names the user or a word they chose
    };
    //! Keeps a line in the store, as said in the world of this conversation, now.
    void Keep(const Heard& line);
    ChatStore& Store() { return store_; }
    //! Where the store of the chat page page is.
    static std::filesystem::path StoreOf(const std::filesystem::path& page) {
        return page.parent_path() / "chat.sqlite";
    }

    const std::filesystem::path& Page() const { return file_.Path(); }
    //! When the conversation of the page began.
    const QDateTime& PageStarted() const { return file_.Started(); }
    const ChatHistory& History() const { return history_; }
    //! How many past conversations are kept ("historico" in user.ini).
    void SetHistoryLimit(int limit) { history_.SetLimit(limit); }
    //! How long lines are kept for search (Preferences::KeepDays): older ones go now and each day after;
    //! KeepNothing keeps no new line.
    void SetKeeping(int days);
    //! "Apagar todo o histórico": the store's lines, the past pages and their times go; the page under way
    //! begins anew.
    void EraseAll();
    //! Brings the pages from before the store into it, once, on a thread of its own (importing, imported).
    void ImportPast();

signals:
    //! The page was made anew: a view opens it from its start.
    void begun();
    //! A line written, as the page shows it (HTML); mention: it names the user or a word they chose.
    void written(const QString& html, bool mention);
    //! Lines are left out because the disk is nearly full (said once a conversation).
    void diskNearlyFull();
    //! The pages from before the store are being brought in: done of total.
    void importing(int done, int total);
    //! They are in: lines brought.
    void imported(int lines);

private:
    void putAway();
    //! The lines past their days go.
    void forgetOld();

    ChatFile file_;
    ChatHistory history_;
    ChatStore store_;
    QString world_; // what the page is about
    bool toldDiskFull_ = false;
    int keepDays_ = Preferences::KeepForEver;
    QTimer* forget_; // once a day, the lines past their days
    ChatImport* import_ = nullptr;
};

} // namespace tivaro::world
