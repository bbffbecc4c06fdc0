/*
 * Builds a humanoid out of boxes, poses it frame by frame, and writes it as a binary MD2 model.
 * The same file also paints the matching 256 x 256 skin and a portrait. parts gives each body
 * part's box in its joint frame, and poseAt turns a sequence name and phase into joint angles.
 * skeleton chains Frames from a root to place every part. writeHumanoidMd2 transforms each used
 * part's eight corners for every frame of every entry in Sequences. The texture rectangles and
 * faceCell are shared by the model's texture coordinates and by paintSkin, so a layout change must
 * suit both.
 */
#include "humanoid.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tivaro::mediagen {

// The order here is the order of the frames in the MD2, and the frame counts add up to 144 frames.
// fps is read by the avatar .ini writer.
const SequenceInfo Sequences[9] = {
    {"walk", 16, 16}, {"stand", 20, 6}, {"kiss", 16, 8},   {"wave", 16, 10},  {"dance", 24, 12},
    {"greet", 16, 8}, {"sad", 12, 6},   {"happy", 12, 10}, {"angry", 12, 10},
};

namespace {

constexpr double Pi = 3.14159265358979323846;
double rad(double degrees) {
    return degrees * Pi / 180.0;
}

struct P3 {
    double x = 0, y = 0, z = 0;
};

//! Rotation and translation of a body part.
struct Frame {
    // Starts as the identity rotation, so a default Frame is just its translation t.
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    P3 t;

    // Rotates p by m and then adds t, taking a point from this frame's coordinates to the model's.
    P3 apply(P3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
    }
    //! This frame, then a joint at `at` (in this frame) turned by pitch (about y, + swings a hanging limb
    //! forward, toward -x), roll (about x, + lifts it toward +y) and yaw (about z).
    Frame child(P3 at, double pitch, double roll, double yaw = 0) const {
        // Angles are given in degrees.
        const double cp = std::cos(rad(pitch)), sp = std::sin(rad(pitch));
        const double cr = std::cos(rad(roll)), sr = std::sin(rad(roll));
        const double cy = std::cos(rad(yaw)), sy = std::sin(rad(yaw));
        // R = Ry(pitch) * Rx(roll) * Rz(yaw); a point (0, 0, -1) goes to -x for positive pitch.
        const double ry[3][3] = {{cp, 0, sp}, {0, 1, 0}, {-sp, 0, cp}};
        const double rx[3][3] = {{1, 0, 0}, {0, cr, -sr}, {0, sr, cr}};
        const double rz[3][3] = {{cy, -sy, 0}, {sy, cy, 0}, {0, 0, 1}};
        double a[3][3], r[3][3];
        // Multiplied in the order ry·rx·rz.
        mul(ry, rx, a);
        mul(a, rz, r);
        Frame f;
        // The child's rotation is the parent's times the joint's own, so a child turns with
        // everything above it.
        mul(m, r, f.m);
        // The joint position goes through the parent's full transform. For example, at = {0, 0,
        // 64} from the torso frame is 64 units up the torso however the torso is turned.
        f.t = apply(at);
        return f;
    }
    // Each out entry is written while a and b are still being read, so callers pass an out array
    // separate from both inputs.
    static void mul(const double a[3][3], const double b[3][3], double out[3][3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    }
};

// Angles are in degrees, and bobZ and leanX are in model units. The two-element arrays use index 0
// for the right side and 1 for the left.
struct Pose {
    double bobZ = 0, leanX = 0;
    double torsoPitch = 0, torsoRoll = 0, torsoYaw = 0;
    double headPitch = 0, headRoll = 0, headYaw = 0;
    double shoulderPitch[2] = {0, 0}, shoulderRoll[2] = {0, 0}, elbow[2] = {0, 0};
    double hipPitch[2] = {0, 0}, hipRoll[2] = {0, 0}, knee[2] = {0, 0};
};

// Index 0 is the right side (+y: facing -x with z up, the right hand is on +y), 1 the left.
Pose poseAt(const std::string& seq, double t) { // t in [0, 1)
    Pose p;
    // One full sine and cosine cycle over t in [0, 1). A name with no matching branch keeps only
    // the slightly spread arms.
    const double s = std::sin(2 * Pi * t), c = std::cos(2 * Pi * t);
    for (int i = 0; i < 2; ++i)
        p.shoulderRoll[i] = i == 0 ? 6 : -6; // arms a little away from the body
    // Standing: a slow breath in bob and torso, small opposite arm swings, and a head turn out of
    // phase with the breath.
    if (seq == "stand") {
        p.bobZ = 0.8 * s;
        p.torsoPitch = 1.5 * s;
        p.shoulderPitch[0] = 3 * s, p.shoulderPitch[1] = -3 * s;
        p.elbow[0] = p.elbow[1] = 8;
        p.headYaw = 6 * std::sin(2 * Pi * t + 1);
    } else if (seq == "walk") {
        // The legs swing in opposite phase. Positive hip pitch swings a leg forward, toward -x.
        p.hipPitch[0] = 32 * s, p.hipPitch[1] = -32 * s;
        // A knee bends when its leg is behind. At s = -1 the right hip is at -32 and its knee at
        // 60; at s = 1 the knee term is -40 and clamps to 0.
        p.knee[0] = std::max(0.0, -50 * s + 10), p.knee[1] = std::max(0.0, 50 * s + 10);
        // Each arm swings against the leg on its own side.
        p.shoulderPitch[0] = -28 * s, p.shoulderPitch[1] = 28 * s;
        p.elbow[0] = p.elbow[1] = 20;
        // |cos| peaks at t = 0 and t = 0.5, so the body rises twice per stride.
        p.bobZ = 2.5 * std::fabs(c);
        p.torsoPitch = 5;
        p.torsoYaw = 6 * s;
    } else if (seq == "kiss") {
        const double k = std::sin(Pi * t); // in and out
        p.torsoPitch = 12 * k;
        // The elbow term bends and straightens during the first half of t. From t = 0.5 on, sin(π)
        // is 0 and the elbow stays at 20.
        p.shoulderPitch[0] = 20 + 70 * k, p.elbow[0] = 20 + 110 * std::sin(Pi * std::min(1.0, 2 * t));
        p.shoulderRoll[0] = 6 - 10 * k;
        p.headPitch = 10 * k;
        p.shoulderPitch[1] = 4;
    } else if (seq == "wave") {
        // A roll of 150 swings the right arm up past horizontal, above the head; the elbow then
        // waves it.
        p.shoulderRoll[0] = 150;
        p.shoulderPitch[0] = 10;
        p.elbow[0] = 40 + 35 * s;
        p.headRoll = 5;
        p.torsoRoll = -4;
    } else if (seq == "dance") {
        p.bobZ = 6 * std::fabs(s);
        p.torsoRoll = 12 * s;
        p.torsoYaw = 15 * c;
        p.headRoll = -8 * s;
        // Both shoulders get the same +60·s, so the arms, about horizontal at ±90, tilt together
        // to one side and then the other.
        p.shoulderRoll[0] = 90 + 60 * s, p.shoulderRoll[1] = -90 + 60 * s;
        p.elbow[0] = 60 + 30 * c, p.elbow[1] = 60 - 30 * c;
        p.hipRoll[0] = 12 * s, p.hipRoll[1] = 12 * s;
        p.knee[0] = 25 + 20 * s, p.knee[1] = 25 - 20 * s;
        p.hipPitch[0] = 10 + 10 * s, p.hipPitch[1] = 10 - 10 * s;
    } else if (seq == "greet") {
        // A bow that dips to its deepest at t = 0.5 and rises again, with the right arm coming
        // forward.
        const double b = std::sin(Pi * t);
        p.torsoPitch = 40 * b;
        p.headPitch = 10 * b;
        p.shoulderPitch[0] = 30 + 30 * b, p.elbow[0] = 90 * b;
        p.shoulderRoll[0] = 6 - 30 * b;
        p.shoulderPitch[1] = -10 * b;
    } else if (seq == "sad") {
        // k reaches 1 at t = 0.625 and holds there. The writer gives this sequence t up to exactly
        // 1, so the last frames repeat the final slump.
        const double k = std::min(1.0, t * 1.6); // sinks, then stays
        p.headPitch = 35 * k;
        p.torsoPitch = 14 * k;
        p.shoulderPitch[0] = p.shoulderPitch[1] = 10 * k;
        p.shoulderRoll[0] = 6 - 10 * k, p.shoulderRoll[1] = -6 + 10 * k;
        p.knee[0] = p.knee[1] = 8 * k;
        p.bobZ = -3 * k;
    } else if (seq == "happy") {
        // Only the positive half of the sine counts, so the avatar is in the air for half the
        // cycle and on the ground for the other half.
        const double jump = std::max(0.0, std::sin(2 * Pi * t));
        p.bobZ = 22 * jump;
        p.shoulderRoll[0] = 150 - 20 * jump, p.shoulderRoll[1] = -150 + 20 * jump;
        p.elbow[0] = p.elbow[1] = 15;
        // Crouched while on the ground (jump 0: knees 30, hips 15) and straight at the top of the
        // jump.
        p.knee[0] = p.knee[1] = 30 * (1 - jump);
        p.hipPitch[0] = p.hipPitch[1] = 15 * (1 - jump);
        p.headPitch = -12;
    } else if (seq == "angry") {
        p.torsoPitch = 10;
        p.headPitch = 8;
        p.shoulderPitch[0] = p.shoulderPitch[1] = 35;
        p.elbow[0] = 100 + 25 * s, p.elbow[1] = 100 - 25 * s;
        p.shoulderRoll[0] = 20, p.shoulderRoll[1] = -20;
        // Only the right leg stamps, and only while s > 0. The fists pump in opposite phase.
        p.hipPitch[0] = 25 * std::max(0.0, s), p.knee[0] = 40 * std::max(0.0, s);
        p.bobZ = -2;
    }
    return p;
}

// ---- parts, texture layout -----------------------------------------------------------------------------

struct Rect {
    // In pixels of the 256 x 256 skin.
    int x, y, w, h;
};

struct Part {
    P3 min, max;  // in the part's joint frame
    Rect texture; // four side faces across the top three quarters, top and bottom below
};

// Indexes the parts and skeleton arrays. In the MD2 each used part, in this order, owns a block of
// eight vertices.
enum PartId {
    Head,
    Torso,
    UpperArmR,
    UpperArmL,
    ForearmR,
    ForearmL,
    UpperLegR,
    UpperLegL,
    LowerLegR,
    LowerLegL,
    FootR,
    FootL,
    Hat,
    PartCount
};

// For example, HeadTex is 128 x 64, so faceCell gives 32 x 48 side cells and 32 x 16 cap cells;
// that is the 32 x 48 grid paintFace draws on.
constexpr Rect HeadTex{0, 0, 128, 64}, TorsoTex{128, 0, 128, 96}, UpperArmTex{0, 64, 64, 64},
    ForearmTex{64, 64, 64, 64}, UpperLegTex{0, 128, 64, 64}, LowerLegTex{64, 128, 64, 64},
    FootTex{128, 128, 64, 32}, HatTex{128, 160, 64, 32};

// Limbs hang from their joint (z from their length up to 0), while the torso, head and hat rise
// from it. bulk scales only widths. The head, hat, foot length and all lengths stay fixed.
std::array<Part, PartCount> parts(const Look& look) {
    const double w = look.bulk;
    std::array<Part, PartCount> p{};
    p[Head] = {{-15, -14, 0}, {15, 14, 32}, HeadTex};
    // The torso is 42·bulk wide in y and 62 tall, which the shoulder offset below depends on.
    p[Torso] = {{-12 * w, -21 * w, 0}, {12 * w, 21 * w, 62}, TorsoTex};
    for (int i : {UpperArmR, UpperArmL})
        p[i] = {{-6 * w, -6 * w, -36}, {6 * w, 6 * w, 0}, UpperArmTex};
    for (int i : {ForearmR, ForearmL})
        p[i] = {{-5.5 * w, -5.5 * w, -36}, {5.5 * w, 5.5 * w, 0}, ForearmTex};
    for (int i : {UpperLegR, UpperLegL})
        p[i] = {{-8.5 * w, -8.5 * w, -46}, {8.5 * w, 8.5 * w, 0}, UpperLegTex};
    for (int i : {LowerLegR, LowerLegL})
        p[i] = {{-7.5 * w, -7.5 * w, -46}, {7.5 * w, 7.5 * w, 0}, LowerLegTex};
    for (int i : {FootR, FootL})
        p[i] = {{-15, -7.5 * w, -4}, {6, 7.5 * w, 0}, FootTex};
    // Without a hat the box shrinks to a point. writeHumanoidMd2 also leaves that part out through
    // its used list.
    p[Hat] = look.hat ? Part{{-18, -17, 0}, {18, 17, 12}, HatTex} : Part{{0, 0, 0}, {0, 0, 0}, HatTex};
    return p;
}

//! Where each part's joint frame is, for a pose.
std::array<Frame, PartCount> skeleton(const Pose& pose, const Look& look) {
    const double w = look.bulk;
    std::array<Frame, PartCount> f{};
    Frame root;
    // Legs hang from this root and not from the torso, so torso pitch, roll and yaw never move the
    // legs.
    root.t = {pose.leanX, 0, -4 + pose.bobZ};
    // child's pitch swings a hanging limb toward -x. The torso points up, so its pitch is negated
    // to make it lean toward -x, and the head's pitch is negated below for the same reason.
    f[Torso] =
        root.child({0, 0, 0}, -pose.torsoPitch, pose.torsoRoll, pose.torsoYaw); // + torso pitch leans forward
    f[Head] = f[Torso].child({0, 0, 64}, -pose.headPitch, pose.headRoll, pose.headYaw);
    // The hat joint sits at 31, one unit below the head box's top at 32.
    f[Hat] = f[Head].child({0, 0, 31}, 0, 0);
    const double side[2] = {1, -1};
    for (int i = 0; i < 2; ++i) {
        const int upperArm = i == 0 ? UpperArmR : UpperArmL, forearm = i == 0 ? ForearmR : ForearmL;
        const int upperLeg = i == 0 ? UpperLegR : UpperLegL, lowerLeg = i == 0 ? LowerLegR : LowerLegL;
        const int foot = i == 0 ? FootR : FootL;
        // The shoulder joint is 27·bulk out: the torso's half-width of 21·bulk plus the arm's
        // half-width of 6·bulk, so the arm's inner face touches the torso. It is at height 57,
        // just under the torso's top at 62.
        f[upperArm] = f[Torso].child({0, side[i] * 27 * w, 57}, pose.shoulderPitch[i], pose.shoulderRoll[i]);
        // Each child joint sits at the parent box's bottom end (upper arm 36 long, leg segments
        // 46), so segments join end to end.
        f[forearm] = f[upperArm].child({0, 0, -36}, pose.elbow[i], 0);
        f[upperLeg] = root.child({0, side[i] * 10 * w, 0}, pose.hipPitch[i], pose.hipRoll[i]);
        // The knee angle is negated so a positive knee folds the lower leg backward, toward +x. A
        // positive elbow folds the forearm forward.
        f[lowerLeg] = f[upperLeg].child({0, 0, -46}, -pose.knee[i], 0);
        f[foot] = f[lowerLeg].child({0, 0, -46}, 0, 0);
    }
    return f;
}

// Corners of a box and its six faces, as (corner index a, b, c, d) seen from outside: a and b at the
// bottom (left, right), c and d at the top. The face's texture cell follows.
P3 corner(const Part& p, int i) {
    // Bits 1, 2 and 4 choose the max x, y and z. For example, i = 5 gives (max.x, min.y, max.z).
    return {i & 1 ? p.max.x : p.min.x, i & 2 ? p.max.y : p.min.y, i & 4 ? p.max.z : p.min.z};
}
// corner bits: 1 = max x, 2 = max y, 4 = max z
constexpr int Faces[6][4] = {
    {2, 0, 4, 6}, // front (-x): from +y to -y
    {3, 2, 6, 7}, // right (+y): from +x to -x
    {1, 3, 7, 5}, // back (+x): from -y to +y
    {0, 1, 5, 4}, // left (-y): from -x to +x
    {6, 4, 5, 7}, // top: the front edge at the bottom of the picture
    {0, 2, 3, 1}, // bottom
};
// The top three quarters hold the four side faces in four columns, and the bottom quarter holds
// the top and bottom in its first two columns. For TorsoTex (128 x 96) the columns are 32 wide,
// face 2 is at (192, 0) with size 32 x 72, and face 5 is at (160, 72) with size 32 x 24.
Rect faceCell(const Rect& r, int face) {
    const int sideH = r.h * 3 / 4, capH = r.h - sideH, cw = r.w / 4;
    if (face < 4) return {r.x + face * cw, r.y, cw, sideH};
    return {r.x + (face - 4) * cw, r.y + sideH, cw, capH};
}

// These helpers write each value's bytes as they lie in memory, in the host's byte order.
void put16(std::ofstream& o, std::int16_t v) {
    o.write(reinterpret_cast<const char*>(&v), 2);
}
void put32(std::ofstream& o, std::int32_t v) {
    o.write(reinterpret_cast<const char*>(&v), 4);
}
void putF(std::ofstream& o, float v) {
    o.write(reinterpret_cast<const char*>(&v), 4);
}

} // namespace

// Throws std::runtime_error if the file cannot be opened. It returns the number of frames written,
// which is 144 with the current Sequences.
int writeHumanoidMd2(const std::string& path, const Look& look) {
    const auto body = parts(look);
    // Part indices that go into the model. The k-th entry owns vertices 8k to 8k+7, both in the
    // triangles and in every frame's points.
    std::vector<int> used;
    for (int i = 0; i < PartCount; ++i)
        if (i != Hat || look.hat) used.push_back(i);

    // Topology: 8 corners and 24 texture corners per part, 12 triangles.
    struct St {
        std::int16_t s, t;
    };
    struct Tri {
        std::int16_t v[3], st[3];
    };
    std::vector<St> st;
    std::vector<Tri> tris;
    // Each part gives 24 texture coordinates (4 per face) and 12 triangles (2 per face), all fixed
    // across frames.
    for (std::size_t k = 0; k < used.size(); ++k) {
        const Part& part = body[used[k]];
        for (int face = 0; face < 6; ++face) {
            const Rect cell = faceCell(part.texture, face);
            // Index of this face's first texture coordinate. The four entries pushed below are a,
            // b, c and d in the Faces corner order.
            const int s0 = static_cast<int>(st.size());
            // t grows down the picture, so the bottom corners a and b take the cell's lower edge,
            // cell.y + cell.h.
            st.push_back(
                {static_cast<std::int16_t>(cell.x), static_cast<std::int16_t>(cell.y + cell.h)}); // a
            st.push_back({static_cast<std::int16_t>(cell.x + cell.w),
                          static_cast<std::int16_t>(cell.y + cell.h)}); // b
            st.push_back(
                {static_cast<std::int16_t>(cell.x + cell.w), static_cast<std::int16_t>(cell.y)}); // c
            st.push_back({static_cast<std::int16_t>(cell.x), static_cast<std::int16_t>(cell.y)}); // d
            // Maps a face corner to the shared vertex k·8 + corner bits. That is the same order in
            // which each frame's points are pushed.
            const auto v = [&](int i) { return static_cast<std::int16_t>(k * 8 + Faces[face][i]); };
            const auto t = [&](int i) { return static_cast<std::int16_t>(s0 + i); };
            // Irrlicht takes clockwise triangles as the front: the far side of the box is culled, not the
            // near.
            tris.push_back({{v(0), v(2), v(1)}, {t(0), t(2), t(1)}});
            // The two triangles are a-c-b and a-d-c, the reverse winding of Mesh::quad.
            tris.push_back({{v(0), v(3), v(2)}, {t(0), t(3), t(2)}});
        }
    }
    // For example, 12 parts without a hat give 96 vertices, 288 texture coordinates and 144
    // triangles.
    const int numVerts = static_cast<int>(used.size() * 8);

    struct FrameData {
        std::string name;
        std::vector<P3> points;
    };
    std::vector<FrameData> frames;
    for (const SequenceInfo& seq : Sequences) {
        for (int i = 0; i < seq.frames; ++i) {
            // Once-only sequences end on their last pose; looping ones wrap without a repeated frame.
            const bool once = std::string(seq.name) == "sad";
            // For "sad" with 12 frames, t runs 0, 1/11, …, 1. For looping "walk" with 16 frames, t
            // stops at 15/16, so frame 1 follows frame 16 smoothly.
            const double t = once ? double(i) / (seq.frames - 1) : double(i) / seq.frames;
            const auto joints = skeleton(poseAt(seq.name, t), look);
            FrameData fd;
            char name[16];
            // The name is the sequence name and a two-digit, 1-based number, such as "walk01". It
            // is cut to fit 15 characters plus the terminator.
            std::snprintf(name, sizeof name, "%s%02d", seq.name, i + 1);
            fd.name = name;
            // Part order and corner order match the vertex numbering used by the triangles.
            for (int part : used)
                for (int c = 0; c < 8; ++c)
                    fd.points.push_back(joints[part].apply(corner(body[part], c)));
            frames.push_back(std::move(fd));
        }
    }

    const int skinW = 256, skinH = 256;
    // Each frame has 40 bytes of fixed fields (three scale floats, three offset floats, a 16-byte
    // name) and 4 bytes per vertex. 96 vertices give 424 bytes.
    const int frameSize = 40 + 4 * numVerts;
    // The header is 68 bytes: the 4-byte tag plus 16 ints. One 64-byte skin name follows. Texture
    // coordinates take 4 bytes each and triangles 12 (six int16).
    const int ofsSkins = 68, ofsSt = ofsSkins + 64, ofsTris = ofsSt + 4 * static_cast<int>(st.size());
    const int ofsFrames = ofsTris + 12 * static_cast<int>(tris.size());
    const int ofsGl = ofsFrames + frameSize * static_cast<int>(frames.size());
    std::ofstream o(path, std::ios::binary);
    if (!o) throw std::runtime_error("cannot write " + path);
    // Header counts and offsets. There is one skin and no GL commands, so ofsGl serves both as
    // their offset and as the file's end.
    o.write("IDP2", 4);
    for (int v :
         {8, skinW, skinH, frameSize, 1, numVerts, static_cast<int>(st.size()), static_cast<int>(tris.size()),
          0, static_cast<int>(frames.size()), ofsSkins, ofsSt, ofsTris, ofsFrames, ofsGl, ofsGl})
        put32(o, v);
    // A fixed 64-byte field, zero-padded after the name.
    char skinName[64] = {};
    std::strncpy(skinName, "skin.bmp", sizeof skinName - 1);
    o.write(skinName, 64);
    for (const St& s : st)
        put16(o, s.s), put16(o, s.t);
    for (const Tri& t : tris) {
        for (auto v : t.v)
            put16(o, v);
        for (auto s : t.st)
            put16(o, s);
    }
    for (const FrameData& f : frames) {
        // Per-frame bounds, so the packed bytes use the full 0 to 255 range for that frame's pose.
        P3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (const P3& p : f.points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // Each axis maps onto 255 steps. For example, z from -100 to 92 gives 192/255 ≈ 0.75 units
        // per step. The 1e-3 floor keeps a flat axis from dividing by zero.
        const P3 scale{std::max(1e-3, (hi.x - lo.x) / 255), std::max(1e-3, (hi.y - lo.y) / 255),
                       std::max(1e-3, (hi.z - lo.z) / 255)};
        putF(o, float(scale.x)), putF(o, float(scale.y)), putF(o, float(scale.z));
        putF(o, float(lo.x)), putF(o, float(lo.y)), putF(o, float(lo.z));
        char name[16] = {};
        std::strncpy(name, f.name.c_str(), sizeof name - 1);
        o.write(name, 16);
        for (const P3& p : f.points) {
            // Each coordinate is stored as a byte offset from lo, and the fourth byte is left 0.
            const unsigned char v[4] = {static_cast<unsigned char>(std::lround((p.x - lo.x) / scale.x)),
                                        static_cast<unsigned char>(std::lround((p.y - lo.y) / scale.y)),
                                        static_cast<unsigned char>(std::lround((p.z - lo.z) / scale.z)), 0};
            o.write(reinterpret_cast<const char*>(v), 4);
        }
    }
    // The caller gets the total frame count over all sequences.
    return static_cast<int>(frames.size());
}

// ---- the skin ---------------------------------------------------------------------------------------------

namespace {

// The same cell as the model's texture coordinates, as a Qt rectangle.
QRect cellRect(const Rect& r, int face) {
    const Rect c = faceCell(r, face);
    return {c.x, c.y, c.w, c.h};
}

// A vertical gradient, lighter at the top of the cell and darker at the bottom.
void shade(QPainter& p, const QRect& r, const QColor& c) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(112));
    g.setColorAt(1, c.darker(118));
    p.fillRect(r, g);
}

// Draws on a 32 x 48 design grid stretched to the cell. For HeadTex's front cell u and v are both
// 1.
void paintFace(QPainter& p, const QRect& r, const Look& look) {
    shade(p, r, look.skin);
    const double u = r.width() / 32.0, v = r.height() / 48.0;
    const auto at = [&](double x, double y) { return QPointF(r.x() + x * u, r.y() + y * v); };
    // hair fringe
    p.fillRect(QRectF(at(0, 0), at(32, look.longHair ? 12 : 9)), look.hair);
    // eyes
    for (double x : {9.0, 23.0}) {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(at(x, 21), 3.2 * u, 2.6 * v);
        p.setBrush(QColor(40, 30, 25));
        p.drawEllipse(at(x, 21.3), 1.6 * u, 1.8 * v);
        p.fillRect(QRectF(at(x - 3.5, 16), at(x + 3.5, 17.2)), look.hair.darker(130)); // brows
    }
    // nose and mouth
    p.setPen(QPen(look.skin.darker(135), 1.2));
    p.drawLine(at(16, 23), at(15, 29));
    p.setPen(QPen(QColor(150, 50, 50), 1.6));
    // Qt takes arc angles in sixteenths of a degree. Starting at 200° and spanning 140° gives the
    // lower arc of the ellipse, a smile.
    p.drawArc(QRectF(at(11, 30), at(21, 36)), 200 * 16, 140 * 16);
    p.setBrush(look.skin.darker(108));
    p.setPen(Qt::NoPen);
    p.drawEllipse(at(5, 29), 2.5 * u, 1.5 * v); // cheeks
    p.drawEllipse(at(27, 29), 2.5 * u, 1.5 * v);
    if (look.beard) {
        QPainterPath beard;
        beard.moveTo(at(4, 30));
        beard.quadTo(at(16, 52), at(28, 30));
        beard.lineTo(at(24, 34));
        beard.quadTo(at(16, 38), at(8, 34));
        beard.closeSubpath();
        p.fillPath(beard, look.hair);
    }
}

} // namespace

// Filling the whole image with the shirt colour first means any pixel outside the part cells has
// that colour.
QImage paintSkin(const Look& look) {
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(look.shirt);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // head: face in front, hair behind and on top, ears on the sides
    paintFace(p, cellRect(HeadTex, 0), look);
    // Faces 1 and 3 are the head's sides. Hair covers their top 40 % (70 % with long hair) and an
    // ear sits a little above the middle.
    for (int f : {1, 3}) {
        const QRect r = cellRect(HeadTex, f);
        shade(p, r, look.skin);
        p.fillRect(QRect(r.x(), r.y(), r.width(), r.height() * (look.longHair ? 7 : 4) / 10), look.hair);
        p.setBrush(look.skin.darker(112));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(r.center().x(), r.y() + r.height() * 0.45), 3, 5);
    }
    // The back of the head is hair. Short hair leaves the lowest quarter as skin for the neck.
    shade(p, cellRect(HeadTex, 2), look.hair);
    if (!look.longHair) {
        const QRect r = cellRect(HeadTex, 2);
        shade(p, QRect(r.x(), r.y() + r.height() * 3 / 4, r.width(), r.height() / 4), look.skin);
    }
    // Face 4 is the top of the head and face 5 the bottom.
    p.fillRect(cellRect(HeadTex, 4), look.hair);
    p.fillRect(cellRect(HeadTex, 5), look.skin.darker(120));
    if (look.beard) {
        for (int f : {1, 3}) {
            const QRect r = cellRect(HeadTex, f);
            p.fillRect(QRect(r.x(), r.y() + r.height() * 6 / 10, r.width(), r.height() * 4 / 10), look.hair);
        }
    }

    // torso: shirt with a collar, buttons or a design in front
    for (int f = 0; f < 6; ++f)
        shade(p, cellRect(TorsoTex, f), look.shirt);
    {
        const QRect r = cellRect(TorsoTex, 0);
        p.setBrush(look.skin);
        p.setPen(Qt::NoPen);
        // The pie's rectangle is centred on the cell's top edge and keeps the lower half circle,
        // so a half disc of skin hangs from the collar line.
        p.drawPie(QRect(r.center().x() - 7, r.y() - 7, 14, 14), 180 * 16, 180 * 16); // neck opening
        p.setBrush(look.accent);
        if (look.jester) {
            for (int i = 0; i < 4; ++i) {
                QPolygonF diamond;
                // Four diamonds in a 2 x 2 grid on the front.
                const double cx = r.x() + 8 + (i % 2) * 16, cy = r.y() + 14 + (i / 2) * 24;
                diamond << QPointF(cx, cy - 9) << QPointF(cx + 7, cy) << QPointF(cx, cy + 9)
                        << QPointF(cx - 7, cy);
                p.drawPolygon(diamond);
            }
        } else if (look.robe) {
            for (int i = 0; i < 5; ++i) {
                // (i·37) % 24 gives x offsets 0, 13, 2, 15 and 4, which scatters the five dots
                // while y steps down by 11.
                const QPointF c(r.x() + 6 + (i * 37) % 24, r.y() + 12 + i * 11);
                p.drawEllipse(c, 2.2, 2.2);
            }
        } else {
            p.drawRoundedRect(QRectF(r.x() + 8, r.y() + 18, 16, 14), 3, 3);                         // a badge
            // The belt band is 6 pixels tall and 8 above the cell bottom, the torso's lower end.
            // It continues on faces 1 to 3 below.
            p.fillRect(QRect(r.x(), r.y() + r.height() - 8, r.width(), 6), look.pants.darker(140)); // belt
            p.fillRect(QRect(r.center().x() - 2, r.y() + r.height() - 8, 4, 6), QColor(210, 180, 60));
        }
    }
    if (!look.robe) {
        for (int f = 1; f < 4; ++f) {
            const QRect r = cellRect(TorsoTex, f);
            p.fillRect(QRect(r.x(), r.y() + r.height() - 8, r.width(), 6), look.pants.darker(140));
        }
    }
    // arms: sleeves, then skin; hands at the end of the forearm
    for (int f = 0; f < 6; ++f) {
        shade(p, cellRect(UpperArmTex, f), look.shirt);
        const QRect r = cellRect(ForearmTex, f);
        // Robes keep the forearm in the shirt colour. Otherwise it is bare skin.
        shade(p, r, look.robe ? look.shirt : look.skin);
        // The forearm hangs from the elbow and the cell's bottom maps to the box's bottom end, so
        // the lowest 30 % of the cell is the hand. The +1 covers integer rounding.
        shade(p, QRect(r.x(), r.y() + r.height() * 7 / 10, r.width(), r.height() * 3 / 10 + 1), look.skin);
    }
    // legs and feet
    const QColor legs = look.robe ? look.shirt : look.pants;
    for (int f = 0; f < 6; ++f) {
        shade(p, cellRect(UpperLegTex, f), legs);
        shade(p, cellRect(LowerLegTex, f), legs.darker(105));
        shade(p, cellRect(FootTex, f), look.shoes);
    }
    if (look.jester) {
        for (int f = 0; f < 4; ++f) {
            const QRect r = cellRect(UpperLegTex, f);
            // Jesters get the left half of each leg side in the accent colour.
            p.fillRect(QRect(r.x(), r.y(), r.width() / 2, r.height()), look.accent);
        }
    }
    // hat
    for (int f = 0; f < 6; ++f)
        shade(p, cellRect(HatTex, f), look.accent);
    return img;
}

QImage paintPortrait(const Look& look, int size) {
    QImage img(size, size, QImage::Format_RGB32);
    QLinearGradient bg(0, 0, 0, size);
    bg.setColorAt(0, QColor(200, 225, 250));
    bg.setColorAt(1, QColor(150, 190, 230));
    QPainter p(&img);
    p.fillRect(img.rect(), bg);
    p.setRenderHint(QPainter::Antialiasing);
    // s scales a 100-unit layout to the requested size.
    const double s = size / 100.0;
    p.setPen(Qt::NoPen);
    p.setBrush(look.shirt);
    p.drawRoundedRect(QRectF(18 * s, 64 * s, 64 * s, 50 * s), 14 * s, 14 * s);
    if (look.jester) {
        p.setBrush(look.accent);
        p.drawEllipse(QPointF(40 * s, 80 * s), 6 * s, 6 * s);
    }
    p.setBrush(look.skin);
    p.drawRect(QRectF(44 * s, 56 * s, 12 * s, 12 * s));
    // Crops the face from a freshly painted skin, so the portrait's face matches the model's
    // exactly.
    QImage face = paintSkin(look).copy(cellRect(HeadTex, 0));
    p.drawImage(QRectF(30 * s, 18 * s, 40 * s, 44 * s), face);
    if (look.hat) {
        p.setBrush(look.accent);
        p.drawRect(QRectF(26 * s, 10 * s, 48 * s, 12 * s));
    }
    return img;
}

} // namespace tivaro::mediagen
