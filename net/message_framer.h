#pragma once
// Cuts a byte stream into whole messages at the terminator.

#include "net/comm_element.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tivaro {

//! Keeps the unterminated tail between reads; linear in the bytes received, and bounded: a peer that
//! sends more than MaxPending bytes without a terminator is refused rather than buffered without end.
class MessageFramer {
public:
    static constexpr std::size_t MaxPending = std::size_t{1} << 20;

    enum class Result {
        Done,     //!< every whole message was delivered; the rest waits for more data
        Stopped,  //!< the deliverer stopped early or reset the framer; nothing more was touched
        Overflow, //!< the unterminated tail grew past MaxPending; the framer was reset
    };

    //! Appends data and calls deliver(std::string_view message) for every whole message, in order.
    //! deliver returns false to stop; it may also call reset(). Not reentrant.
    template <class Deliver> Result feed(std::string_view data, Deliver&& deliver);

    //! Forgets any partial message (a new connection starts clean).
    void reset() {
        pending_.clear();
        scanned_ = 0;
        ++epoch_;
    }

    std::size_t pendingSize() const { return pending_.size(); }

private:
    std::string pending_;     // unterminated tail of earlier reads
    std::size_t scanned_ = 0; // prefix of pending_ known to hold no terminator start
    std::uint64_t epoch_ = 0; // changes on reset(), so feed() notices a reset made by deliver
    bool feeding_ = false;
};

template <class Deliver> MessageFramer::Result MessageFramer::feed(std::string_view data, Deliver&& deliver) {
    if (feeding_) return Result::Stopped;
    feeding_ = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{feeding_};

    // Common case: nothing pending, so cut messages straight out of the caller's bytes.
    const bool fromPending = !pending_.empty();
    std::string_view buf = data;
    std::size_t searchFrom = 0;
    if (fromPending) {
        pending_.append(data); // at most MaxPending plus one read
        buf = pending_;
        searchFrom = scanned_;
    }

    const std::uint64_t epoch = epoch_;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = buf.find(MessageTerminator, searchFrom);
        if (p == std::string_view::npos) break;
        const bool more = deliver(buf.substr(start, p - start));
        if (!more || epoch != epoch_) return Result::Stopped;
        start = p + MessageTerminator.size();
        searchFrom = start;
    }

    const std::size_t tail = buf.size() - start;
    if (tail > MaxPending) {
        reset();
        return Result::Overflow;
    }
    if (fromPending) {
        pending_.erase(0, start);
    } else {
        pending_.assign(buf.substr(start));
    }
    // A terminator may begin in the last few bytes; rescan only those next time.
    scanned_ = tail >= MessageTerminator.size() ? tail - (MessageTerminator.size() - 1) : 0;
    return Result::Done;
}

} // namespace tivaro
