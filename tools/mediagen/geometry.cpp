/*
 * Builds triangle meshes out of quads and writes them as Wavefront OBJ. Box, ramp, cylinder and
 * sphere all reduce to calls of quad, which appends four fresh vertices and two triangles, so no
 * vertex is shared between quads and each face keeps its own texture coordinates. The shape
 * methods pass texture coordinates as world length divided by tile, so large faces repeat the
 * texture. writeObj reads the accumulated vertices and triangles and converts them to the loader's
 * axes, v direction and 1-based indices.
 */
#include "geometry.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace tivaro::mediagen {

namespace {
constexpr double Pi = 3.14159265358979323846;
}

// Vertex a gets (u0, v1), b (u1, v1), c (u1, v0) and d (u0, v0), so a-b is the v1 edge. The
// triangles a-b-c and a-c-d split the quad along a-c and keep the a-b-c-d winding.
void Mesh::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, double u0, double v0, double u1, double v1) {
    // Taken before the pushes so the indices point at the four vertices added here, after any that
    // earlier calls left in the mesh.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({a, u0, v1});
    vertices.push_back({b, u1, v1});
    vertices.push_back({c, u1, v0});
    vertices.push_back({d, u0, v0});
    triangles.push_back({base, base + 1, base + 2});
    triangles.push_back({base, base + 2, base + 3});
}

void Mesh::box(Vec3 n, Vec3 x, double tile) {
    // A tile of zero or less gives 1, so each face shows the whole texture once. Otherwise the
    // texture repeats length / tile times: a 16000-unit floor with tile 800 gives 20 repeats.
    const auto span = [&](double len) { return tile > 0 ? len / tile : 1.0; };
    // Each face takes the two spans of the axes it lies across, for example sx and sy for the top
    // and bottom.
    const double sx = span(x.x - n.x), sy = span(x.y - n.y), sz = span(x.z - n.z);
    // bottom, top
    quad({n.x, x.y, n.z}, {x.x, x.y, n.z}, {x.x, n.y, n.z}, {n.x, n.y, n.z}, 0, 0, sx, sy);
    // The top corners run counter-clockwise seen from +z, the reverse of the bottom's order, so
    // each face's front points out of the box.
    quad({n.x, n.y, x.z}, {x.x, n.y, x.z}, {x.x, x.y, x.z}, {n.x, x.y, x.z}, 0, 0, sx, sy);
    // -y, +y
    quad({n.x, n.y, n.z}, {x.x, n.y, n.z}, {x.x, n.y, x.z}, {n.x, n.y, x.z}, 0, 0, sx, sz);
    // Ordered from +x to -x, so it is counter-clockwise seen from +y, outside the box.
    quad({x.x, x.y, n.z}, {n.x, x.y, n.z}, {n.x, x.y, x.z}, {x.x, x.y, x.z}, 0, 0, sx, sz);
    // -x, +x
    quad({n.x, x.y, n.z}, {n.x, n.y, n.z}, {n.x, n.y, x.z}, {n.x, x.y, x.z}, 0, 0, sy, sz);
    // The two x faces span y and z, so they take sy and sz.
    quad({x.x, n.y, n.z}, {x.x, x.y, n.z}, {x.x, x.y, x.z}, {x.x, n.y, x.z}, 0, 0, sy, sz);
}

// n.z is the floor of the ramp. The slope corners a and d sit h0 above it on the min-x edge, and b
// and c sit h1 above it on the max-x edge.
void Mesh::ramp(Vec3 n, Vec3 x, double h0, double h1, double tile) {
    // sz uses the higher end, so all three upright faces share one vertical texture scale.
    const double sx = (x.x - n.x) / tile, sy = (x.y - n.y) / tile, sz = std::max(h0, h1) / tile;
    const Vec3 a{n.x, n.y, n.z + h0}, b{x.x, n.y, n.z + h1}, c{x.x, x.y, n.z + h1}, d{n.x, x.y, n.z + h0};
    quad(a, b, c, d, 0, 0, sx, sy);                                                         // slope
    quad({n.x, x.y, n.z}, {x.x, x.y, n.z}, {x.x, n.y, n.z}, {n.x, n.y, n.z}, 0, 0, sx, sy); // bottom
    // The -y side is a trapezoid from the two floor corners up to the slope edge b-a. The +y and
    // +x faces below follow the same pattern.
    quad({n.x, n.y, n.z}, {x.x, n.y, n.z}, b, a, 0, 0, sx, sz);                             // sides
    quad({x.x, x.y, n.z}, {n.x, x.y, n.z}, d, c, 0, 0, sx, sz);
    quad({x.x, n.y, n.z}, {x.x, x.y, n.z}, c, b, 0, 0, sy, sz);
    // With h0 == 0, as in the terrace ramp, a and d lie on the floor edge and this face would have
    // no area, so it is left out.
    if (h0 > 0) quad({n.x, x.y, n.z}, {n.x, n.y, n.z}, a, d, 0, 0, sy, sz);
}

// Each of the sides steps adds three quads: a wall strip, a wedge of the top cap and a wedge of
// the bottom cap.
void Mesh::cylinder(Vec3 base, double r, double h, int sides, double tile) {
    // Texture repeats around the circumference and up the height. For example, r 900 and tile 600
    // give 2π·900/600 ≈ 9.42 repeats around.
    const double around = 2 * Pi * r / tile, up = h / tile;
    for (int i = 0; i < sides; ++i) {
        const double a0 = 2 * Pi * i / sides, a1 = 2 * Pi * (i + 1) / sides;
        const Vec3 p0 = base + Vec3{r * std::cos(a0), r * std::sin(a0), 0};
        const Vec3 p1 = base + Vec3{r * std::cos(a1), r * std::sin(a1), 0};
        // Strip i runs u from around·i/sides to around·(i+1)/sides, so the texture continues
        // without a jump from one strip to the next.
        quad(p0, p1, p1 + Vec3{0, 0, h}, p0 + Vec3{0, 0, h}, around * i / sides, 0, around * (i + 1) / sides,
             up);
        // caps as fans: degenerate quads keep one code path
        const Vec3 top = base + Vec3{0, 0, h};
        // top is both the first and last corner, so the quad's second triangle has no area. The
        // first triangle is the wedge top, p0, p1 at height h.
        quad(top, p0 + Vec3{0, 0, h}, p1 + Vec3{0, 0, h}, top, 0.5, 0.5, 0.5 + 0.5 * std::cos(a0),
             0.5 + 0.5 * std::sin(a0));
        // The rim points come in the order p1, p0, the reverse of the top cap, so this wedge faces
        // down.
        quad(base, p1, p0, base, 0.5, 0.5, 0.5 + 0.5 * std::cos(a1), 0.5 + 0.5 * std::sin(a1));
    }
}

// Quads run between neighbouring rings of latitude. At the poles (ring 0 and ring == rings) a ring
// shrinks to one point, so those quads are triangles in effect.
void Mesh::sphere(Vec3 c, double r, int rings, int sides) {
    const auto point = [&](int ring, int side) {
        // t is 0 at the +z pole and π at the -z pole. p runs once around, and side == sides lands
        // on the same place as side 0 but gets u = 1, so the seam has its own vertices.
        const double t = Pi * ring / rings, p = 2 * Pi * side / sides;
        return c + Vec3{r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)};
    };
    // With 8 rings and 12 sides this gives 96 quads, that is 384 vertices and 192 triangles.
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j)
            quad(point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), point(i, j), double(j) / sides,
                 double(i) / rings, double(j + 1) / sides, double(i + 1) / rings);
}

// Throws std::runtime_error when the file cannot be opened. It writes every position, then every
// texture coordinate, then the faces.
void Mesh::writeObj(const std::string& path) const {
    std::ofstream out(path);
    if (!out) throw std::runtime_error("cannot write " + path);
    // Fixed notation with four decimals for every coordinate.
    out.setf(std::ios::fixed);
    out.precision(4);
    // Our z-up (x, y, z) is Irrlicht's (x, z, y); its OBJ reader negates x and takes v as 1 - v.
    for (const Vertex& v : vertices)
        out << "v " << -v.pos.x << ' ' << v.pos.z << ' ' << v.pos.y << '\n';
    // One vt per vertex, in the same order as the positions, so a face can use the same index for
    // both.
    for (const Vertex& v : vertices)
        out << "vt " << v.u << ' ' << 1.0 - v.v << '\n';
    // OBJ indices start at 1, hence the +1 on the 0-based triangle indices.
    for (const auto& t : triangles)
        out << "f " << t[0] + 1 << '/' << t[0] + 1 << ' ' << t[1] + 1 << '/' << t[1] + 1 << ' ' << t[2] + 1
            << '/' << t[2] + 1 << '\n';
}

} // namespace tivaro::mediagen
