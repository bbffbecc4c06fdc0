/*
 * Limits log lines per named kind in fixed time windows, and writes refusals only when their
 * limiter admits them.
 */
#include "common/log_limit.h"

namespace tivaro {

LogLimiter::LogLimiter(int burst, Clock::duration period)
    : burst_(burst)
    , period_(period) {}

bool LogLimiter::admit(const std::string& kind, long& held, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    auto [it, fresh] = kinds_.try_emplace(kind);
    Window& w = it->second;
    // A kind's window restarts once period has passed, but held survives the restart: with burst
    // 5, the sixth to ninth lines in one window are held and the first line of the next window
    // carries held = 4.
    if (fresh || now - w.start >= period_) {
        w.start = now;
        w.written = 0;
    }
    if (w.written >= burst_) {
        ++w.held;
        return false;
    }
    ++w.written;
    held = w.held;
    w.held = 0;
    return true;
}

void logRefusal(const QLoggingCategory& category, LogLimiter& limiter, const char* kind,
                const QString& what) {
    // Checked first, so lines that would not be shown use none of the burst.
    if (!category.isInfoEnabled()) return;
    long held = 0;
    if (!limiter.admit(kind, held)) return;
    QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
    if (held > 0)
        logger.info().noquote() << what << QStringLiteral("(and %1 more like it not shown)").arg(held);
    else
        logger.info().noquote() << what;
}

void logRefusal(const QLoggingCategory& category, const char* kind, const QString& what) {
    static LogLimiter limiter;
    logRefusal(category, limiter, (std::string(category.categoryName()) + '/' + kind).c_str(), what);
}

} // namespace tivaro
