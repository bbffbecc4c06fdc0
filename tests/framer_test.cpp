/*
 * Checks MessageFramer, which splits a byte stream on MessageTerminator, hands each whole message
 * to a callback and keeps an unterminated tail for the next feed. Collect gathers every message
 * and always continues, while other tests stop or reset from inside the callback. feed returns
 * Done, Stopped or Overflow, and MaxPending bounds the kept tail.
 */
#include "net/message_framer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tivaro {
namespace {

const std::string T(MessageTerminator);

struct Collect {
    MessageFramer framer;
    std::vector<std::string> got;
    MessageFramer::Result feed(std::string_view data) {
        return framer.feed(data, [&](std::string_view m) {
            got.emplace_back(m);
            return true;
        });
    }
};

TEST(Framer, DeliversEveryWholeMessageOfOneReadInOrder) {
    Collect c;
    // Two terminators in a row deliver an empty message, and nothing stays pending after a read
    // that ends on a terminator.
    EXPECT_EQ(c.feed("one" + T + "two" + T + T + "three" + T), MessageFramer::Result::Done);
    EXPECT_EQ(c.got, (std::vector<std::string>{"one", "two", "", "three"}));
    EXPECT_EQ(c.framer.pendingSize(), 0u);
}

TEST(Framer, KeepsBinaryBytes) {
    Collect c;
    // The explicit length 6 keeps the embedded NUL and everything after it in the string.
    const std::string msg("a\0\r\n\xFF"
                          "b",
                          6);
    c.feed(msg + T);
    ASSERT_EQ(c.got.size(), 1u);
    EXPECT_EQ(c.got[0], msg);
}

TEST(Framer, JoinsMessagesSplitAtEveryBytePosition) {
    const std::string stream = "first" + T + "second message" + T + "x" + T;
    // Every split into three reads, with cut2 stepping by 3, must give the same messages,
    // including cuts inside a terminator.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        for (std::size_t cut2 = cut; cut2 <= stream.size(); cut2 += 3) {
            Collect c;
            c.feed(std::string_view(stream).substr(0, cut));
            c.feed(std::string_view(stream).substr(cut, cut2 - cut));
            c.feed(std::string_view(stream).substr(cut2));
            EXPECT_EQ(c.got, (std::vector<std::string>{"first", "second message", "x"}))
                << cut << ' ' << cut2;
        }
    }
}

TEST(Framer, ByteByByteDeliversTheSameMessages) {
    const std::string stream = "ab" + T + "&@$#LYmQ2" + T + "&" + T;
    Collect c;
    for (char ch : stream)
        c.feed(std::string_view(&ch, 1));
    EXPECT_EQ(c.got, (std::vector<std::string>{"ab", "&@$#LYmQ2", "&"}));
}

TEST(Framer, RefusesAnUnterminatedTailBeyondTheCap) {
    Collect c;
    const std::string chunk(64 * 1024, 'x');
    MessageFramer::Result r = c.feed("ok" + T);
    std::size_t fed = 0;
    // Feeds 64 KiB chunks with no terminator. Pending never passes the cap, Overflow comes on the
    // chunk that would pass it, and the buffer is then empty.
    while (r == MessageFramer::Result::Done && fed < 4 * MessageFramer::MaxPending) {
        r = c.feed(chunk);
        fed += chunk.size();
        EXPECT_LE(c.framer.pendingSize(), MessageFramer::MaxPending);
    }
    EXPECT_EQ(r, MessageFramer::Result::Overflow);
    EXPECT_GT(fed, MessageFramer::MaxPending);
    EXPECT_LE(fed, MessageFramer::MaxPending + chunk.size());
    EXPECT_EQ(c.framer.pendingSize(), 0u);
    EXPECT_EQ(c.got, std::vector<std::string>{"ok"});

    // A single read too large for the cap is refused as well, after its whole messages.
    Collect big;
    EXPECT_EQ(big.feed("m" + T + std::string(MessageFramer::MaxPending + 1, 'y')),
              MessageFramer::Result::Overflow);
    EXPECT_EQ(big.got, std::vector<std::string>{"m"});
}

TEST(Framer, StopsWhenTheDelivererStopsOrResets) {
    MessageFramer framer;
    std::vector<std::string> got;
    const std::string stream = "a" + T + "b" + T + "partial";
    auto r = framer.feed(stream, [&](std::string_view m) {
        got.emplace_back(m);
        // Returning false stops delivery after the first message, and feed reports Stopped.
        return false;
    });
    EXPECT_EQ(r, MessageFramer::Result::Stopped);
    EXPECT_EQ(got, std::vector<std::string>{"a"});

    // A reset from inside delivery (a disconnect) ends the read and leaves nothing of it behind.
    MessageFramer f2;
    got.clear();
    f2.feed("x", [](std::string_view) { return true; }); // something pending, so delivery reads the buffer
    r = f2.feed(T + "b" + T + "tail", [&](std::string_view m) {
        got.emplace_back(m);
        // A reset inside the callback drops the rest of this read and its tail, so feed returns
        // Stopped with nothing pending.
        f2.reset();
        return true;
    });
    EXPECT_EQ(r, MessageFramer::Result::Stopped);
    EXPECT_EQ(got, std::vector<std::string>{"x"});
    EXPECT_EQ(f2.pendingSize(), 0u);
}

} // namespace
} // namespace tivaro
