#pragma once
// The worlds a user can choose: "servers.dat" (the list) and the machine-wide settings (the banner page
// and the FTP host the list comes from); where a choice leads; and, after each connection, the list
// fetched anew for the next start.

#include "common/host_port.h"
#include "net/ftp_download.h"
#include "net/server_list.h"

#include <QObject>
#include <filesystem>
#include <string>
#include <vector>

namespace tivaro::world {

class WorldDirectory : public QObject {
    Q_OBJECT
public:
    //! Where a host typed by hand is looked for.
    static constexpr int DefaultPort = 2000;

    //! Reads both files (a missing one reads as empty); they are read once, at start-up.
    WorldDirectory(std::filesystem::path serverList, std::filesystem::path settings,
                   QObject* parent = nullptr);
    ~WorldDirectory() override;

    const std::vector<WorldEntry>& Worlds() const { return worlds_; }
    //! The banner page, as the settings hold it (whether it may be opened is the banner's business).
    const std::string& BannerUrl() const { return bannerUrl_; }
    //! The FTP host the list, the boards' picture and the objects' pictures come from; empty: none.
    const std::string& FtpHost() const { return ftpHost_; }

    //! Where a choice leads, in the order to try: the world of the list at index (when its port is a
    //! port), then the typed text as a host on DefaultPort. Nothing for an empty text.
    std::vector<HostPort> Candidates(int index, const std::string& typed) const;
    //! Fetches the list from the FTP host over "servers.dat"; its first two lines replace the settings.
    //! Both are read at the next start. Nothing without a host.
    void Refresh();
    const Downloads& Fetches() const { return downloads_; }

private:
    const std::filesystem::path serverList_, settings_;
    std::vector<WorldEntry> worlds_;
    std::string bannerUrl_, ftpHost_;
    Downloads downloads_;
};

} // namespace tivaro::world
