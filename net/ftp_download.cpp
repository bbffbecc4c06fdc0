/*
 * Downloads one file by FTP with libcurl on a worker thread, and keeps track of the running
 * downloads in a Qt object. TDownloadHosts::Execute writes into a temporary file beside the
 * target, through a write callback that enforces the byte cap and the stop flag, and renames it
 * over the target only after a clean transfer; it may then copy the file's first two lines into
 * machine settings. Downloads allows one running download per target path and gets each result
 * back through a queued call to finish.
 */
#include "net/ftp_download.h"

#include "common/host_port.h"
#include "net/log.h"
#include "net/machine_settings.h"
#include "net/server_list.h"

#include <QMetaObject>
#include <cstdio>
#include <curl/curl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tivaro {

namespace {

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

//! Where the bytes go, and what stops them.
struct Sink {
    std::FILE* file;
    std::int64_t written = 0;
    std::int64_t max;
    const std::atomic<bool>* stop;
    bool text = false; // curl hands an ASCII transfer over with LF line ends: written back as CR LF
    // The last byte written, carried from one callback to the next, so a CR LF split across two
    // chunks gets no second CR.
    char last = 0;
};

// Returning anything but bytes makes curl abort with a write error, and bytes rather than
// out.size() is returned because curl compares it with what it handed over. In text mode "a\nb" is
// written as "a\r\nb", and "a\r\nb" is left as it is.
std::size_t write(char* data, std::size_t size, std::size_t count, void* to) {
    auto& sink = *static_cast<Sink*>(to);
    const std::size_t bytes = size * count;
    std::string converted;
    std::string_view out(data, bytes);
    if (sink.text) {
        converted.reserve(bytes + bytes / 16);
        for (const char c : out) {
            if (c == '\n' && sink.last != '\r') converted.push_back('\r');
            converted.push_back(c);
            sink.last = c;
        }
        out = converted;
    }
    if (sink.written + static_cast<std::int64_t>(out.size()) > sink.max) return 0; // past the cap: abandoned
    if (std::fwrite(out.data(), 1, out.size(), sink.file) != out.size()) return 0;
    sink.written += static_cast<std::int64_t>(out.size());
    return bytes;
}

// A nonzero result aborts curl_easy_perform, so stop takes effect at the next progress call.
int progress(void* from, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Sink*>(from)->stop->load() ? 1 : 0;
}

void logFailure(const DownloadSettings& s, const QString& why) {
    logRefusal(lcNet(), "download",
               QStringLiteral("download of %1 from %2 failed: %3")
                   .arg(QString::fromStdString(s.RemoteFile), QString::fromStdString(s.account.host), why));
}

//! The process's umask, read without changing it (umask() would change it for every thread meanwhile).
mode_t processUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

//! Lines 1 and 2 of the file, as the world list's reader splits them.
std::pair<std::string, std::string> firstTwoLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Only the first 4096 bytes are split, so a longer first line is cut there.
    std::string head(4096, '\0'); // two lines of settings are short; the rest is not needed
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::vector<std::string> lines = SplitServerLines(head);
    return {lines.size() > 0 ? lines[0] : std::string(), lines.size() > 1 ? lines[1] : std::string()};
}

} // namespace

TDownloadHosts::TDownloadHosts(DownloadSettings settings, DownloadLimits limits)
    : settings_(std::move(settings))
    , limits_(limits) {}

bool TDownloadHosts::Execute(const std::atomic<bool>& stop) const {
    const DownloadSettings& s = settings_;
    // Port 21 when the host text names none; "host:" or an empty host fails.
    const std::optional<HostPort> place = ParseHostPort(s.account.host, 21);
    if (!place || s.RemoteFile.empty() || s.LocalFile.empty()) {
        logFailure(s, QStringLiteral("no host or no file"));
        return false;
    }
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return false;
    // Every byte but letters, digits and "-._~" is percent-encoded, "/" included.
    char* escaped = curl_easy_escape(curl.get(), s.RemoteFile.c_str(), static_cast<int>(s.RemoteFile.size()));
    if (!escaped) return false;
    const std::string url = "ftp://" + place->host + "/" + escaped;
    curl_free(escaped);

    // The whole file goes under a name of its own beside the target, and replaces it only when complete.
    std::string temporary =
        (s.LocalFile.parent_path() / ("." + s.LocalFile.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        logFailure(
            s, QStringLiteral("cannot write beside %1").arg(QString::fromStdString(s.LocalFile.string())));
        return false;
    }
    Sink sink{fdopen(fd, "wb"), 0, limits_.maxBytes, &stop, s.transferType == TransferType::Text};
    if (!sink.file) {
        ::close(fd);
        std::remove(temporary.c_str());
        return false;
    }

    std::unique_ptr<curl_slist, CurlDeleter> prequote;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PORT, static_cast<long>(place->port));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, s.account.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s.account.password.c_str());
    // Active mode: the server connects back to the address of the control connection, told by PORT.
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 0L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, s.transferType == TransferType::Text ? 1L : 0L);
    if (s.transferType == TransferType::LocalByte8) {
        prequote.reset(curl_slist_append(nullptr, "TYPE L 8")); // after curl's own TYPE I: the last one holds
        curl_easy_setopt(c, CURLOPT_PREQUOTE, prequote.get());
    }
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(std::max<long long>(1, limits_.stall.count() / 1000)));
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(limits_.stall.count()));
    // A transfer slower than one byte a second for the stall time is abandoned.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::max<long long>(1, limits_.stall.count() / 1000)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
    // A file whose announced size is over the cap is refused at once; write still enforces the cap
    // when no size is announced.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // Progress must be on for the xferinfo callback, and so for the stop flag, to be consulted.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);

    const CURLcode result = curl_easy_perform(c);
    // Closing flushes the buffered tail, so a full disk shows up here rather than after the
    // rename.
    const bool flushed = std::fclose(sink.file) == 0;
    std::error_code ec;
    if (result != CURLE_OK || !flushed) {
        std::filesystem::remove(temporary, ec);
        logFailure(s, result != CURLE_OK ? QString::fromUtf8(curl_easy_strerror(result))
                                         : QStringLiteral("the disk refused the file"));
        return false;
    }
    // mkstemp made it owner-only: the file gets the mode any new file of this process would have.
    ::chmod(temporary.c_str(), 0666 & ~processUmask());
    // Replaces the target in one step: readers see the old file or the new one, never a partial
    // one.
    std::filesystem::rename(temporary, s.LocalFile, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        logFailure(s, QStringLiteral("cannot replace %1").arg(QString::fromStdString(s.LocalFile.string())));
        return false;
    }
    if (s.ReadHostInfo) {
        const auto [http, ftp] = firstTwoLines(s.LocalFile);
        // Nothing is written unless both lines pass the checks; if writing http fails, ftp is not
        // attempted, and the download still counts as done.
        const MachineSettings settings(s.settingsFile);
        // The host writes machine-wide settings: only an address and a host that look like one.
        if (!MachineSettings::PlausibleBannerAddress(http) || !MachineSettings::PlausibleHost(ftp))
            logFailure(s, QStringLiteral("the list's first two lines are not a web address and a host: the "
                                         "settings are kept"));
        else if (!settings.Write("http", http) || !settings.Write("ftp", ftp))
            logFailure(s, QStringLiteral("the settings file %1 cannot be written")
                              .arg(QString::fromStdString(s.settingsFile.string())));
    }
    return true;
}

Downloads::Downloads(DownloadLimits limits, QObject* parent)
    : QObject(parent)
    , limits_(limits) {
    static std::once_flag once; // before any thread of ours uses libcurl
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Downloads::~Downloads() {
    // Every stop flag is set before any join, so all transfers abort together instead of one after
    // another.
    for (auto& [id, run] : running_)
        *run.stop = true;
    for (auto& [id, run] : running_)
        run.thread.join();
}

bool Downloads::Start(const DownloadSettings& settings, Done done) {
    // Normalized so that "dir/./a" and "dir/a" count as the same target.
    const std::filesystem::path file = settings.LocalFile.lexically_normal();
    // A target already being downloaded is refused: Start returns false and done is never called.
    if (!files_.insert(file).second) return false;
    const std::uint64_t id = next_++;
    Run& run = running_[id];
    // On the heap, so the pointer given to the thread stays valid however running_ moves its
    // elements.
    run.stop = std::make_unique<std::atomic<bool>>(false);
    run.file = file;
    run.done = std::move(done);
    // The job gets its own copy of the settings and limits; from Downloads the thread uses only
    // stop and, through the queued call, finish.
    run.thread = std::thread([this, id, stop = run.stop.get(), job = TDownloadHosts(settings, limits_)] {
        const bool replaced = job.Execute(*stop);
        // Queued, so finish runs in the event loop of the thread that owns Downloads.
        QMetaObject::invokeMethod(
            this, [this, id, replaced] { finish(id, replaced); }, Qt::QueuedConnection);
    });
    return true;
}

void Downloads::finish(std::uint64_t id, bool replaced) {
    const auto it = running_.find(id);
    if (it == running_.end()) return;
    it->second.thread.join(); // it has nothing left to do but end
    Done done = std::move(it->second.done);
    files_.erase(it->second.file);
    running_.erase(it);
    // Called last, after the target is released from files_, so done may start a new download of
    // the same file.
    if (done) done(replaced);
}

} // namespace tivaro
