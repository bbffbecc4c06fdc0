#pragma once
// Small geometry for the generated media: meshes made of boxes, cylinders and spheres, with texture
// coordinates in world units so that textures tile instead of stretching. z is up.

#include "scene/vec3.h"

#include <array>
#include <string>
#include <vector>

namespace tivaro::mediagen {

using Vec3 = scene::Vec3;

struct Vertex {
    Vec3 pos;
    double u = 0, v = 0;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::array<int, 3>> triangles;

    //! A quad a-b-c-d (counter-clockwise seen from its front) with the given texture corners.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, double u0, double v0, double u1, double v1);
    //! An axis-aligned box; texture repeats every `tile` world units (0: each face shows the whole texture).
    void box(Vec3 min, Vec3 max, double tile);
    //! A box whose top face slopes: from height h0 at x = min.x to h1 at x = max.x (a ramp).
    void ramp(Vec3 min, Vec3 max, double h0, double h1, double tile);
    void cylinder(Vec3 base, double radius, double height, int sides, double tile);
    void sphere(Vec3 centre, double radius, int rings, int sides);

    //! Writes Wavefront OBJ for Irrlicht's loader, which mirrors x and flips v: both are undone here.
    void writeObj(const std::string& path) const;
};

} // namespace tivaro::mediagen
