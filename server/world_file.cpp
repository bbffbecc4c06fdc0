/*
 * Reads the JSON world file into a WorldDefinition, starting from that struct's defaults and
 * overriding only what the file supplies. wireText converts text fields to cp1252. readVector
 * scales coordinates to hundredths and checks that they fit the wire. The first bad vector or
 * object stops the load, with an error naming the field, such as objects[2].location.
 */
#include "server/world_file.h"

#include "common/cp1252.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tivaro::server {

namespace {

// Texts are UTF-8 in the file and cp1252 on the wire.
std::string wireText(const QJsonValue& v, const std::string& fallback) {
    return v.isString() ? toWire(v.toString()) : fallback;
}

bool readVector(const QJsonValue& v, std::array<std::int32_t, 3>& out, QString& error, const QString& what) {
    // An absent vector leaves out untouched, so the default placement stays. A present value that
    // is not an array reads as empty and fails the size check.
    if (v.isUndefined()) return true;
    const QJsonArray a = v.toArray();
    if (a.size() != 3) {
        error = what + " must be three numbers";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // A non-number becomes NaN and fails isfinite. Example: 1.237 world units scales to 123.7
        // and is stored as 123; -1.237 becomes -123.
        const double d = a[i].toDouble(NAN) * 100.0;
        // The bound applies after scaling, so in the file itself coordinates are limited to one
        // hundredth of it.
        if (!std::isfinite(d) || std::fabs(d) > 16777215.0) {
            error = what + " holds a value that does not fit the wire";
            return false;
        }
        out[static_cast<std::size_t>(i)] =
            static_cast<std::int32_t>(d); // cut toward zero, as the client does
    }
    return true;
}

bool readPlacement(const QJsonObject& o, Placement& p, QString& error, const QString& what) {
    // && short-circuits: after a bad location, direction is not read and error names the location.
    return readVector(o.value("location"), p.location, error, what + ".location") &&
           readVector(o.value("direction"), p.direction, error, what + ".direction");
}

} // namespace

std::optional<WorldDefinition> loadWorldFile(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open world file %1: %2").arg(path, file.errorString());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        error = QStringLiteral("world file %1 is not a JSON object: %2").arg(path, parseError.errorString());
        return {};
    }
    const QJsonObject root = doc.object();
    WorldDefinition world;
    // An absent or non-string name keeps the struct's default; the assistant fields below work the
    // same way.
    world.name = wireText(root.value("name"), world.name);
    if (!readPlacement(root.value("spawn").toObject(), world.spawn, error, "spawn")) return {};
    const QJsonObject assistant = root.value("assistant").toObject();
    world.assistantLogin = wireText(assistant.value("login"), world.assistantLogin);
    world.assistantAvatar = wireText(assistant.value("avatar"), world.assistantAvatar);
    if (!readPlacement(assistant, world.assistantPlacement, error, "assistant")) return {};
    const QJsonArray objects = root.value("objects").toArray();
    for (int i = 0; i < objects.size(); ++i) {
        const QJsonObject o = objects[i].toObject();
        WorldObject object;
        object.name = wireText(o.value("name"), "");
        object.model = wireText(o.value("model"), "");
        // A missing or non-integer status reads as 0, and 0 is never sent to clients at login.
        object.status = o.value("status").toInt(0);
        const QString what = QStringLiteral("objects[%1]").arg(i);
        // Checked after conversion, so a missing field, a non-string value and an empty string are
        // all refused.
        if (object.name.empty() || object.model.empty()) {
            error = what + " needs a name and a model";
            return {};
        }
        if (!readPlacement(o, object.placement, error, what)) return {};
        world.objects.push_back(std::move(object));
    }
    return world;
}

} // namespace tivaro::server
