#include "world/conversations.h"

#include "common/text.h"

#include <algorithm>

namespace tivaro::world {

namespace {
//! The person's conversation in the list, or its end.
template <class List> auto find(List& list, const std::string& person) {
    return std::find_if(list.begin(), list.end(), [&](const auto& c) { return SameName(c.person, person); });
}
} // namespace

Conversations::Conversation& Conversations::with(const std::string& person, Clock::time_point when) {
    const auto it = find(list_, person);
    Conversation c;
    if (it != list_.end()) {
        c = std::move(*it);
        list_.erase(it);
    } else {
        c.person = TrimmedText(person);
        c.id = ++lastId_;
        if (list_.size() >= KeptConversations) list_.pop_back(); // the longest silent goes
    }
    c.last = when;
    list_.push_front(std::move(c));
    return list_.front();
}

void Conversations::append(Conversation& c, Entry entry) {
    std::string& text = entry.line.text;
    text = CutLongLine(text);
    c.bytes += text.size();
    c.entries.push_back(std::move(entry));
    ++c.total;
    while (c.entries.size() > KeptLines || (c.bytes > KeptBytes && c.entries.size() > 1)) {
        c.bytes -= c.entries.front().line.text.size();
        c.entries.pop_front();
    }
}

std::string Conversations::Add(const ChatLine& line, Clock::time_point when) {
    if (!line.privately) return {};
    const std::string& person = line.own ? line.addressee : line.sender;
    if (TrimText(person).empty()) return {};
    Conversation& c = with(person, when);
    if (!line.own) c.unread = std::min<int>(c.unread + 1, static_cast<int>(KeptLines));
    append(c, Entry{when, line});
    return c.person;
}

void Conversations::AddUndelivered(const std::string& person, const ChatLine& line, Clock::time_point when) {
    if (TrimText(person).empty()) return;
    append(with(person, when), Entry{when, line, true});
}

void Conversations::MarkRead(const std::string& person) {
    for (Conversation& c : list_)
        if (SameName(c.person, person)) c.unread = 0;
}

const Conversations::Conversation* Conversations::Find(const std::string& person) const {
    const auto it = find(list_, person);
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
