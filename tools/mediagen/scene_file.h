#pragma once
// Writes a world in Irrlicht's scene format (.irr XML): mesh nodes with their textures, and the camera
// the world is first seen from. Coordinates are given z up and written y up.

#include "geometry.h"

#include <string>
#include <vector>

namespace tivaro::mediagen {

struct SceneNode {
    std::string name;
    std::string mesh;    //!< path relative to the world folder
    std::string texture; //!< file name inside the bitmaps folder
    Vec3 position;
    bool transparent = false; //!< texture colour key (top-left pixel)
    bool visible = true;      //!< templates are hidden; their copies are shown
};

struct SceneCamera {
    Vec3 position, target;
};

void writeScene(const std::string& path, const std::vector<SceneNode>& nodes, const SceneCamera& camera);

} // namespace tivaro::mediagen
