// Framing and decoding of a realistic message mix arriving as 1 MiB reads, against two baselines over the
// same bytes in the same run: a bare terminator scan (the floor) and the naive read loop, which drops each
// message from the front of the read buffer (quadratic in the buffer's length).

#include "net/message_framer.h"
#include "net/message_layouts.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tivaro;

// Size of each read the stream is cut into: 1 << 20 = 1,048,576 bytes.
constexpr std::size_t ReadSize = 1 << 20;

//! Pos, Move, Turn, Chat and EnterUser in the proportions of a busy world, in 1 MiB reads.
struct Workload {
    // The stream is cut every ReadSize bytes with no regard for message boundaries. A message can
    // straddle two reads, so a framer must carry the tail of one read into the next. The last read
    // is usually shorter than ReadSize.
    std::vector<std::string> reads;
    // Counts every message in the stream; setCounters turns it into messages per second.
    std::size_t messages = 0;
    std::size_t bytes = 0;

    explicit Workload(std::size_t totalBytes) {
        // The fixed seed 7 gives every run and every benchmark the same bytes.
        std::mt19937 rng(7);
        std::string stream;
        const std::string words = "ola tudo bem vamos dancar na praca hoje a noite com todos os amigos ";
        // The loop stops only once the stream has reached totalBytes, so bytes ends a little above
        // it, by part of the last message.
        while (stream.size() < totalBytes) {
            // n in 0..99 picks the kind: 0-39 Pos (40%), 40-64 Move (25%), 65-84 Turn (20%), 85-96
            // Chat (12%) and 97-99 EnterUser (3%). The same n's parity later picks Move and Turn
            // speeds.
            const int n = static_cast<int>(rng() % 100);
            const std::int32_t user = static_cast<std::int32_t>(rng() % 200);
            std::string m;
            if (n < 40) {
                // The coordinates are drawn from rng() % 200000 - 100000, so they lie in
                // -100000..99999.
                m = encodeMessage(PosMsg{0, 'U', user, 0, static_cast<std::int32_t>(rng() % 200000) - 100000,
                                         static_cast<std::int32_t>(rng() % 200000) - 100000, 1500, 100, 0,
                                         0});
            } else if (n < 65) {
                // An odd n, such as 41, gives speed 20000, and an even one gives 0.
                m = encodeMessage(MoveMsg{'U', user, 0, n % 2 ? 20000 : 0});
            } else if (n < 85) {
                m = encodeMessage(TurnMsg{'U', user, 0, n % 2 ? 600 : -600});
            } else if (n < 97) {
                const std::size_t len = 10 + rng() % 70;
                // The chat text is a slice of words starting at offset 0..19. Its length len
                // (10..79) is taken modulo words.size() - 20, which keeps the slice inside the
                // string.
                m = encodeMessage(ChatMsg{0, user, words.substr(rng() % 20, len % (words.size() - 20))});
            } else {
                m = encodeMessage(
                    EnterUserMsg{0, user, "visitante" + std::to_string(user) + ":user", "bela"});
            }
            stream += m;
            stream += MessageTerminator;
            ++messages;
        }
        bytes = stream.size();
        // With 16 MiB and a little more, this makes 17 reads, the last one short.
        for (std::size_t at = 0; at < stream.size(); at += ReadSize)
            reads.push_back(stream.substr(at, ReadSize));
    }
};

const Workload& workload() {
    // A function-local static: it is built once, on the first call, so generating the stream is
    // never timed. All benchmarks and main share it.
    static const Workload w(16 * ReadSize);
    return w;
}

//! Typed events for the five kinds of the mix; each handler touches its message.
struct Sink {
    MessageEvents events;
    // Accumulates across every iteration. The benchmarks pass it to DoNotOptimize so that the
    // handlers' work is not discarded.
    std::int64_t total = 0;
    Sink() {
        events.OnPos = [this](Socket, const PosMsg& m) { total += m.PosX; };
        events.OnMove = [this](Socket, const MoveMsg& m) { total += m.Speed; };
        events.OnTurn = [this](Socket, const TurnMsg& m) { total += m.Speed; };
        events.OnMessage = [this](Socket, const ChatMsg& m) {
            total += static_cast<std::int64_t>(m.Msg.size());
        };
        events.OnEnterUser = [this](Socket, const EnterUserMsg& m) {
            total += static_cast<std::int64_t>(m.Login.size());
        };
    }
};

void setCounters(benchmark::State& state, const Workload& w) {
    // Bytes per iteration times the number of iterations lets the library report bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.bytes));
    // kIsIterationInvariantRate multiplies the per-iteration message count by the iterations and
    // divides by the elapsed time, which gives messages per second.
    state.counters["msgs/s"] =
        benchmark::Counter(static_cast<double>(w.messages), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TerminatorScanFloor(benchmark::State& state) {
    const Workload& w = workload();
    for (auto _ : state) {
        std::size_t found = 0;
        for (const std::string& read : w.reads) {
            const char* p = read.data();
            const char* end = p + read.size();
            // Each hit moves p just past the terminator, so the next search starts after it. The
            // while loop ends when memmem finds nothing in the rest of the read.
            while (const void* hit = memmem(p, static_cast<std::size_t>(end - p), MessageTerminator.data(),
                                            MessageTerminator.size())) {
                ++found;
                p = static_cast<const char*>(hit) + MessageTerminator.size();
            }
        }
        benchmark::DoNotOptimize(found);
    }
    setCounters(state, w);
}

void BM_Tivaro(benchmark::State& state) {
    const Workload& w = workload();
    Sink sink;
    for (auto _ : state) {
        // A fresh framer in each iteration keeps the unfinished tail of the last read from being
        // prepended to the next iteration's first read.
        MessageFramer framer;
        for (const std::string& read : w.reads) {
            // The framer hands over each complete message as a view, and the callback decodes it
            // into sink's handlers. The callback returns true for every message.
            framer.feed(read, [&](std::string_view m) {
                dispatchMessage(m, NoSocket, sink.events);
                return true;
            });
        }
    }
    benchmark::DoNotOptimize(sink.total);
    setCounters(state, w);
}

//! The naive read loop: find the terminator, deliver, delete the front of the text, repeat.
void BM_DropFromTheFront(benchmark::State& state) {
    const Workload& w = workload();
    Sink sink;
    const std::string terminator(MessageTerminator);
    for (auto _ : state) {
        for (const std::string& read : w.reads) {
            // Each read is copied so that erasing never changes the shared workload. The copy is
            // inside the timed loop.
            std::string t = read;
            while (!t.empty()) {
                const std::size_t p = t.find(terminator);
                // When no terminator remains, end is 0. An empty view is then dispatched, and the
                // erase below cuts terminator.size() bytes, or whatever is left. This still
                // empties t, so the loop ends.
                const std::size_t end = p == std::string::npos ? 0 : p;
                dispatchMessage(std::string_view(t).substr(0, end), NoSocket, sink.events);
                // Each erase shifts all remaining bytes to the front, which is what makes this
                // loop quadratic in the read's length.
                t.erase(0, std::min(t.size(), end + terminator.size()));
            }
        }
    }
    benchmark::DoNotOptimize(sink.total);
    setCounters(state, w);
}

BENCHMARK(BM_TerminatorScanFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tivaro)->Unit(benchmark::kMillisecond);
// With a fixed count, Google Benchmark appends "/iterations:2" to the name. main looks the
// benchmark up under that full name.
BENCHMARK(BM_DropFromTheFront)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // get returns 0 for a benchmark that did not run, for example one left out by a filter. The
    // ifs below then skip that ratio.
    const auto get = [&](const char* name) { return reporter.time(name); };
    const double floor = get("BM_TerminatorScanFloor"), ours = get("BM_Tivaro"),
                 naive = get("BM_DropFromTheFront/iterations:2");
    const Workload& w = workload();
    std::cout << "\nworkload: " << w.messages << " messages, " << w.bytes / (1024.0 * 1024.0) << " MiB in "
              << w.reads.size() << " reads of 1 MiB\n";
    // All three benchmarks report in milliseconds, so the ratios have no unit.
    if (ours > 0 && floor > 0)
        std::cout << "framing+decoding vs bare terminator scan: " << ours / floor
                  << "x slower (target <= 10x)\n";
    if (ours > 0 && naive > 0)
        std::cout << "drop-from-the-front loop vs framing+decoding: " << naive / ours
                  << "x slower (target >= 100x)\n";
    benchmark::Shutdown();
    return 0;
}
