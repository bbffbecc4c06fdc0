/*
 * Keeps a bounded list of private conversations, ordered with the most recently active first.
 * with() finds a person's conversation by SameName on the trimmed wire name and moves it to the
 * front. When there is none, it creates one with a new id, dropping the back one when
 * KeptConversations are already held. append() stores a line and then drops the oldest lines until
 * both the line limit and the byte limit hold. Add and AddUndelivered pass every line through
 * these two steps; the other methods only read the list or reset unread counts.
 */
#include "world/conversations.h"

#include "common/cp1252.h"
#include "common/text.h"

#include <algorithm>

namespace tivaro::world {

namespace {
//! The person's conversation in the list, or its end.
template <class List> auto find(List& list, const std::string& person) {
    return std::find_if(list.begin(), list.end(), [&](const auto& c) { return SameName(c.key, person); });
}
} // namespace

// Moving the found conversation out, erasing it and pushing it to the front keeps list_ in
// activity order. The returned reference stays valid until list_ changes again.
Conversations::Conversation& Conversations::with(const std::string& person, Clock::time_point when) {
    const auto it = find(list_, person);
    Conversation c;
    if (it != list_.end()) {
        c = std::move(*it);
        list_.erase(it);
    } else {
        c.key = TrimmedText(person);
        c.person = fromWire(c.key);
        c.id = ++lastId_;
        // The pop comes before the push, so the list never holds more than KeptConversations; with
        // 200 held, a 201st person pushes out the conversation at the back.
        if (list_.size() >= KeptConversations) list_.pop_back(); // the longest silent goes
    }
    c.last = when;
    list_.push_front(std::move(c));
    return list_.front();
}

void Conversations::append(Conversation& c, Clock::time_point when, const ChatLine& line, bool undelivered) {
    const std::string text = CutLongLine(line.text);
    c.bytes += text.size();
    c.entries.push_back(
        {when, fromWire(line.sender), fromWire(text), line.own, undelivered, text.size(), line.mention});
    ++c.total;
    // The byte limit never removes the last remaining line, so a single line whose cut text
    // exceeds KeptBytes stays as the only entry.
    while (c.entries.size() > KeptLines || (c.bytes > KeptBytes && c.entries.size() > 1)) {
        c.bytes -= c.entries.front().bytes;
        c.entries.pop_front();
    }
}

QString Conversations::Add(const ChatLine& line, Clock::time_point when) {
    if (!line.privately) return {};
    const std::string& person = line.own ? line.addressee : line.sender;
    // A blank name makes no conversation; Add then returns an empty name, as it does for a public
    // line.
    if (TrimText(person).empty()) return {};
    Conversation& c = with(person, when);
    // The count is capped at KeptLines: 1500 unseen received lines leave unread at 1000.
    if (!line.own) c.unread = std::min<int>(c.unread + 1, static_cast<int>(KeptLines));
    append(c, when, line, false);
    return c.person;
}

void Conversations::AddUndelivered(const std::string& person, const ChatLine& line, Clock::time_point when) {
    if (TrimText(person).empty()) return;
    append(with(person, when), when, line, true);
}

void Conversations::MarkRead(const QString& person) {
    const std::string wire = toWire(person);
    for (Conversation& c : list_)
        if (SameName(c.key, wire)) c.unread = 0;
}

const Conversations::Conversation* Conversations::Find(const QString& person) const {
    const auto it = find(list_, toWire(person));
    return it == list_.end() ? nullptr : &*it;
}

std::vector<const Conversations::Conversation*> Conversations::All() const {
    std::vector<const Conversation*> all;
    for (const Conversation& c : list_)
        all.push_back(&c);
    return all;
}

int Conversations::Unread() const {
    int n = 0;
    for (const Conversation& c : list_)
        n += c.unread;
    return n;
}

} // namespace tivaro::world
