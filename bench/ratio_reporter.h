#pragma once
// Google Benchmark's console report, keeping each benchmark's time per iteration so that a program can
// print ratios against a baseline measured in the same run.

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    //! Time per iteration, in each benchmark's own unit, by benchmark name.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    //! The time of name, or 0 when it did not run.
    double time(const std::string& name) const {
        const auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
};
