// Reading the ignored users at start-up: one pass over the section against a look-up per key (the old
// way, quadratic in the entries), on the same user.ini in the same run.

#include "common/ini_file.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <iostream>
#include <string>

namespace {

using tivaro::IniFile;

// Builds an INI text with CRLF line ends: a userinfo section, then an ignorados section of users
// keys, where every key whose index is a multiple of 3 gets "0" and the rest get "1". For users =
// 4 that is visitante0=0, visitante1=1, visitante2=1, visitante3=0, so two of them count as on.
IniFile ignoring(int users) {
    std::string text = "[userinfo]\r\nApelido=Ana\r\n[ignorados]\r\n";
    for (int i = 0; i < users; ++i)
        text += "visitante" + std::to_string(i) + "=" + (i % 3 ? "1" : "0") + "\r\n";
    return IniFile(std::move(text));
}

void BM_OnePass(benchmark::State& state) {
    const IniFile ini = ignoring(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t on = 0;
        for (const auto& [name, value] : ini.section("ignorados"))
            on += value == "1";
        benchmark::DoNotOptimize(on);
    }
}
// Runs at 2,000 and 20,000 keys, reported in milliseconds; main looks these up by the names
// "BM_OnePass/2000" and "BM_OnePass/20000".
BENCHMARK(BM_OnePass)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LookUpPerKey(benchmark::State& state) {
    const IniFile ini = ignoring(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t on = 0;
        for (const std::string& name : ini.keys("ignorados"))
            on += ini.value("ignorados", name, "0") == "1";
        benchmark::DoNotOptimize(on);
    }
}
// Only 2,000 keys and a single iteration, which appends "/iterations:1" to the reported name that
// main must match.
BENCHMARK(BM_LookUpPerKey)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the reporter's entries exactly, including the iterations suffix.
    const auto get = [&](const std::string& name) { return reporter.time(name); }; // milliseconds
    const double onePass2k = get("BM_OnePass/2000"), perKey2k = get("BM_LookUpPerKey/2000/iterations:1"),
                 onePass20k = get("BM_OnePass/20000") / 1000.0;
    // Each line is printed only when its figures are positive.
    if (onePass2k > 0 && perKey2k > 0)
        std::cout << "\n2,000 ignored users: a look-up per key takes " << perKey2k / onePass2k
                  << "x as long as one pass\n";
    if (onePass20k > 0)
        std::cout << "20,000 ignored users read in " << onePass20k << " s (target: well under 1 s)\n";
    benchmark::Shutdown();
    return 0;
}
