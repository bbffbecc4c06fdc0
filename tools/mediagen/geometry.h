#pragma once
// Small geometry for the generated media: meshes made of boxes, cylinders and spheres, with texture
// coordinates in world units so that textures tile instead of stretching. z is up.

#include <array>
#include <string>
#include <vector>

namespace tivaro::mediagen {

struct V3 {
    double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}

struct Vertex {
    V3 pos;
    double u = 0, v = 0;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::array<int, 3>> triangles;

    //! A quad a-b-c-d (counter-clockwise seen from its front) with the given texture corners.
    void quad(V3 a, V3 b, V3 c, V3 d, double u0, double v0, double u1, double v1);
    //! An axis-aligned box; texture repeats every `tile` world units (0: each face shows the whole texture).
    void box(V3 min, V3 max, double tile);
    //! A box whose top face slopes: from height h0 at x = min.x to h1 at x = max.x (a ramp).
    void ramp(V3 min, V3 max, double h0, double h1, double tile);
    void cylinder(V3 base, double radius, double height, int sides, double tile);
    void sphere(V3 centre, double radius, int rings, int sides);

    //! Writes Wavefront OBJ for Irrlicht's loader, which mirrors x and flips v: both are undone here.
    void writeObj(const std::string& path) const;
};

} // namespace tivaro::mediagen
