/*
 * Writes a scene description as XML text: root attributes with white ambient light, then one mesh
 * node for each SceneNode in vector order, then one camera node. Every node is given a fixed set
 * of attributes, and each mesh node repeats the same material block after its own type and
 * texture. Coordinates pass through vec, which swaps the second and third components. An empty
 * node list still yields a valid file holding only the root and the camera.
 */
#include "scene_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tivaro::mediagen {

namespace {

// Formats a point with six fixed decimals, writing the vector's z second and its y third. For (1,
// 2, 3) it gives "1.000000, 3.000000, 2.000000", so the scene's vertical axis takes the vector's
// z.
std::string vec(Vec3 v) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(6);
    s << v.x << ", " << v.z << ", " << v.y; // y up
    return s.str();
}

// Every attribute the reader expects: one it does not find reads as zero (an invisible node, a material
// that writes no colour).
const char* MaterialTail = R"(        <color name="Ambient" value="ffffffff" />
        <color name="Diffuse" value="ffffffff" />
        <color name="Emissive" value="00000000" />
        <color name="Specular" value="ffffffff" />
        <float name="Shininess" value="0.000000" />
        <float name="Param1" value="0.000000" />
        <float name="Param2" value="0.000000" />
        <texture name="Texture2" value="" />
        <texture name="Texture3" value="" />
        <texture name="Texture4" value="" />
        <bool name="Wireframe" value="false" />
        <bool name="GouraudShading" value="true" />
        <bool name="Lighting" value="true" />
        <bool name="ZWriteEnable" value="true" />
        <int name="ZBuffer" value="1" />
        <bool name="BackfaceCulling" value="false" />
        <bool name="FrontfaceCulling" value="false" />
        <bool name="FogEnable" value="false" />
        <bool name="NormalizeNormals" value="false" />
        <bool name="UseMipMaps" value="true" />
        <int name="AntiAliasing" value="1" />
        <int name="ColorMask" value="15" />
        <int name="ColorMaterial" value="1" />
        <int name="PolygonOffsetFactor" value="0" />
        <enum name="PolygonOffsetDirection" value="Front" />
        <bool name="BilinearFilter1" value="true" />
        <bool name="BilinearFilter2" value="true" />
        <bool name="BilinearFilter3" value="true" />
        <bool name="BilinearFilter4" value="true" />
        <bool name="TrilinearFilter1" value="false" />
        <bool name="TrilinearFilter2" value="false" />
        <bool name="TrilinearFilter3" value="false" />
        <bool name="TrilinearFilter4" value="false" />
        <int name="AnisotropicFilter1" value="0" />
        <int name="AnisotropicFilter2" value="0" />
        <int name="AnisotropicFilter3" value="0" />
        <int name="AnisotropicFilter4" value="0" />
        <enum name="TextureWrapU1" value="texture_clamp_repeat" />
        <enum name="TextureWrapU2" value="texture_clamp_repeat" />
        <enum name="TextureWrapU3" value="texture_clamp_repeat" />
        <enum name="TextureWrapU4" value="texture_clamp_repeat" />
        <enum name="TextureWrapV1" value="texture_clamp_repeat" />
        <enum name="TextureWrapV2" value="texture_clamp_repeat" />
        <enum name="TextureWrapV3" value="texture_clamp_repeat" />
        <enum name="TextureWrapV4" value="texture_clamp_repeat" />
        <int name="LODBias1" value="0" />
        <int name="LODBias2" value="0" />
        <int name="LODBias3" value="0" />
        <int name="LODBias4" value="0" />
)";

} // namespace

// Creates or truncates the file at path and throws if it cannot be opened. Later write errors are
// not checked.
void writeScene(const std::string& path, const std::vector<SceneNode>& nodes, const SceneCamera& camera) {
    std::ofstream out(path);
    if (!out) throw std::runtime_error("cannot write " + path);
    // The root's white ambient light applies to every node that follows.
    out << "<?xml version=\"1.0\"?>\n<irr_scene>\n  <attributes>\n"
           "    <string name=\"Name\" value=\"root\" />\n    <int name=\"Id\" value=\"-1\" />\n"
           "    <colorf name=\"AmbientLight\" value=\"1.000000, 1.000000, 1.000000, 1.000000\" />\n"
           "  </attributes>\n";
    // Rotation and scale are fixed at zero and one, so only position, visibility, mesh, texture
    // and the transparency choice vary per node. Name, mesh and texture are copied verbatim inside
    // the quotes.
    for (const SceneNode& n : nodes) {
        out << "  <node type=\"mesh\">\n    <attributes>\n"
            << "      <string name=\"Name\" value=\"" << n.name << "\" />\n"
            << "      <int name=\"Id\" value=\"-1\" />\n"
            << "      <vector3d name=\"Position\" value=\"" << vec(n.position) << "\" />\n"
            << "      <vector3d name=\"Rotation\" value=\"0.000000, 0.000000, 0.000000\" />\n"
            << "      <vector3d name=\"Scale\" value=\"1.000000, 1.000000, 1.000000\" />\n"
            << "      <bool name=\"Visible\" value=\"" << (n.visible ? "true" : "false") << "\" />\n"
            << "      <int name=\"AutomaticCulling\" value=\"1\" />\n"
            << "      <int name=\"DebugDataVisible\" value=\"0\" />\n"
            << "      <bool name=\"IsDebugObject\" value=\"false\" />\n"
            << "      <string name=\"Mesh\" value=\"" << n.mesh << "\" />\n"
            << "      <bool name=\"ReadOnlyMaterials\" value=\"false\" />\n"
            << "    </attributes>\n    <materials>\n      <attributes>\n"
            << "        <enum name=\"Type\" value=\"" << (n.transparent ? "trans_alphach_ref" : "solid")
            << "\" />\n"
            << "        <texture name=\"Texture1\" value=\"" << n.texture << "\" />\n"
            << MaterialTail << "      </attributes>\n    </materials>\n  </node>\n";
    }
    // The camera is always last. Its up vector is the scene's vertical axis, its vertical field of
    // view is 1.256637 radians (72°), and its aspect, near and far planes are fixed; only position
    // and target come from camera.
    out << "  <node type=\"camera\">\n    <attributes>\n"
        << "      <string name=\"Name\" value=\"overview\" />\n      <int name=\"Id\" value=\"-1\" />\n"
        << "      <vector3d name=\"Position\" value=\"" << vec(camera.position) << "\" />\n"
        << "      <vector3d name=\"Rotation\" value=\"0.000000, 0.000000, 0.000000\" />\n"
        << "      <vector3d name=\"Scale\" value=\"1.000000, 1.000000, 1.000000\" />\n"
        << "      <bool name=\"Visible\" value=\"true\" />\n"
        << "      <vector3d name=\"Target\" value=\"" << vec(camera.target) << "\" />\n"
        << "      <vector3d name=\"UpVector\" value=\"0.000000, 1.000000, 0.000000\" />\n"
        << "      <float name=\"Fovy\" value=\"1.256637\" />\n      <float name=\"Aspect\" "
           "value=\"2.340000\" />\n"
        << "      <float name=\"ZNear\" value=\"5.000000\" />\n      <float name=\"ZFar\" "
           "value=\"60000.000000\" />\n"
        << "    </attributes>\n  </node>\n</irr_scene>\n";
}

} // namespace tivaro::mediagen
