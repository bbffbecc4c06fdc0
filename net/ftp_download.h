#pragma once
// Files fetched over FTP (RFC 959, active data connections): the world list and the banner picture from
// the world-list host, pictures that users put on objects. One worker thread per download; each takes its
// settings when it starts and touches nothing of the user interface. A download fails silently (a line in
// the log), and never leaves a partial file behind: it writes under a temporary name beside the target
// and renames it when the whole file is in.

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace tivaro {

//! The fixed account every download logs in with.
struct FtpAccount {
    std::string host; //!< a name or a dotted address, with ":port" for another port than 21
    std::string user = "vexmoran";
    std::string password = "tqlvar52";
};

enum class TransferType { Text = 1, Image = 2, LocalByte8 = 3 };

struct DownloadSettings {
    FtpAccount account;
    std::string RemoteFile; //!< in the login folder
    std::filesystem::path LocalFile;
    TransferType transferType = TransferType::Text;
    //! After the download, the file's first two lines become the settings "http" and "ftp".
    bool ReadHostInfo = false;
    std::filesystem::path settingsFile; //!< the machine-wide settings ReadHostInfo writes
};

//! What keeps a hostile or dead server from holding a thread or filling the disk.
struct DownloadLimits {
    std::chrono::milliseconds connect{15'000};
    //! The server says nothing, or no byte comes, for this long.
    std::chrono::milliseconds stall{30'000};
    //! The whole download, however slowly the bytes come.
    std::chrono::milliseconds total{300'000};
    std::int64_t maxBytes = 4 << 20; //!< a world list or a picture has no business being larger
};

//! One download, run on the calling thread: login, transfer type, RETR over a PORT connection, QUIT.
class TDownloadHosts {
public:
    TDownloadHosts(DownloadSettings settings, DownloadLimits limits);
    //! Whether LocalFile was replaced by the whole remote file. stop, when it turns true, ends it soon.
    bool Execute(const std::atomic<bool>& stop) const;

private:
    DownloadSettings settings_;
    DownloadLimits limits_;
};

//! The downloads under way. Destroying it stops them and waits for their threads.
class Downloads : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool replaced)>;

    explicit Downloads(DownloadLimits limits = {}, QObject* parent = nullptr);
    ~Downloads() override;

    //! Starts a download on a thread of its own; done is then called on this object's thread. A file
    //! that an earlier download is still fetching is not fetched twice: false, and done is not called.
    bool Start(const DownloadSettings& settings, Done done = {});
    //! Downloads started and not yet done.
    int Running() const { return static_cast<int>(running_.size()); }

private:
    struct Run {
        std::unique_ptr<std::atomic<bool>> stop;
        std::thread thread;
        std::filesystem::path file;
        Done done;
    };
    void finish(std::uint64_t id, bool replaced);

    const DownloadLimits limits_;
    std::map<std::uint64_t, Run> running_;
    std::set<std::filesystem::path> files_; // being fetched
    std::uint64_t next_ = 0;
};

} // namespace tivaro
