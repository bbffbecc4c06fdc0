#pragma once
// The server's world: what is present when it starts. A JSON file:
//   { "name": "...",
//     "spawn": { "location": [x, y, z], "direction": [x, y, z] },
//     "assistant": { "login": "Zod:bia", "avatar": "zod", "location": [...], "direction": [...] },
//     "objects": [ { "name": "beaker1:obj", "model": "beaker", "location": [...], "direction": [...],
//                    "status": 0 } ] }
// Coordinates are world units (z up); they travel as hundredths.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tivaro::server {

//! Location and facing direction in wire units (hundredths of world units).
struct Placement {
    std::array<std::int32_t, 3> location{0, 0, 0};
    std::array<std::int32_t, 3> direction{100, 0, 0};
    bool operator==(const Placement&) const = default;
};

struct WorldObject {
    std::string name;  //!< "name:kind"
    std::string model; //!< the client's model name (its "Body")
    Placement placement;
    std::int32_t status = 0;
};

struct WorldDefinition {
    std::string name = "Tivaro";
    Placement spawn;
    std::string assistantLogin = "Zod:bia";
    std::string assistantAvatar = "zod";
    Placement assistantPlacement;
    std::vector<WorldObject> objects;
};

//! Reads a world file; on failure returns nullopt and sets error to a sentence saying why.
std::optional<WorldDefinition> loadWorldFile(const QString& path, QString& error);

} // namespace tivaro::server
