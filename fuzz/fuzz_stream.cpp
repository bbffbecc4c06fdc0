// Arbitrary bytes, cut into arbitrary reads, through the framer and the decoder with every event bound.
// Every decoded message must encode back to a message that decodes to itself.

#include "net/message_framer.h"
#include "net/message_layouts.h"
#include "net/protocol.h"

#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace tivaro;

void check(bool ok) {
    if (!ok) std::abort();
}

template <class M> void roundTrip(const M& msg) {
    const auto again = decodeMessage(encodeMessage(msg));
    check(again && std::get_if<M>(&*again) && *std::get_if<M>(&*again) == msg);
}

struct AllEvents {
    MessageEvents events;
    std::size_t raised = 0;
    AllEvents() {
        std::apply([&](const auto&... l) { (bind(l), ...); }, wire::Layouts);
    }
    template <class L> void bind(const L& l) {
        events.*(l.event) = [this](Socket, const typename L::Message& m) {
            ++raised;
            roundTrip(m);
        };
    }
};

} // namespace

// Every refused message would be logged (rate-limited); the fuzzer's output stays its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QLoggingCategory::setFilterRules(QStringLiteral("tivaro.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AllEvents all;
    MessageFramer framer;
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    // Read sizes come from a generator seeded by the first byte, so the input itself stays a plain stream
    // (the seeds are real message streams).
    std::uint32_t state = size ? data[0] * 2654435761u + 1 : 1;
    std::size_t at = 0;
    while (at < size) {
        state = state * 1664525u + 1013904223u;
        const std::size_t n = std::min<std::size_t>(size - at, 1 + (state >> 16) % 97);
        framer.feed(stream.substr(at, n), [](std::string_view msg) {
            dispatchMessage(msg, NoSocket, all.events);
            return true;
        });
        check(framer.pendingSize() <= MessageFramer::MaxPending);
        at += n;
    }
    return 0;
}
