// A flood of refusals writes a bounded log: a few lines a period per kind, then a count.
#include "common/log_limit.h"

#include <gtest/gtest.h>

namespace tivaro {
namespace {

using namespace std::chrono_literals;

TEST(LogLimiter, LetsAFewLinesOfAKindThroughEachPeriodAndCountsTheRest) {
    LogLimiter limiter(3, 10s);
    const auto t0 = LogLimiter::Clock::time_point{} + 1h;
    long held = -1;
    int written = 0;
    for (int i = 0; i < 100000; ++i)
        written += limiter.admit("decode", held, t0 + std::chrono::microseconds(i)) ? 1 : 0;
    EXPECT_EQ(written, 3);
    EXPECT_TRUE(limiter.admit("other", held, t0)); // kinds are counted apart
    EXPECT_EQ(held, 0);

    // The next period's first line carries how many were held back.
    ASSERT_TRUE(limiter.admit("decode", held, t0 + 11s));
    EXPECT_EQ(held, 100000 - 3);
    ASSERT_TRUE(limiter.admit("decode", held, t0 + 11s));
    EXPECT_EQ(held, 0);
}

TEST(LogLimiter, AFloodThroughTheCategoryWritesOnlyAFewLines) {
    static int lines = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++lines; });
    static const QLoggingCategory category("tivaro.test", QtInfoMsg);
    for (int i = 0; i < 50000; ++i)
        logRefusal(category, "flood", QStringLiteral("dropped %1").arg(i));
    qInstallMessageHandler(previous);
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 10);
}

} // namespace
} // namespace tivaro
