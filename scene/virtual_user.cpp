#include "scene/virtual_user.h"

#include "common/cp1252.h"
#include "common/ini_file.h"
#include "common/world_vocabulary.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <functional>

namespace tivaro::scene {

namespace {
constexpr std::size_t SequenceBuffer = 24; // characters a sequence name may hold
}

TVirtualUser::TVirtualUser(Engine& engine, const MediaDirs& dirs, const std::string& name, Vec3 location,
                           Vec3 direction, Handle Model, Handle Skin, const std::string& AvatarName)
    : TVirtualElement(engine, location, direction, std::make_unique<TMD2Duplicate>(engine, Skin, Model))
    , dirs_(dirs)
    , MD2Body_(static_cast<TMD2*>(Body.get())) {
    // The definition file is looked up by the avatar's name even when its model fell back to "coringa".
    const IniFile ini = isPlainFileName(AvatarName)
                            ? IniFile::load(resolveCaseInsensitive(dirs_.avatar, AvatarName + ".ini"))
                            : IniFile();
    for (std::size_t i = 0; i < Sequences.size(); ++i)
        Sequences[i] = ini.value("animations", SequenceKeys[i], "ERROR").substr(0, SequenceBuffer);
    for (std::size_t i = 0; i < Sequences.size(); ++i) {
        const Handle seq = engine_.sequence_get_using_name(MD2Body_->Animation(), Sequences[i]);
        engine_.sequence_set_speed(seq, ini.real("speed", std::string("speed") + SequenceKeys[i], 0));
        const auto s = static_cast<Sequence>(i);
        if (s == Sequence::Sad || s == Sequence::Happy || s == Sequence::Angry)
            engine_.sequence_set_cyclic(seq, 0);
    }
    Select(Sequence::Stand);
    MD2Body_->SetScale(ini.real("scale", "x", 1.0), ini.real("scale", "y", 1.0), ini.real("scale", "z", 1.0));
    Location.z = MD2Body_->Height() / 2; // its origin is its centre: it stands on z = 0 until placed
    ApplyPlacement();
    Name = name;
}

void TVirtualUser::MakeNameTag() {
    if (nameTagMade_) return;
    nameTagMade_ = true;
    NameTag_ = CreateNameTag(Name);
}

TVirtualUser::~TVirtualUser() {
    engine_.object_delete(NameTag_);
    // The picture is made again when the user comes back: a stream of arrivals must not fill the disk or
    // keep textures nobody draws.
    engine_.bitmap_unload(NameTagBitmap_);
    if (!NameTagFile_.empty()) {
        std::error_code ec;
        std::filesystem::remove(NameTagFile_, ec);
    }
}

void TVirtualUser::SetStep(double Value) {
    Step = Value;
    Select(Step == 0 && TurnAngle == 0 ? Sequence::Stand : Sequence::Walk);
}

void TVirtualUser::SetTurn(double Value) {
    TurnAngle = Value;
    Select(TurnAngle == 0 && Step == 0 ? Sequence::Stand : Sequence::Walk);
}

void TVirtualUser::Move(double) {
    engine_.object_move(GetHandle(), Space::Own, Step, 0, 0);
    Location = engine_.object_get_location(GetHandle());
}

void TVirtualUser::Turn() {
    engine_.object_rotate_z(GetHandle(), TurnAngle, Space::Own);
    Direction = engine_.object_get_direction(GetHandle());
}

void TVirtualUser::Rescale(double fx, double fy, double fz, bool checkAll) {
    const Vec3 s = engine_.object_get_scale(GetHandle());
    const Vec3 n{s.x * fx, s.y * fy, s.z * fz};
    const auto within = [](double v) { return v > 2.0 && v < 4.5; };
    if (!within(n.x) || (checkAll && (!within(n.y) || !within(n.z)))) return;
    MD2Body_->SetScale(n.x, n.y, n.z);
    if (checkAll) {
        SetLocation(Location);
        if (NameTag_) AttachNameTag(NameTag_);
    }
}

void TVirtualUser::DoAction(int Code) {
    constexpr double F = 1.125;
    using A = ActionCode;
    switch (static_cast<A>(Code)) {
    case A::TurnAround:
        engine_.object_rotate_z(GetHandle(), 180, Space::Own);
        Direction = engine_.object_get_direction(GetHandle());
        break;
    case A::Stand:
    case A::Normal:
        Select(Sequence::Stand);
        break;
    case A::Thinner:
        Rescale(1 / F, 1 / F, 1, false);
        break;
    case A::Kiss:
        Select(Sequence::Kiss);
        break;
    case A::Fatter:
        Rescale(F, F, 1, false);
        break;
    case A::Happy:
        Select(Sequence::Happy);
        break;
    case A::Sad:
        Select(Sequence::Sad);
        break;
    case A::Angry:
        Select(Sequence::Angry);
        break;
    case A::Grow:
        Rescale(F, F, F, true);
        break;
    case A::Shrink:
        Rescale(1 / F, 1 / F, 1 / F, true);
        break;
    case A::Wave:
        Select(Sequence::Wave);
        break;
    case A::Dance:
        Select(Sequence::Dance);
        break;
    case A::Greet:
        Select(Sequence::Greet);
        break;
    default: // any other code from the wire changes nothing but the record
        break;
    }
    LastAction_ = Code;
}

std::string TVirtualUser::NameTagFileName(const std::string& name) {
    // Letters and digits stay; every other byte becomes %XX, so no separator or ".." can remain.
    // A long nickname is cut and told apart by a hash, within what a file system takes as a name.
    constexpr std::size_t MaxStem = 200;
    std::string file;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 128) {
            file.push_back(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            file += hex;
        }
    }
    if (file.size() > MaxStem) {
        char hash[20];
        std::snprintf(hash, sizeof hash, "~%016zx", std::hash<std::string>{}(name));
        file = file.substr(0, MaxStem - 17) + hash;
    }
    return (file.empty() ? "%" : file) + ".bmp";
}

std::filesystem::path TVirtualUser::MakeNameTagBitmap(const std::string& name) const {
    // The background is read once per folder: a crowded world announces hundreds of users at login.
    static std::filesystem::path backgroundFile;
    static QImage background;
    const std::filesystem::path fundo = resolveCaseInsensitive(dirs_.world, "Bmps/fundo.bmp");
    if (fundo != backgroundFile) {
        backgroundFile = fundo;
        background = QImage(QString::fromStdString(fundo.string()));
        if (background.isNull()) {
            background = QImage(512, 32, QImage::Format_RGB32);
            background.fill(QColor(40, 60, 110)); // a plain plate the white letters read on
        } else {
            background = background.convertToFormat(QImage::Format_RGB32).scaled(512, 32);
        }
    }
    QImage tag = background.copy();
    if (tag.isNull()) return {};
    QPainter p(&tag);
    QFont font(QStringLiteral("Arial Black"), 16, QFont::Black); // the closest installed font stands in
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(Qt::NoPen);
    p.setBackgroundMode(Qt::TransparentMode);
    // Sixteen pixels a character, 32 across: the layout assumes rather than measures.
    const int length = static_cast<int>(name.size());
    const int x = ((32 - length) / 2) * 16;
    const QString text = fromWire(name);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRect(x + 2, 2, 4096, 32), Qt::AlignLeft | Qt::AlignTop, text);
    p.setPen(Qt::white);
    p.drawText(QRect(x, 0, 4096, 32), Qt::AlignLeft | Qt::AlignTop, text);
    p.end();
    const std::filesystem::path& folder = dirs_.nameTags;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / NameTagFileName(name);
    return tag.save(QString::fromStdString(file.string()), "BMP") ? file : std::filesystem::path();
}

Handle TVirtualUser::CreateNameTag(const std::string& name) {
    NameTagFile_ = MakeNameTagBitmap(name);
    const Handle tag = engine_.object_duplicate(engine_.object_get_object_using_name("box"), 1);
    engine_.object_set_scale(tag, 4.0, 4.0, 1.0);
    if (!NameTagFile_.empty()) NameTagBitmap_ = engine_.bitmap_load(NameTagFile_.string(), 0);
    engine_.object_set_bitmap(tag, NameTagBitmap_);
    engine_.object_set_face_camera(tag, true); // readable whichever way the avatar or the camera turns
    engine_.object_set_pickable(tag, false);   // the mouse and the walls see the avatar, not its tag
    AttachNameTag(tag);
    return tag;
}

void TVirtualUser::AttachNameTag(Handle tag) {
    engine_.object_set_chase_offset(tag, 0, 0, 0.55 * MD2Body_->Height());
    engine_.object_set_chase_type(tag, ChaseType::Follow);
    engine_.object_set_object_to_chase(tag, GetHandle());
    // There at once rather than gliding in from the origin (what the chase keeps it at, straight above).
    const Vec3 at = engine_.object_get_location(GetHandle());
    engine_.object_set_location(tag, at.x, at.y, at.z + 0.55 * MD2Body_->Height());
}

} // namespace tivaro::scene
