#pragma once
// The 3D engine layer: every engine call the scene code makes, over Irrlicht 1.8, with 32-bit handles.
//
// Conventions (the meanings chosen where the calls leave them open):
//  - Coordinates are z up, in world units; angles in degrees. Irrlicht's y-up space is met only inside
//    engine.cpp, which swaps y and z in one place.
//  - An object faces its own -x axis: its "direction" is -x_own. Its own z is up, own y = z x x.
//    A camera is described the same way: it looks along its direction (-x_cam), with z_cam its up.
//  - A handle names an object, a camera, a bitmap, a 3D animation or a 3D sequence; 0 is none. An unknown,
//    deleted or zero handle makes a call a no-op that returns 0, false or a zero vector. After
//    engine_close() every call is such a no-op.
//  - Chasing (ChaseType::Follow, 3; every other type means none). An object that chases another stands at the
//    chased object's location plus the chase offset taken in the chased object's own axes, and turns with
//    it: the direction it had when the chase began, or that set later, is kept relative to the chased
//    object. A camera that chases an object stands at distance d behind it along the object's own +x (d < 0
//    puts it in front, between the object and where it looks) and looks where the object looks.
//  - Softness s in [0, 1] is lag: every 1/30 s a chaser covers the fraction 1 - 0.9 s of the way still to
//    go (s = 0 follows at once, s = 1 leaves 90% behind each 1/30 s, about a third of a second to settle).
//    Chasers advance on each rendered frame by the time since the last one, and by 1/30 s on
//    camera_advance_all().
//  - A move is taken in world axes, the object's own axes or the axes of the camera last rendered with
//    (Space).
//    camera_rotate_y turns a camera about its own y axis: positive degrees tilt its view up.
//  - Light: object_set_light tints the object's materials with an emissive colour, added to the ambient
//    light (0.78 white) that alone lights the scene; object_remove_light takes the tint away.
//  - 3D animations: object_get_3D_animation gives the object's own animation (so speed and playback set on
//    its sequences touch no other object); a sequence is an MD2 frame group found by name; its speed is in
//    frames per second; a non-cyclic sequence plays once and stops on its last frame.
//  - Picking and movement tests see the world's geometry and every object that has geometry, except the
//    moving object and the objects that chase it (its name tag, its camera target).
//  - Bitmaps: BMP or JPEG. A transparent index k >= 0 makes the colour of palette entry k (of an 8-bit BMP)
//    or else of the top-left pixel see-through.

#include "scene/vec3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tivaro::scene {

using Handle = std::uint32_t;

//! The axes a movement or a turn is taken in.
enum class Space {
    World = 0,  //!< the world's own
    Own = 1,    //!< the object's
    Camera = 2, //!< the camera last rendered with
};

//! How an object or a camera follows what it chases: only Follow chases, any other type means none.
enum class ChaseType { None = 0, Follow = 3 };

enum class Driver {
    Null,     //!< no drawing at all; everything else works (tests, the headless client)
    Software, //!< Irrlicht's Burning's Video rasteriser in an X11 window
    OpenGL,   //!< OpenGL in an X11 window
};

struct EngineOptions {
    Driver driver = Driver::Null;
    int width = 468;
    int height = 200;
    //! A native X11 window to draw into (a Qt widget's winId()); 0 opens a window of the engine's own.
    unsigned long windowId = 0;
    bool vsync = false;
};

class Engine {
public:
    explicit Engine(const EngineOptions& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    //! False when the driver could not start (no display for a window driver, say).
    bool valid() const;

    // ---- world ----------------------------------------------------------------------------------------
    //! Loads a scene file (Irrlicht's .irr format) whose textures are found in bitmapsDir. Returns 1 on
    //! success, 0 on failure. dir and flags are accepted for compatibility and not used.
    int engine_load_world(const std::string& worldFile, const std::string& dir, const std::string& bitmapsDir,
                          int flags);
    Handle camera_get_default_camera();
    //! Removes the dynamic lights of the scene; ambient light stays.
    void group_remove_light(Handle group);
    //! Nonzero while no world is loaded.
    int engine_is_engine_empty();
    //! Draws one frame with camera (0: the default camera). Returns 0, or an error number (1: the engine
    //! or its window is gone). window is the one given at creation and is not used here.
    int engine_render(void* window, Handle camera);
    void engine_close();

    // ---- objects --------------------------------------------------------------------------------------
    Handle object_get_object_using_name(const std::string& name);
    //! Loads a model file (MD2, OBJ, .irrmesh); 0 if it cannot be read.
    Handle object_create_from_file(const std::string& path);
    //! An empty object with a name: a point that can be placed and chased.
    Handle object_create(const std::string& name);
    //! An independent copy, visible even when its template is hidden: own placement, materials and
    //! collision geometry; flags is not used.
    Handle object_duplicate(Handle object, int flags);
    void object_delete(Handle object);

    void object_set_location(Handle object, double x, double y, double z);
    Vec3 object_get_location(Handle object);
    void object_set_direction(Handle object, double x, double y, double z);
    Vec3 object_get_direction(Handle object);
    void object_move(Handle object, Space space, double dx, double dy, double dz);
    void object_rotate_z(Handle object, double degrees, Space space);
    void object_set_scale(Handle object, double x, double y, double z);
    Vec3 object_get_scale(Handle object);
    //! The world-axes box around the object as drawn; false (and zero vectors) for a handle without one.
    bool object_get_bounding_box(Handle object, Vec3& min, Vec3& max);
    void object_set_visible(Handle object, bool visible);

    // ---- looks ----------------------------------------------------------------------------------------
    Handle bitmap_load(const std::string& path, int transparentIndex);
    //! A bitmap from pixels decoded elsewhere: width x height 32-bit 0xAARRGGBB values, row after row, with
    //! no transparent colour. name only tells the bitmap apart in the engine's records.
    Handle bitmap_load_pixels(const std::uint32_t* argb, int width, int height, const std::string& name);
    //! Frees the bitmap; the objects that showed it show none from then on.
    void bitmap_unload(Handle bitmap);
    void object_set_bitmap(Handle object, Handle bitmap);
    void object_set_light(Handle object, int red, int green, int blue);
    void object_remove_light(Handle object);

    // ---- animation ------------------------------------------------------------------------------------
    Handle object_get_3D_animation(Handle object);
    Handle sequence_get_using_name(Handle animation, const std::string& name);
    //! Starts the sequence on the object from its first frame; flags is not used.
    void object_set_3D_sequence(Handle object, Handle sequence, int flags);
    void sequence_set_speed(Handle sequence, double framesPerSecond);
    void sequence_set_cyclic(Handle sequence, int cyclic);
    //! The frame the object shows now (for tests).
    double object_get_frame(Handle object);

    // ---- chasing and cameras --------------------------------------------------------------------------
    void object_set_chase_type(Handle object, ChaseType type);
    void object_set_object_to_chase(Handle object, Handle chased);
    void object_set_chase_offset(Handle object, double x, double y, double z);
    void object_set_chase_softness(Handle object, double softness);

    Handle camera_create(const std::string& name);
    Handle camera_get_using_name(const std::string& name);
    void camera_delete(Handle camera);
    void camera_set_object_to_chase(Handle camera, Handle object);
    void camera_set_chase_type(Handle camera, ChaseType type);
    void camera_set_chase_distance(Handle camera, double distance);
    double camera_get_chase_distance(Handle camera);
    void camera_set_chase_softness(Handle camera, double softness);
    void camera_set_location(Handle camera, double x, double y, double z);
    Vec3 camera_get_location(Handle camera);
    void camera_set_direction(Handle camera, double x, double y, double z);
    Vec3 camera_get_direction(Handle camera);
    void camera_rotate_y(Handle camera, double degrees, Space space);
    //! Moves every chaser one step of 1/30 s toward its place.
    void camera_advance_all();

    // ---- picking and movement -------------------------------------------------------------------------
    //! Whether object can go from `from` to `to` in a straight line: 1 free, 0 blocked (point = the first
    //! thing hit, hitObject = what it belongs to, 0 for none).
    int object_is_movement_possible(Handle object, const Vec3& from, const Vec3& to, Vec3& point,
                                    int& polygon, Handle& hitObject);
    double math_get_distance(const Vec3& p, const Vec3& q);
    //! What lies under pixel (x, y) of the view, seen through the camera last rendered with: 0 when
    //! something was hit (point, object, polygon set), nonzero for nothing.
    int engine_2D_point_to_3D(int x, int y, Vec3& point, Handle& object, int& polygon);
    //! The point p moved by (dx, dy) pixels on screen, kept on the horizontal plane through p (objects
    //! slide along the floor); on the plane facing the camera when the view is edge-on to the floor.
    void engine_translate_movement_on_screen_to_world(const Vec3& p, Vec3& out, int dx, int dy);
    //! The point p moved by (dx, dy) pixels on screen, kept on the plane through p that faces the camera.
    void engine_translate_movement_on_screen_to_movement_in_world(const Vec3& p, Vec3& out, int dx, int dy);

    // ---- our own calls: pictures of the frame and the clock ----------------------------------------------
    //! Writes the last rendered frame to a PNG, BMP or JPEG file; false on failure or the Null driver.
    bool save_screenshot(const std::string& path);
    //! Sets the engine's clock (milliseconds) for animation and chasing; tests drive it by hand.
    void set_time(std::uint32_t milliseconds);
    std::uint32_t time() const;
    void resize(int width, int height);
    //! Keeps the object turned so that its -y face looks at the camera of each frame, about the vertical
    //! only (name tags stay readable from wherever the camera looks).
    void object_set_face_camera(Handle object, bool face);
    //! A non-pickable object is neither picked by the mouse nor an obstacle to movement (a name tag).
    void object_set_pickable(Handle object, bool pickable);
    //! Called (on this thread) when what is drawn first changes after a frame: a placement, an object,
    //! a picture, a light, an animation started, the size. A placement set again as it was is no change.
    void set_change_listener(std::function<void()> listener);
    //! Whether the next frame would differ from the last: something changed since, a chaser is still on
    //! its way, or an animation is playing.
    bool frame_wanted() const;
    //! The picture must be drawn again though nothing changed (the window was uncovered).
    void request_frame();
    //! A frame, two pixels wide and of colour argb, drawn around the picture: the world has the keyboard.
    void set_focus_frame(bool shown, std::uint32_t argb);
    bool focus_frame() const;
    //! Number of live handles of every kind (for leak checks in tests).
    std::size_t handle_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tivaro::scene
