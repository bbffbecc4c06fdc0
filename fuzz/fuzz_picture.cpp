// Arbitrary bytes as a picture from the network: read within its limits, then made an engine bitmap and
// freed. Whatever is read must be within the limits and 32-bit ARGB.

#include "scene/engine.h"
#include "scene/network_picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tivaro::scene;

void check(bool ok) {
    if (!ok) std::abort();
}

Engine& engine() {
    static Engine e{EngineOptions{Driver::Null, 64, 64, 0, false}};
    return e;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv); // the image format plugins are found through it
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const auto picture = ReadNetworkPicture(in);
    if (!picture) return 0;
    check(picture->width() <= MaxPictureSide && picture->height() <= MaxPictureSide);
    check(picture->format() == QImage::Format_ARGB32);
    const Handle bitmap =
        engine().bitmap_load_pixels(reinterpret_cast<const std::uint32_t*>(picture->constBits()),
                                    picture->width(), picture->height(), "fuzz");
    check(bitmap != 0);
    engine().bitmap_unload(bitmap);
    return 0;
}
