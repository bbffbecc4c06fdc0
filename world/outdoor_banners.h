#pragma once
// The world's two boards, "Banner1" and "Banner2", and the picture they carry: the file banner1.jpg of the
// picture folder, shown when a world is chosen and every 90 seconds after, while the next one is fetched
// over FTP in the background (a picture fetched at one tick shows at the next). The file is whatever a
// server sent: it is read as a picture from the network, and a file that is not one leaves the boards as
// they were.

#include "net/ftp_download.h"
#include "scene/engine.h"

#include <QObject>
#include <QTimer>
#include <filesystem>

namespace tivaro::world {

class TOutdoorBanners : public QObject {
    Q_OBJECT
public:
    static constexpr int Interval = 90'000; //!< milliseconds

    //! The engine must outlive this object.
    TOutdoorBanners(scene::Engine& engine, std::filesystem::path jpgDir, QObject* parent = nullptr);
    ~TOutdoorBanners() override;

    //! Where the next picture is fetched from (the world list's host); empty: none is fetched.
    void SetFtpAccount(const FtpAccount& account) { account_ = account; }
    //! A world was chosen: the picture on disk shows at once, and the ticks start (a running period is
    //! not restarted).
    void Start();
    //! The Disconnect command: no more ticks, no more fetches.
    void Stop();

    //! Puts the picture file on both boards; the one they showed before is let go after.
    void UpdateWorldBanners();
    //! The tick: the picture fetched last time shows, and the next is fetched.
    void UpdateOutdoorBanners();

    scene::Handle BannerBitmap() const { return BannerBitmap_; }
    QTimer& tmrLoadOutdoor() { return tmrLoadOutdoor_; }
    const Downloads& Fetches() const { return downloads_; }

private:
    scene::Engine& engine_;
    const std::filesystem::path file_;
    FtpAccount account_;
    scene::Handle BannerBitmap_ = 0;
    QTimer tmrLoadOutdoor_;
    Downloads downloads_;
};

} // namespace tivaro::world
