/*
 * Reads the world list and machine settings once at construction, turns a user's choice into
 * connection targets tried in order, and starts an FTP fetch that rewrites the local list for the
 * next start.
 */
#include "world/world_directory.h"

#include "common/regular_file.h"
#include "net/machine_settings.h"

namespace tivaro::world {

WorldDirectory::WorldDirectory(std::filesystem::path serverList, std::filesystem::path settings,
                               QObject* parent)
    : QObject(parent)
    , serverList_(std::move(serverList))
    , settings_(std::move(settings)) {
    const MachineSettings machine(settings_);
    bannerUrl_ = machine.Read("http");
    ftpHost_ = machine.Read("ftp");
    // An unreadable list yields no value, so it parses as an empty string.
    worlds_ =
        ParseServerList(ReadRegularFile(serverList_, DownloadLimits{}.maxBytes).value_or(std::string()));
}

WorldDirectory::~WorldDirectory() = default;

std::vector<HostPort> WorldDirectory::Candidates(int index, const std::string& typed) const {
    std::vector<HostPort> out;
    if (typed.empty()) return out;
    // A negative or out-of-range index, e.g. -1, skips the list entry.
    if (index >= 0 && static_cast<std::size_t>(index) < worlds_.size()) {
        const WorldEntry& w = worlds_[static_cast<std::size_t>(index)];
        // An entry whose port fails to parse is dropped.
        if (const auto port = ParsePort(w.port)) out.push_back({w.host, *port});
    }
    // The typed host always comes last.
    out.push_back({typed, DefaultPort});
    return out;
}

void WorldDirectory::Refresh() {
    if (ftpHost_.empty()) return;
    DownloadSettings s;
    s.account = FtpAccount{ftpHost_};
    s.RemoteFile = "servers.dat";
    s.LocalFile = serverList_;
    s.transferType = TransferType::Text;
    s.ReadHostInfo = true;
    s.settingsFile = settings_;
    // worlds_ and the hosts keep their loaded values until reconstructed.
    downloads_.Start(s);
}

} // namespace tivaro::world
