#pragma once
// Every refusal is logged with a line that says what was dropped and why, but a flood of them must not
// fill a disk: the first few lines of a kind pass in each period, the rest are counted, and the count
// rides on the next line let through.

#include <QLoggingCategory>
#include <QString>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <string>

namespace tivaro {

class LogLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit LogLimiter(int burst = 5, Clock::duration period = std::chrono::seconds(10));

    //! Whether a line of this kind may be written at now. When it may, held is set to how many lines of
    //! the kind were held back since the last one written.
    bool admit(const std::string& kind, long& held, Clock::time_point now = Clock::now());

private:
    struct Window {
        Clock::time_point start;
        int written = 0;
        long held = 0;
    };
    const int burst_;
    const Clock::duration period_;
    std::map<std::string, Window> kinds_; // kinds are names written in the code: a handful
    std::mutex mutex_;
};

//! Writes "what" at the info level of category, limited per category and kind for the whole process.
void logRefusal(const QLoggingCategory& category, const char* kind, const QString& what);
//! The same through a limiter of the caller's (one per peer, say).
void logRefusal(const QLoggingCategory& category, LogLimiter& limiter, const char* kind, const QString& what);

//! Runs work; what it throws is logged as a refusal, "describe(): why", and goes no further: nothing may be
//! thrown through an event loop. describe is called only on failure.
template <class Describe, class Work>
void runLoggingFailures(const QLoggingCategory& category, const char* kind, Describe&& describe,
                        Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& e) {
        logRefusal(category, kind, describe() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        // Not one of ours: logged all the same (rate-limited), as of a type we cannot describe.
        logRefusal(category, kind, describe() + QStringLiteral(": an exception of unknown type"));
    }
}

} // namespace tivaro
