#pragma once
// Private conversations kept apart: every private line, sent or received, also goes to the conversation
// with that person, so that it does not drown in the public chat. One conversation a person (names compared
// trimmed and without regard to letter case, as on the wire), each with its unread count and the time of
// its last line. Bounded in lines and in bytes: a peer who never stops talking, or sends a line of a
// megabyte, costs a fixed amount (the chat file keeps every line whole). Lines come as the wire has them
// and are kept as texts for people.

#include "world/chat_line.h"

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tivaro::world {

class Conversations {
public:
    using Clock = std::chrono::system_clock;

    struct Entry {
        Clock::time_point when;
        QString sender, text; //!< the text cut as the chat page shows a long line
        bool own = false;     //!< the user's line
        //! The user's line that was not sent: the person had left.
        bool undelivered = false;
        std::size_t bytes = 0; //!< of the text as it came
        bool mention = false;  //!< it names the user or a word they chose
    };
    struct Conversation {
        std::string key;      //!< the person's name as on the wire, trimmed: what a line is matched by
        QString person;       //!< as first seen, trimmed
        std::uint64_t id = 0; //!< this conversation's own: a person's new one after theirs was let go differs
        std::deque<Entry> entries;
        int unread = 0; //!< lines from the person not yet seen
        Clock::time_point last;
        std::size_t total = 0; //!< lines ever added, the ones no longer kept counted too
        std::size_t bytes = 0; //!< of the kept lines' texts
    };
    static constexpr std::size_t KeptLines = 1000;        // a conversation's latest lines,
    static constexpr std::size_t KeptBytes = 256 * 1024;  // and at most this much text of them
    static constexpr std::size_t KeptConversations = 200; // the most recently active

    //! A chat line: a private one is added to the conversation with the other person and its name
    //! returned; a public one is ignored (empty name). A line received counts as unread.
    QString Add(const ChatLine& line, Clock::time_point when = Clock::now());
    //! The user's line to person that was not sent (they had left).
    void AddUndelivered(const std::string& person, const ChatLine& line,
                        Clock::time_point when = Clock::now());
    //! Every conversation goes (a new one is told apart from any before by its id all the same).
    void Clear() { list_.clear(); }
    //! The user has seen the conversation.
    void MarkRead(const QString& person);

    //! The conversation with person, or none.
    const Conversation* Find(const QString& person) const;
    //! Most recently active first.
    std::vector<const Conversation*> All() const;
    int Unread() const;

private:
    Conversation& with(const std::string& person, Clock::time_point when);
    void append(Conversation& c, Clock::time_point when, const ChatLine& line, bool undelivered);

    std::deque<Conversation> list_; // most recently active at the front
    std::uint64_t lastId_ = 0;
};

} // namespace tivaro::world
