#include "scene/engine.h"

#include "scene/basis.h"
#include "scene/mipmaps.h"
#include "scene/picture_palette.h"

#include <GL/glx.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
// X11's macros would collide with ordinary names below.
#undef None
#undef Bool
#undef Status
#undef Success
#include <irrlicht/irrlicht.h>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tivaro::scene {

using namespace irr;
namespace isc = irr::scene; // tivaro::scene would hide Irrlicht's

namespace {

constexpr int MD2FrameSteps = 4;    // Irrlicht 1.8 counts a quarter of an MD2 frame as its unit
constexpr f32 AmbientLight = 0.78f; // below full, so that an object's light (emissive tint) shows
const video::SColor Sky(255, 150, 190, 235);

// ---- vectors in our z-up space, and the one place that meets Irrlicht's y-up space ----------------------

core::vector3df toIrr(Vec3 v) {
    return {static_cast<f32>(v.x), static_cast<f32>(v.z), static_cast<f32>(v.y)};
}
Vec3 fromIrr(const core::vector3df& v) {
    return {v.X, v.Z, v.Y};
}

//! Euler rotation for Irrlicht: the images of Irrlicht's x, y (up) and z axes are x, z and y own.
core::vector3df irrRotation(const Basis& b) {
    core::matrix4 m;
    const core::vector3df ex = toIrr(b.x), ey = toIrr(b.z), ez = toIrr(b.y);
    m[0] = ex.X, m[1] = ex.Y, m[2] = ex.Z;
    m[4] = ey.X, m[5] = ey.Y, m[6] = ey.Z;
    m[8] = ez.X, m[9] = ez.Y, m[10] = ez.Z;
    return m.getRotationDegrees();
}

struct Chase {
    ChaseType type = ChaseType::None;
    Handle target = 0;
    Vec3 offset;         // objects: in the target's own axes
    double distance = 0; // cameras
    double softness = 0;
    Vec3 relativeFacing; // objects: own facing in the target's axes
    bool hasRelativeFacing = false;
};

struct ObjectEntry {
    isc::ISceneNode* node = nullptr;
    isc::ITriangleSelector* selector = nullptr;
    std::string name;
    Vec3 location;
    Basis basis;
    Vec3 scale{1, 1, 1};
    Chase chase;
    Handle animation = 0;
    Handle bitmap = 0;  // the bitmap it shows, if one was set on it (or on what it was copied from)
    bool world = false; // belongs to the loaded world file
};

struct CameraEntry {
    isc::ICameraSceneNode* node = nullptr;
    std::string name;
    Vec3 location;
    Basis basis;
    Chase chase;
};

struct BitmapEntry {
    video::ITexture* texture = nullptr;
    bool keyed = false;
    std::set<Handle> shownOn; // the objects showing it: unloading it looks at these, not at the whole scene
};

struct AnimationEntry {
    Handle object = 0;
    std::map<std::string, Handle> sequences;
};

struct SequenceEntry {
    Handle animation = 0;
    s32 begin = 0, end = 0;
    double speed = 0;
    bool cyclic = true;
};

using Entry = std::variant<ObjectEntry, CameraEntry, BitmapEntry, AnimationEntry, SequenceEntry>;

} // namespace

struct Engine::Impl {
    EngineOptions options;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    isc::ISceneManager* smgr = nullptr;
    std::map<Handle, Entry> entries; // ordered by handle: creation order, which chasing relies on
    // Indexes over entries, so that per-frame and per-probe work does not walk every handle.
    std::unordered_map<isc::ISceneNode*, Handle> nodeHandles; // objects by their scene node
    std::set<Handle> chasers;                                 // objects and cameras with chase type 3
    std::set<Handle> facingCamera;                            // objects turned toward the camera
    Handle next = 1;
    Handle defaultCamera = 0;
    Handle lastCamera = 0;
    bool worldLoaded = false;
    u32 lastAdvance = 0;
    bool manualTime = false;
    // What is drawn changed since the last frame; the listener hears when it first does.
    bool dirty = true;
    bool focusFrame = false;
    u32 focusColour = 0;
    std::function<void()> changeListener;

    void touch() {
        if (dirty) return;
        dirty = true;
        if (changeListener) changeListener();
    }

    //! A texture of the picture with mipmaps made here (scene/mipmaps.h), the pixels of the key colour
    //! (if any) made transparent first, so that the smaller levels fade them as the picture does.
    video::ITexture* addTexture(const std::string& name, video::IImage* image, const video::SColor* key) {
        const core::dimension2d<u32> size = image->getDimension();
        video::IImage* argb = driver->createImage(video::ECF_A8R8G8B8, size);
        if (!argb) return nullptr;
        image->copyTo(argb);
        auto* pixels = static_cast<u32*>(argb->lock());
        const std::size_t count = static_cast<std::size_t>(size.Width) * size.Height;
        if (key) {
            const u32 rgb = key->color & 0x00FFFFFFu;
            for (std::size_t i = 0; i < count; ++i)
                if ((pixels[i] & 0x00FFFFFFu) == rgb) pixels[i] = rgb; // alpha 0
        }
        // Irrlicht scales a picture larger than the driver takes; the levels would no longer fit it.
        const u32 largest = driver->getDriverAttributes().getAttributeAsInt("MaxTextureSize");
        std::vector<std::uint32_t> levels;
        if (options.driver == Driver::OpenGL && size.Width <= largest && size.Height <= largest)
            levels = MipLevels(pixels, static_cast<int>(size.Width), static_cast<int>(size.Height));
        argb->unlock();
        video::ITexture* texture =
            driver->addTexture(name.c_str(), argb, levels.empty() ? nullptr : levels.data());
        argb->drop();
        return texture;
    }

    //! The world's pictures as textures under their file names, which the world file names them by: its
    //! loader then finds them made, with their mipmaps.
    void addWorldTextures(const std::string& folder) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const std::string file = it->path().filename().string();
            if (driver->findTexture(file.c_str())) continue;
            video::IImage* image = driver->createImageFromFile(it->path().string().c_str());
            if (!image) continue;
            addTexture(file, image, nullptr);
            image->drop();
        }
    }

    template <class T> T* get(Handle h) {
        if (!device || h == 0) return nullptr;
        const auto it = entries.find(h);
        return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
    }
    Handle add(Entry e) {
        touch();
        const Handle h = next++;
        if (auto* o = std::get_if<ObjectEntry>(&e)) nodeHandles[o->node] = h;
        entries.emplace(h, std::move(e));
        return h;
    }
    //! Records that object shows bitmap (0: none) in place of what it showed.
    void showBitmap(Handle object, ObjectEntry& o, Handle bitmap) {
        if (auto* old = get<BitmapEntry>(o.bitmap)) old->shownOn.erase(object);
        o.bitmap = bitmap;
        if (auto* b = get<BitmapEntry>(bitmap)) b->shownOn.insert(object);
    }
    void forget(Handle h) {
        touch();
        if (auto* o = get<ObjectEntry>(h)) {
            nodeHandles.erase(o->node);
            showBitmap(h, *o, 0);
        }
        chasers.erase(h);
        facingCamera.erase(h);
        entries.erase(h);
    }
    void setChaseType(Handle h, Chase& chase, ChaseType type) {
        chase.type = type;
        if (type == ChaseType::Follow)
            chasers.insert(h);
        else
            chasers.erase(h);
    }

    // A placement set again as it was changes nothing that shows, and asks for no frame.
    void apply(ObjectEntry& o) {
        const core::vector3df position = toIrr(o.location), rotation = irrRotation(o.basis),
                              scale(static_cast<f32>(o.scale.x), static_cast<f32>(o.scale.z),
                                    static_cast<f32>(o.scale.y));
        if (position == o.node->getPosition() && rotation == o.node->getRotation() &&
            scale == o.node->getScale())
            return;
        o.node->setPosition(position);
        o.node->setRotation(rotation);
        o.node->setScale(scale);
        o.node->updateAbsolutePosition();
        touch();
    }
    void apply(CameraEntry& c) {
        const core::vector3df position = toIrr(c.location), up = toIrr(c.basis.z),
                              target = toIrr(c.location + c.basis.facing() * 100.0);
        if (position == c.node->getPosition() && up == c.node->getUpVector() && target == c.node->getTarget())
            return;
        c.node->setPosition(position);
        c.node->setUpVector(up);
        c.node->setTarget(target);
        c.node->updateAbsolutePosition();
        touch();
    }
    //! Whether an avatar's animation is under way: a frame later it shows another pose.
    bool animating() const {
        for (const auto& [h, e] : entries) {
            const auto* o = std::get_if<ObjectEntry>(&e);
            if (!o || o->node->getType() != isc::ESNT_ANIMATED_MESH || !o->node->isTrulyVisible()) continue;
            const auto* n = static_cast<const isc::IAnimatedMeshSceneNode*>(o->node);
            if (n->getAnimationSpeed() != 0 && n->getStartFrame() != n->getEndFrame() &&
                (n->getLoopMode() || n->getFrameNr() < static_cast<f32>(n->getEndFrame())))
                return true;
        }
        return false;
    }

    //! Takes tex out of every material of node and of the nodes below it.
    void detachTexture(isc::ISceneNode* node, video::ITexture* tex) {
        for (u32 i = 0; i < node->getMaterialCount(); ++i) {
            video::SMaterial& m = node->getMaterial(i);
            for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
                if (m.TextureLayer[layer].Texture == tex) m.setTexture(layer, nullptr);
        }
        for (isc::ISceneNode* child : node->getChildren())
            detachTexture(child, tex);
    }

    Handle handleOfNode(isc::ISceneNode* node) {
        if (const auto it = nodeHandles.find(node); it != nodeHandles.end()) return it->second;
        // A node of the world file that nobody named yet.
        ObjectEntry o;
        o.node = node;
        o.node->grab();
        o.name = node->getName();
        o.location = fromIrr(node->getAbsolutePosition());
        o.world = true;
        const core::vector3df s = node->getScale();
        o.scale = {s.X, s.Z, s.Y};
        core::matrix4 m;
        m.setRotationDegrees(node->getRotation());
        core::vector3df ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
        m.rotateVect(ex), m.rotateVect(ey), m.rotateVect(ez);
        o.basis.x = fromIrr(ex), o.basis.z = fromIrr(ey), o.basis.y = fromIrr(ez);
        if (auto* sel = node->getTriangleSelector()) {
            o.selector = sel;
            sel->grab();
        }
        return add(std::move(o));
    }

    //! Geometry for collisions: the world's meshes get octree selectors once, at load time.
    void giveWorldSelectors(isc::ISceneNode* node) {
        for (isc::ISceneNode* child : node->getChildren()) {
            if (child->getType() == isc::ESNT_MESH) {
                auto* meshNode = static_cast<isc::IMeshSceneNode*>(child);
                if (meshNode->getMesh()) {
                    isc::ITriangleSelector* sel =
                        smgr->createOctreeTriangleSelector(meshNode->getMesh(), meshNode);
                    meshNode->setTriangleSelector(sel);
                    sel->drop();
                }
            }
            giveWorldSelectors(child);
        }
    }

    void giveOwnSelector(ObjectEntry& o) {
        if (o.selector) o.selector->drop(), o.selector = nullptr;
        isc::ITriangleSelector* sel = nullptr;
        if (o.node->getType() == isc::ESNT_ANIMATED_MESH) {
            sel = smgr->createTriangleSelectorFromBoundingBox(o.node);
        } else if (o.node->getType() == isc::ESNT_MESH) {
            auto* meshNode = static_cast<isc::IMeshSceneNode*>(o.node);
            if (meshNode->getMesh()) sel = smgr->createTriangleSelector(meshNode->getMesh(), meshNode);
        }
        o.node->setTriangleSelector(sel);
        o.selector = sel; // our reference
    }

    bool chasesInto(Handle chaser, Handle target) {
        for (int guard = 0; chaser && guard < 64; ++guard) {
            auto* o = get<ObjectEntry>(chaser);
            if (!o || o->chase.type != ChaseType::Follow) return false;
            if (o->chase.target == target) return true;
            chaser = o->chase.target;
        }
        return false;
    }

    //! The first thing the line meets, ignoring `except` and its chasers. Each selector is asked on its own:
    //! Irrlicht 1.8's meta selector names the wrong node for a triangle when its selectors cull by box.
    bool nearestHit(const core::line3df& line, Handle except, core::vector3df& point,
                    isc::ISceneNode*& hitNode) {
        const auto excluded = [&](isc::ISceneNode* n) {
            const auto it = nodeHandles.find(n);
            return except && it != nodeHandles.end() &&
                   (it->second == except || chasesInto(it->second, except));
        };
        isc::ISceneCollisionManager* cm = smgr->getSceneCollisionManager();
        bool found = false;
        f32 best = 0;
        std::vector<isc::ISceneNode*> stack{smgr->getRootSceneNode()};
        while (!stack.empty()) {
            isc::ISceneNode* n = stack.back();
            stack.pop_back();
            if (!n->isVisible()) continue;
            for (isc::ISceneNode* c : n->getChildren())
                stack.push_back(c);
            isc::ITriangleSelector* sel = n->getTriangleSelector();
            // The box test first: most of a crowded scene is nowhere near the line.
            if (!sel || !n->getTransformedBoundingBox().intersectsWithLine(line) || excluded(n)) continue;
            core::vector3df p;
            core::triangle3df triangle;
            isc::ISceneNode* owner = nullptr;
            if (!cm->getCollisionPoint(line, sel, p, triangle, owner)) continue;
            const f32 dist = p.getDistanceFromSQ(line.start);
            if (!found || dist < best) found = true, best = dist, point = p, hitNode = n;
        }
        return found;
    }

    //! Objects first, in creation order (a chaser usually chases something made before it), then cameras.
    void advanceChasers(double seconds) {
        for (const Handle h : chasers) {
            auto* o = get<ObjectEntry>(h);
            auto* t = o ? get<ObjectEntry>(o->chase.target) : nullptr;
            if (!t) continue;
            const Vec3 location =
                Approach(o->location, ChasingObjectPlace(t->location, t->basis, o->chase.offset),
                         o->chase.softness, seconds);
            const Basis basis = o->chase.hasRelativeFacing
                                    ? Basis::facingTo(t->basis.toWorld(o->chase.relativeFacing), o->basis)
                                    : o->basis;
            if (location == o->location && basis == o->basis) continue; // nothing to tell the scene
            o->location = location;
            o->basis = basis;
            apply(*o);
        }
        for (const Handle h : chasers) {
            auto* c = get<CameraEntry>(h);
            auto* t = c ? get<ObjectEntry>(c->chase.target) : nullptr;
            if (!t) continue;
            c->location = Approach(c->location, ChasingCameraPlace(t->location, t->basis, c->chase.distance),
                                   c->chase.softness, seconds);
            c->basis = Basis::facingTo(t->basis.facing(), c->basis);
            apply(*c);
        }
    }
    void faceCamera(const CameraEntry& cam) {
        for (const Handle h : facingCamera) {
            auto* o = get<ObjectEntry>(h);
            if (!o) continue;
            const Basis basis = FacingCamera(o->location, cam.location, o->basis);
            if (basis == o->basis) continue;
            o->basis = basis;
            apply(*o);
        }
    }

    //! The point p moved by (dx, dy) pixels on screen: on the horizontal plane through p when alongFloor
    //! (unless the view is edge-on to it), else on the plane through p that faces the camera.
    std::optional<Vec3> movedOnScreen(const Vec3& p, int dx, int dy, bool alongFloor) {
        isc::ICameraSceneNode* cam = device ? viewCamera() : nullptr;
        if (!cam) return std::nullopt;
        isc::ISceneCollisionManager* cm = smgr->getSceneCollisionManager();
        const core::position2di s = cm->getScreenCoordinatesFrom3DPosition(toIrr(p), cam);
        const core::line3df ray = cm->getRayFromScreenCoordinates(core::position2di(s.X + dx, s.Y + dy), cam);
        const auto meets = [&](const core::vector3df& normal) -> std::optional<Vec3> {
            core::vector3df dir = ray.getVector();
            if (std::fabs(normal.dotProduct(dir.normalize())) < 1e-3f) return std::nullopt; // edge-on
            core::vector3df hit;
            if (!core::plane3df(toIrr(p), normal).getIntersectionWithLine(ray.start, ray.getVector(), hit))
                return std::nullopt;
            return fromIrr(hit);
        };
        if (alongFloor)
            if (const auto onFloor = meets(core::vector3df(0, 1, 0))) return onFloor;
        return meets((cam->getTarget() - cam->getAbsolutePosition()).normalize());
    }

    //! A camera of the scene, held by its entry; it sees from 20 units to the world's far edge.
    CameraEntry makeCamera(const std::string& name) {
        CameraEntry c;
        c.node = smgr->addCameraSceneNode(nullptr);
        c.node->grab();
        c.node->setName(name.c_str());
        c.node->setNearValue(20.0f);
        c.node->setFarValue(60000.0f);
        c.name = name;
        return c;
    }

    //! The camera last rendered with, else the default one.
    CameraEntry* lastOrDefaultCamera() {
        auto* c = get<CameraEntry>(lastCamera);
        return c ? c : get<CameraEntry>(defaultCamera);
    }

    // Objects and cameras are placed alike.
    template <class E> void setLocation(Handle h, Vec3 at) {
        if (auto* e = get<E>(h)) {
            e->location = at;
            apply(*e);
        }
    }
    template <class E> Vec3 locationOf(Handle h) {
        auto* e = get<E>(h);
        return e ? e->location : Vec3{};
    }
    template <class E> Vec3 facingOf(Handle h) {
        auto* e = get<E>(h);
        return e ? e->basis.facing() : Vec3{};
    }

    isc::ICameraSceneNode* viewCamera() {
        auto* c = lastOrDefaultCamera();
        if (!c) return nullptr;
        c->node->updateAbsolutePosition();
        c->node->render(); // brings its matrices and frustum up to date, even if nothing was drawn yet
        return c->node;
    }

    void removeNode(ObjectEntry& o) {
        if (o.selector) o.selector->drop();
        o.node->remove();
        o.node->drop();
    }

    //! An OpenGL context with its drawables, as it was current on this thread.
    struct GlCurrent {
        Display* display = nullptr;
        GLXDrawable draw = 0, read = 0;
        GLXContext context = nullptr;
        static GlCurrent now() {
            return {glXGetCurrentDisplay(), glXGetCurrentDrawable(), glXGetCurrentReadDrawable(),
                    glXGetCurrentContext()};
        }
        void makeCurrent() const {
            if (context && display) glXMakeContextCurrent(display, draw, read, context);
        }
    };
    //! Makes the context current when it goes.
    struct GlRestorer {
        GlCurrent previous = GlCurrent::now();
        bool active = true;
        ~GlRestorer() {
            if (active) previous.makeCurrent();
        }
    };
    GlCurrent ownGl; // the engine's, as its device left it current (OpenGL only)

    //! While it lives, the engine's own OpenGL context is current, and the one current before (the host
    //! toolkit's) is current again after: the toolkit remembers which context it made current and would
    //! otherwise draw its widgets into the engine's window, or nowhere.
    class OwnGl {
    public:
        explicit OwnGl(Impl& d) {
            const GlCurrent& own = d.ownGl;
            restorer_.active = d.driver && own.context && restorer_.previous.context != own.context;
            if (restorer_.active) own.makeCurrent();
        }

    private:
        GlRestorer restorer_;
    };
};

Engine::Engine(const EngineOptions& options)
    : d(std::make_unique<Impl>()) {
    d->options = options;
    const Impl::GlRestorer hosts; // the device makes its own context current: the host's comes back after
    SIrrlichtCreationParameters p;
    p.DriverType = options.driver == Driver::Null       ? video::EDT_NULL
                   : options.driver == Driver::Software ? video::EDT_BURNINGSVIDEO
                                                        : video::EDT_OPENGL;
    p.WindowSize = core::dimension2d<u32>(static_cast<u32>(options.width), static_cast<u32>(options.height));
    p.WindowId = reinterpret_cast<void*>(options.windowId);
    p.Vsync = options.vsync;
    p.IgnoreInput = options.windowId != 0; // input comes from the host toolkit
    p.LoggingLevel = ELL_WARNING;
    p.Bits = 24;
    p.ZBufferBits = 24; // a world 16000 units across needs the depth precision
    d->device = createDeviceEx(p);
    if (!d->device) return;
    if (options.driver == Driver::OpenGL) d->ownGl = Impl::GlCurrent::now();
    d->driver = d->device->getVideoDriver();
    d->smgr = d->device->getSceneManager();
    d->device->setWindowCaption(L"Tivaro");
    d->smgr->setAmbientLight(video::SColorf(AmbientLight, AmbientLight, AmbientLight));
    d->driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, true);

    CameraEntry cam = d->makeCamera("default");
    cam.location = {0, 0, 1000};
    cam.basis = Basis::facingTo({1, 0, -0.3}, Basis{});
    d->apply(cam);
    d->defaultCamera = d->add(std::move(cam));
    d->lastAdvance = d->device->getTimer()->getTime();
}

Engine::~Engine() {
    engine_close();
}

bool Engine::valid() const {
    return d->device != nullptr;
}

void Engine::engine_close() {
    if (!d->device) return;
    const Impl::OwnGl gl(*d);
    for (auto& [h, e] : d->entries) {
        if (auto* o = std::get_if<ObjectEntry>(&e)) {
            if (o->selector) o->selector->drop();
            o->node->drop();
        } else if (auto* c = std::get_if<CameraEntry>(&e)) {
            c->node->drop();
        }
    }
    d->entries.clear();
    d->nodeHandles.clear();
    d->chasers.clear();
    d->facingCamera.clear();
    d->device->closeDevice();
    d->device->run();
    d->device->drop();
    d->device = nullptr;
    d->driver = nullptr;
    d->smgr = nullptr;
}

// ---- world ------------------------------------------------------------------------------------------

int Engine::engine_load_world(const std::string& worldFile, const std::string&, const std::string& bitmapsDir,
                              int) {
    if (!d->device) return 0;
    const Impl::OwnGl gl(*d);
    io::IFileSystem* fs = d->device->getFileSystem();
    if (!bitmapsDir.empty()) fs->addFileArchive(bitmapsDir.c_str(), true, false, io::EFAT_FOLDER);
    // Meshes and textures are named relative to the world file's folder.
    const std::string folder = worldFile.substr(0, worldFile.find_last_of('/') + 1);
    if (!folder.empty()) fs->addFileArchive(folder.c_str(), true, false, io::EFAT_FOLDER);
    if (d->options.driver != Driver::Null && !bitmapsDir.empty()) d->addWorldTextures(bitmapsDir);
    if (!d->smgr->loadScene(worldFile.c_str())) return 0;
    d->giveWorldSelectors(d->smgr->getRootSceneNode());
    d->smgr->setAmbientLight(
        video::SColorf(AmbientLight, AmbientLight, AmbientLight)); // the file's own is ignored
    // A camera in the world file is where the world is first seen from.
    core::array<isc::ISceneNode*> cameras;
    d->smgr->getSceneNodesFromType(isc::ESNT_CAMERA, cameras);
    for (u32 i = 0; i < cameras.size(); ++i) {
        auto* def = d->get<CameraEntry>(d->defaultCamera);
        if (cameras[i] == def->node) continue;
        def->location = fromIrr(cameras[i]->getAbsolutePosition());
        auto* wc = static_cast<isc::ICameraSceneNode*>(cameras[i]);
        def->basis = Basis::facingTo(fromIrr(wc->getTarget() - wc->getAbsolutePosition()), def->basis);
        d->apply(*def);
        cameras[i]->remove();
        break;
    }
    d->worldLoaded = true;
    d->touch();
    return 1;
}

Handle Engine::camera_get_default_camera() {
    return d->device ? d->defaultCamera : 0;
}

void Engine::group_remove_light(Handle) {
    if (!d->device) return;
    core::array<isc::ISceneNode*> lights;
    d->smgr->getSceneNodesFromType(isc::ESNT_LIGHT, lights);
    for (u32 i = 0; i < lights.size(); ++i)
        lights[i]->remove();
    d->touch();
}

int Engine::engine_is_engine_empty() {
    return d->device && d->worldLoaded ? 0 : 1;
}

int Engine::engine_render(void*, Handle camera) {
    if (!d->device || !d->device->run()) return 1;
    const Impl::OwnGl gl(*d);
    d->dirty = false; // this frame draws what changed; chasers still on their way ask for the next
    const u32 now = d->device->getTimer()->getTime();
    d->advanceChasers(static_cast<double>(now - d->lastAdvance) / 1000.0);
    d->lastAdvance = now;
    auto* cam = d->get<CameraEntry>(camera);
    if (!cam) cam = d->get<CameraEntry>(d->defaultCamera), camera = d->defaultCamera;
    d->smgr->setActiveCamera(cam->node);
    d->lastCamera = camera;
    d->faceCamera(*cam);
    if (!d->driver->beginScene(true, true, Sky)) return 2;
    d->smgr->drawAll();
    if (d->focusFrame) { // two pixels wide, inside the picture's edge
        const core::dimension2d<u32> size = d->driver->getScreenSize();
        const video::SColor colour(d->focusColour);
        for (s32 inset = 0; inset < 2; ++inset)
            d->driver->draw2DRectangleOutline(core::recti(inset, inset, static_cast<s32>(size.Width) - inset,
                                                          static_cast<s32>(size.Height) - inset),
                                              colour);
    }
    return d->driver->endScene() ? 0 : 3;
}

// ---- objects ----------------------------------------------------------------------------------------

Handle Engine::object_get_object_using_name(const std::string& name) {
    if (!d->device) return 0;
    for (auto& [h, e] : d->entries)
        if (auto* o = std::get_if<ObjectEntry>(&e); o && o->name == name) return h;
    isc::ISceneNode* node = d->smgr->getSceneNodeFromName(name.c_str());
    if (!node || node->getType() == isc::ESNT_CAMERA) return 0;
    return d->handleOfNode(node);
}

Handle Engine::object_create_from_file(const std::string& path) {
    if (!d->device) return 0;
    const Impl::OwnGl gl(*d);
    isc::IAnimatedMesh* mesh = d->smgr->getMesh(path.c_str());
    if (!mesh) return 0;
    ObjectEntry o;
    if (mesh->getFrameCount() > 1 || mesh->getMeshType() == isc::EAMT_MD2) {
        auto* node = d->smgr->addAnimatedMeshSceneNode(mesh);
        node->setAnimationSpeed(0);
        o.node = node;
    } else {
        o.node = d->smgr->addMeshSceneNode(mesh->getMesh(0));
    }
    o.node->grab();
    o.node->setMaterialFlag(video::EMF_LIGHTING, true);
    o.name = path;
    d->giveOwnSelector(o);
    d->apply(o);
    return d->add(std::move(o));
}

Handle Engine::object_create(const std::string& name) {
    if (!d->device) return 0;
    ObjectEntry o;
    o.node = d->smgr->addEmptySceneNode();
    o.node->grab();
    o.node->setName(name.c_str());
    o.name = name;
    d->apply(o);
    return d->add(std::move(o));
}

Handle Engine::object_duplicate(Handle object, int) {
    auto* src = d->get<ObjectEntry>(object);
    if (!src) return 0;
    ObjectEntry o;
    o.node = src->node->clone(d->smgr->getRootSceneNode());
    if (!o.node) return 0;
    o.node->grab();           // the parent holds the clone's only reference; this one is ours
    o.node->setVisible(true); // a template may be hidden; a copy is made to be seen
    o.name = src->name;
    o.location = src->location;
    o.basis = src->basis;
    o.scale = src->scale;
    d->giveOwnSelector(o); // a clone would share its original's selector
    d->apply(o);
    const Handle bitmap = src->bitmap; // the copy shows its original's picture too
    const Handle copy = d->add(std::move(o));
    d->showBitmap(copy, *d->get<ObjectEntry>(copy), bitmap);
    return copy;
}

void Engine::object_delete(Handle object) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o) return;
    // Its animation and sequences go with it.
    if (auto* a = d->get<AnimationEntry>(o->animation)) {
        for (auto& [name, seq] : a->sequences)
            d->entries.erase(seq);
        d->entries.erase(o->animation);
    }
    d->removeNode(*o);
    d->forget(object);
}

void Engine::object_set_location(Handle object, double x, double y, double z) {
    d->setLocation<ObjectEntry>(object, {x, y, z});
}

Vec3 Engine::object_get_location(Handle object) {
    return d->locationOf<ObjectEntry>(object);
}

void Engine::object_set_direction(Handle object, double x, double y, double z) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o) return;
    o->basis = Basis::facingTo({x, y, z}, o->basis);
    if (auto* t = d->get<ObjectEntry>(o->chase.target))
        o->chase.relativeFacing = t->basis.toLocal(o->basis.facing());
    d->apply(*o);
}

Vec3 Engine::object_get_direction(Handle object) {
    return d->facingOf<ObjectEntry>(object);
}

void Engine::object_move(Handle object, Space space, double dx, double dy, double dz) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o) return;
    Vec3 delta{dx, dy, dz};
    if (space == Space::Own) {
        delta = o->basis.toWorld(delta);
    } else if (space == Space::Camera) {
        delta = d->lastOrDefaultCamera()->basis.toWorld(delta);
    }
    o->location = o->location + delta;
    d->apply(*o);
}

void Engine::object_rotate_z(Handle object, double degrees, Space) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o) return;
    o->basis = o->basis.rotated(Axis::Z, degrees);
    d->apply(*o);
}

void Engine::object_set_scale(Handle object, double x, double y, double z) {
    if (auto* o = d->get<ObjectEntry>(object)) {
        o->scale = {x, y, z};
        d->apply(*o);
    }
}

Vec3 Engine::object_get_scale(Handle object) {
    auto* o = d->get<ObjectEntry>(object);
    return o ? o->scale : Vec3{};
}

bool Engine::object_get_bounding_box(Handle object, Vec3& min, Vec3& max) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o) {
        min = max = {};
        return false;
    }
    o->node->updateAbsolutePosition();
    const core::aabbox3df box = o->node->getTransformedBoundingBox();
    min = fromIrr(box.MinEdge);
    max = fromIrr(box.MaxEdge);
    return true;
}

void Engine::object_set_visible(Handle object, bool visible) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o || o->node->isVisible() == visible) return;
    o->node->setVisible(visible);
    d->touch();
}

// ---- looks ------------------------------------------------------------------------------------------

Handle Engine::bitmap_load(const std::string& path, int transparentIndex) {
    if (!d->device || path.empty()) return 0;
    const Impl::OwnGl gl(*d);
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return 0; // only files on disk, never a name looked up in the engine's archives
    video::IImage* image = d->driver->createImageFromFile(path.c_str());
    if (!image) return 0;
    if (d->options.driver == Driver::Null) {
        // Nothing is drawn: the picture was read (so a bad file still gives 0) and needs no texture, which
        // would cost Irrlicht a sort of all its textures per load.
        image->drop();
        return d->add(BitmapEntry{nullptr, transparentIndex >= 0, {}});
    }
    // Each load is a texture of its own: a name tag redrawn under the same file name must show anew.
    const std::string unique = path + "#" + std::to_string(d->next);
    const bool keyed = transparentIndex >= 0;
    video::SColor key = image->getPixel(0, 0);
    if (keyed)
        if (const auto c = BmpPaletteColour(path, transparentIndex)) key = video::SColor(*c);
    video::ITexture* tex = d->addTexture(unique, image, keyed ? &key : nullptr);
    image->drop();
    if (!tex) return 0;
    return d->add(BitmapEntry{tex, keyed, {}});
}

Handle Engine::bitmap_load_pixels(const std::uint32_t* argb, int width, int height, const std::string& name) {
    if (!d->device || !argb || width <= 0 || height <= 0) return 0;
    const Impl::OwnGl gl(*d);
    // Copied by the image (not owned): the caller's pixels stay the caller's.
    video::IImage* image = d->driver->createImageFromData(
        video::ECF_A8R8G8B8, core::dimension2d<u32>(static_cast<u32>(width), static_cast<u32>(height)),
        const_cast<std::uint32_t*>(argb), false, true);
    if (!image) return 0;
    if (d->options.driver == Driver::Null) { // nothing is drawn: no texture (see bitmap_load)
        image->drop();
        return d->add(BitmapEntry{nullptr, false, {}});
    }
    const std::string unique = name + "#" + std::to_string(d->next);
    video::ITexture* tex = d->addTexture(unique, image, nullptr);
    image->drop();
    return tex ? d->add(BitmapEntry{tex, false, {}}) : 0;
}

void Engine::bitmap_unload(Handle bitmap) {
    auto* b = d->get<BitmapEntry>(bitmap);
    if (!b) return;
    const Impl::OwnGl gl(*d);
    // Irrlicht's materials hold no reference: every material still showing the texture lets it go first,
    // or the next frame would draw freed memory. Each load is a texture of its own, so only the objects
    // it was set on (and their copies) can show it.
    for (const Handle shown : b->shownOn)
        if (auto* o = d->get<ObjectEntry>(shown)) {
            if (b->texture) d->detachTexture(o->node, b->texture);
            o->bitmap = 0;
        }
    if (b->texture) d->driver->removeTexture(b->texture);
    if (!b->shownOn.empty()) d->touch();
    d->entries.erase(bitmap);
}

void Engine::object_set_bitmap(Handle object, Handle bitmap) {
    auto* o = d->get<ObjectEntry>(object);
    auto* b = d->get<BitmapEntry>(bitmap);
    if (!o || !b) return;
    d->showBitmap(object, *o, bitmap);
    d->touch();
    if (!b->texture) return;
    o->node->setMaterialTexture(0, b->texture);
    o->node->setMaterialType(b->keyed ? video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF : video::EMT_SOLID);
}

void Engine::object_set_light(Handle object, int red, int green, int blue) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o) return;
    const video::SColor c(255, static_cast<u32>(std::clamp(red, 0, 255)),
                          static_cast<u32>(std::clamp(green, 0, 255)),
                          static_cast<u32>(std::clamp(blue, 0, 255)));
    for (u32 i = 0; i < o->node->getMaterialCount(); ++i)
        o->node->getMaterial(i).EmissiveColor = c;
    d->touch();
}

void Engine::object_remove_light(Handle object) {
    object_set_light(object, 0, 0, 0);
}

// ---- animation --------------------------------------------------------------------------------------

Handle Engine::object_get_3D_animation(Handle object) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o || o->node->getType() != isc::ESNT_ANIMATED_MESH) return 0;
    if (o->animation) return o->animation;
    const Handle a = d->add(AnimationEntry{object, {}});
    d->get<ObjectEntry>(object)->animation = a;
    return a;
}

Handle Engine::sequence_get_using_name(Handle animation, const std::string& name) {
    auto* a = d->get<AnimationEntry>(animation);
    if (!a) return 0;
    if (const auto it = a->sequences.find(name); it != a->sequences.end()) return it->second;
    auto* o = d->get<ObjectEntry>(a->object);
    auto* node = static_cast<isc::IAnimatedMeshSceneNode*>(o->node);
    if (!node->getMesh() || node->getMesh()->getMeshType() != isc::EAMT_MD2) return 0;
    SequenceEntry s;
    s.animation = animation;
    s32 fps = 0;
    if (!static_cast<isc::IAnimatedMeshMD2*>(node->getMesh())
             ->getFrameLoop(name.c_str(), s.begin, s.end, fps))
        return 0;
    s.speed = fps / double(MD2FrameSteps);
    const Handle h = d->add(s);
    d->get<AnimationEntry>(animation)->sequences.emplace(name, h);
    return h;
}

void Engine::object_set_3D_sequence(Handle object, Handle sequence, int) {
    auto* o = d->get<ObjectEntry>(object);
    auto* s = d->get<SequenceEntry>(sequence);
    if (!o || !s || o->node->getType() != isc::ESNT_ANIMATED_MESH) return;
    auto* node = static_cast<isc::IAnimatedMeshSceneNode*>(o->node);
    node->setLoopMode(s->cyclic);
    node->setAnimationSpeed(static_cast<f32>(s->speed * MD2FrameSteps));
    node->setFrameLoop(s->begin, s->end);
    node->setCurrentFrame(static_cast<f32>(s->begin));
    d->touch();
}

void Engine::sequence_set_speed(Handle sequence, double framesPerSecond) {
    if (auto* s = d->get<SequenceEntry>(sequence)) s->speed = framesPerSecond;
}

void Engine::sequence_set_cyclic(Handle sequence, int cyclic) {
    if (auto* s = d->get<SequenceEntry>(sequence)) s->cyclic = cyclic != 0;
}

double Engine::object_get_frame(Handle object) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o || o->node->getType() != isc::ESNT_ANIMATED_MESH) return 0;
    return static_cast<isc::IAnimatedMeshSceneNode*>(o->node)->getFrameNr();
}

// ---- chasing and cameras ----------------------------------------------------------------------------

void Engine::object_set_chase_type(Handle object, ChaseType type) {
    if (auto* o = d->get<ObjectEntry>(object)) d->setChaseType(object, o->chase, type), d->touch();
}

void Engine::object_set_object_to_chase(Handle object, Handle chased) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o || chased == object) return;
    o->chase.target = chased;
    if (auto* t = d->get<ObjectEntry>(chased)) {
        o->chase.relativeFacing = t->basis.toLocal(o->basis.facing());
        o->chase.hasRelativeFacing = true;
    }
}

void Engine::object_set_chase_offset(Handle object, double x, double y, double z) {
    if (auto* o = d->get<ObjectEntry>(object)) o->chase.offset = {x, y, z};
}

void Engine::object_set_chase_softness(Handle object, double softness) {
    if (auto* o = d->get<ObjectEntry>(object)) o->chase.softness = softness;
}

Handle Engine::camera_create(const std::string& name) {
    if (!d->device) return 0;
    CameraEntry c = d->makeCamera(name);
    d->apply(c);
    return d->add(std::move(c));
}

Handle Engine::camera_get_using_name(const std::string& name) {
    if (!d->device) return 0;
    for (auto& [h, e] : d->entries)
        if (auto* c = std::get_if<CameraEntry>(&e); c && c->name == name) return h;
    return 0;
}

void Engine::camera_delete(Handle camera) {
    auto* c = d->get<CameraEntry>(camera);
    if (!c || camera == d->defaultCamera) return;
    if (d->smgr->getActiveCamera() == c->node)
        d->smgr->setActiveCamera(d->get<CameraEntry>(d->defaultCamera)->node);
    c->node->remove();
    c->node->drop();
    d->forget(camera);
    if (d->lastCamera == camera) d->lastCamera = d->defaultCamera;
}

void Engine::camera_set_object_to_chase(Handle camera, Handle object) {
    if (auto* c = d->get<CameraEntry>(camera)) c->chase.target = object;
}

void Engine::camera_set_chase_type(Handle camera, ChaseType type) {
    if (auto* c = d->get<CameraEntry>(camera)) d->setChaseType(camera, c->chase, type), d->touch();
}

void Engine::camera_set_chase_distance(Handle camera, double distance) {
    if (auto* c = d->get<CameraEntry>(camera)) c->chase.distance = distance;
}

double Engine::camera_get_chase_distance(Handle camera) {
    auto* c = d->get<CameraEntry>(camera);
    return c ? c->chase.distance : 0.0;
}

void Engine::camera_set_chase_softness(Handle camera, double softness) {
    if (auto* c = d->get<CameraEntry>(camera)) c->chase.softness = softness;
}

void Engine::camera_set_location(Handle camera, double x, double y, double z) {
    d->setLocation<CameraEntry>(camera, {x, y, z});
}

Vec3 Engine::camera_get_location(Handle camera) {
    return d->locationOf<CameraEntry>(camera);
}

void Engine::camera_set_direction(Handle camera, double x, double y, double z) {
    if (auto* c = d->get<CameraEntry>(camera)) {
        c->basis = Basis::facingTo({x, y, z}, c->basis);
        d->apply(*c);
    }
}

Vec3 Engine::camera_get_direction(Handle camera) {
    return d->facingOf<CameraEntry>(camera);
}

void Engine::camera_rotate_y(Handle camera, double degrees, Space) {
    if (auto* c = d->get<CameraEntry>(camera)) {
        c->basis = c->basis.rotated(Axis::Y, degrees);
        d->apply(*c);
    }
}

void Engine::camera_advance_all() {
    if (d->device) d->advanceChasers(ChaseStep);
}

// ---- picking and movement ---------------------------------------------------------------------------

int Engine::object_is_movement_possible(Handle object, const Vec3& from, const Vec3& to, Vec3& point,
                                        int& polygon, Handle& hitObject) {
    point = to;
    polygon = 0;
    hitObject = 0;
    if (!d->device) return 0;
    core::vector3df hit;
    isc::ISceneNode* node = nullptr;
    if (!d->nearestHit(core::line3df(toIrr(from), toIrr(to)), object, hit, node)) return 1;
    point = fromIrr(hit);
    if (node) hitObject = d->handleOfNode(node);
    return 0;
}

double Engine::math_get_distance(const Vec3& p, const Vec3& q) {
    return length(p - q);
}

int Engine::engine_2D_point_to_3D(int x, int y, Vec3& point, Handle& object, int& polygon) {
    object = 0;
    polygon = 0;
    if (!d->device) return 1;
    isc::ICameraSceneNode* cam = d->viewCamera();
    if (!cam) return 1;
    isc::ISceneCollisionManager* cm = d->smgr->getSceneCollisionManager();
    const core::line3df ray = cm->getRayFromScreenCoordinates(core::position2di(x, y), cam);
    core::vector3df hit;
    isc::ISceneNode* node = nullptr;
    if (!d->nearestHit(ray, 0, hit, node)) return 1;
    point = fromIrr(hit);
    object = node ? d->handleOfNode(node) : 0;
    return 0;
}

void Engine::engine_translate_movement_on_screen_to_world(const Vec3& p, Vec3& out, int dx, int dy) {
    out = d->movedOnScreen(p, dx, dy, true).value_or(p);
}

void Engine::engine_translate_movement_on_screen_to_movement_in_world(const Vec3& p, Vec3& out, int dx,
                                                                      int dy) {
    out = d->movedOnScreen(p, dx, dy, false).value_or(p);
}

// ---- our own calls: pictures of the frame and the clock -----------------------------------------------

bool Engine::save_screenshot(const std::string& path) {
    if (!d->device || d->options.driver == Driver::Null) return false;
    const Impl::OwnGl gl(*d);
    video::IImage* shot = nullptr;
    if (d->options.driver == Driver::OpenGL) {
        // The front buffer of a swapped OpenGL window may hold nothing: draw the frame once more into a
        // texture and read that.
        const core::dimension2d<u32> size = d->driver->getScreenSize();
        video::ITexture* target = d->driver->addRenderTargetTexture(size, "screenshot", video::ECF_A8R8G8B8);
        if (!target) return false;
        d->smgr->setActiveCamera(d->lastOrDefaultCamera()->node);
        d->driver->beginScene(true, true, Sky);
        d->driver->setRenderTarget(target, true, true, Sky);
        d->smgr->drawAll();
        d->driver->setRenderTarget(0, false, false);
        d->driver->endScene();
        shot = d->driver->createImage(target, core::position2di(0, 0), size);
        d->driver->removeTexture(target);
    } else {
        shot = d->driver->createScreenShot();
    }
    if (!shot) return false;
    const bool ok = d->driver->writeImageToFile(shot, path.c_str());
    shot->drop();
    return ok;
}

void Engine::set_time(std::uint32_t milliseconds) {
    if (!d->device) return;
    ITimer* timer = d->device->getTimer();
    if (!d->manualTime) {
        timer->stop();
        d->manualTime = true;
        d->lastAdvance = milliseconds;
    }
    timer->setTime(milliseconds);
    d->touch();
}

std::uint32_t Engine::time() const {
    return d->device ? d->device->getTimer()->getTime() : 0;
}

void Engine::resize(int width, int height) {
    if (!d->device || width <= 0 || height <= 0) return;
    const Impl::OwnGl gl(*d);
    d->driver->OnResize(core::dimension2d<u32>(static_cast<u32>(width), static_cast<u32>(height)));
    for (auto& [h, e] : d->entries)
        if (auto* c = std::get_if<CameraEntry>(&e))
            c->node->setAspectRatio(static_cast<f32>(width) / static_cast<f32>(height));
    d->touch();
}

void Engine::set_change_listener(std::function<void()> listener) {
    d->changeListener = std::move(listener);
}

bool Engine::frame_wanted() const {
    return d->device && (d->dirty || d->animating());
}

void Engine::request_frame() {
    if (d->device) d->touch();
}

bool Engine::focus_frame() const {
    return d->focusFrame;
}

void Engine::set_focus_frame(bool shown, std::uint32_t argb) {
    if (d->focusFrame == shown && d->focusColour == argb) return;
    d->focusFrame = shown;
    d->focusColour = argb;
    request_frame();
}

void Engine::object_set_face_camera(Handle object, bool face) {
    if (!d->get<ObjectEntry>(object)) return;
    if (face)
        d->facingCamera.insert(object);
    else
        d->facingCamera.erase(object);
}

void Engine::object_set_pickable(Handle object, bool pickable) {
    auto* o = d->get<ObjectEntry>(object);
    if (!o) return;
    if (pickable && !o->selector) {
        d->giveOwnSelector(*o);
    } else if (!pickable && o->selector) {
        o->node->setTriangleSelector(nullptr);
        o->selector->drop();
        o->selector = nullptr;
    }
}

std::size_t Engine::handle_count() const {
    return d->entries.size();
}

} // namespace tivaro::scene
