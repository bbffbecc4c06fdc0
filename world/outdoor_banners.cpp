#include "world/outdoor_banners.h"

#include "scene/network_picture.h"
#include "world/log.h"

namespace tivaro::world {

TOutdoorBanners::TOutdoorBanners(scene::Engine& engine, std::filesystem::path jpgDir, QObject* parent)
    : QObject(parent)
    , engine_(engine)
    , file_(std::move(jpgDir) / "banner1.jpg") {
    tmrLoadOutdoor_.setInterval(Interval);
    connect(&tmrLoadOutdoor_, &QTimer::timeout, this, &TOutdoorBanners::UpdateOutdoorBanners);
}

TOutdoorBanners::~TOutdoorBanners() {
    engine_.bitmap_unload(BannerBitmap_);
}

void TOutdoorBanners::Start() {
    UpdateWorldBanners();
    if (!tmrLoadOutdoor_.isActive()) tmrLoadOutdoor_.start();
}

void TOutdoorBanners::Stop() {
    tmrLoadOutdoor_.stop();
}

void TOutdoorBanners::UpdateWorldBanners() {
    const scene::Handle boards[] = {engine_.object_get_object_using_name("Banner1"),
                                    engine_.object_get_object_using_name("Banner2")};
    // The new picture is made first; only then does the old one go, taken off the boards before it is
    // freed. A file that is no picture changes nothing.
    const scene::Handle picture = scene::LoadNetworkPicture(engine_, file_);
    if (!picture) {
        logRefusal(lcWorld(), "banner",
                   QStringLiteral("banner picture %1 is not a picture: the boards keep theirs")
                       .arg(QString::fromStdString(file_.string())));
        return;
    }
    for (const scene::Handle board : boards)
        if (board) engine_.object_set_bitmap(board, picture);
    engine_.bitmap_unload(BannerBitmap_);
    BannerBitmap_ = picture;
}

void TOutdoorBanners::UpdateOutdoorBanners() {
    UpdateWorldBanners();
    if (account_.host.empty()) return;
    DownloadSettings s;
    s.account = account_;
    s.RemoteFile = "banner1.jpg";
    s.LocalFile = file_;
    s.transferType = TransferType::LocalByte8;
    s.ReadHostInfo = false;
    downloads_.Start(s); // a fetch still under way is not doubled
}

} // namespace tivaro::world
