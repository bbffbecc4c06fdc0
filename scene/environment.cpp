/*
 * Runs the 3D scene around an Engine. The constructor starts a QTimer tick and, if asked, a render
 * pump, then loads the world and the model caches; the destructor takes these down and closes the
 * engine last. Avatars and objects live in two index-addressed lists, and most public methods
 * forward to the element at an index. On each tick StepWorld moves every avatar and object by
 * StepFactor_, while RenderFrame makes some name tags, keeps the render camera on the avatar
 * camera and draws from CurrentCamera_. LocalUser_/LocalIndex_ and SelectedIndex_/SelectedHandle_
 * point into the lists and are reset or shifted when elements are removed.
 */
#include "scene/environment.h"

#include "scene/log.h"
#include "scene/render_pump.h"
#include "scene/special_entities.h"
#include "scene/user_local.h"

#include <QTimer>
#include <cmath>

// With QtInfoMsg, debug messages in this category are off unless logging rules turn them on.
Q_LOGGING_CATEGORY(lcScene, "tivaro.scene", QtInfoMsg)

namespace tivaro::scene {

TEnvironment::TEnvironment(Engine& engine, const MediaDirs& dirs, EnvironmentHost host,
                           const std::string& WorldFile, const std::string& BitmapsPath)
    : engine_(engine)
    , dirs_(dirs)
    , host_(host) {
    if (host_.splash) host_.splash->ShowSplash(true);
    TickInterval_ = 100;
    // The 100 ms tick in seconds, 0.1, is the factor each Move receives per tick.
    StepFactor_ = 100.0 / 1000.0;
    TickTimer_ = new QTimer(this);
    TickTimer_->setInterval(TickInterval_);
    connect(TickTimer_, &QTimer::timeout, this, &TEnvironment::onTick);
    TickTimer_->start();
    if (host_.renderPump) {
        RenderThread_ = std::make_unique<TRenderThread>(*this, host_.frameRate);
        engine_.set_change_listener([this] { RenderThread_->Wake(); }); // a still world draws nothing
    }
    engine_.engine_load_world(WorldFile, ".", BitmapsPath, 0);
    // Until a local user arrives, frames are drawn from the world's default camera.
    DefaultCamera_ = engine_.camera_get_default_camera();
    CurrentCamera_ = DefaultCamera_;
    LoadedObjects_ = std::make_unique<TLoadedObjects>(engine_, dirs_.avatar);
    LoadedAvatars_ = std::make_unique<TLoadedAvatars>(engine_, dirs_.avatar);
    LoadedSkins_ = std::make_unique<TLoadedSkins>(engine_, dirs_.avatar);
    pictures_ = std::make_unique<ObjectPictures>(engine_);
    engine_.group_remove_light(0);
    if (host_.splash) host_.splash->HideSplash();
}

TEnvironment::~TEnvironment() {
    // Removing from the end goes through RemoveUser, so LocalUser_ is cleared before the local
    // avatar is destroyed and no remaining index has to shift.
    while (Users_.Count() > 0)
        RemoveUser(Users_.Count() - 1);
    ClearObjects();
    // The timer goes first, so no tick steps the world while it is being taken down.
    delete TickTimer_;
    TickTimer_ = nullptr;
    if (RenderThread_) RenderThread_->Terminate(); // its last frame is drawn while the engine is still open
    // The listener wakes RenderThread_, so it is dropped after Terminate and before the thread
    // object is destroyed.
    engine_.set_change_listener({});
    RenderThread_.reset();
    LoadedObjects_.reset();
    if (host_.splash) host_.splash->ShowSplash(false);
    // The engine is closed only after every element, cache and the pump that used it are gone.
    engine_.engine_close();
    if (host_.splash) host_.splash->HideSplash();
}

// ---- avatars ---------------------------------------------------------------------------------------------

void TEnvironment::AddRemoteUser(const std::string& Name, Vec3 Location, Vec3 Direction,
                                 const std::string& AvatarName, const std::string& SkinName,
                                 const std::string& Kind) {
    const Handle model = LoadedAvatars_->Get(AvatarName);
    const Handle skin = LoadedSkins_->Get(SkinName);
    std::unique_ptr<TVirtualUser> user;
    // Only the exact kind "bia" makes a TVirtualBia; any other kind, empty included, makes a
    // TRemoteUser.
    if (Kind == "bia")
        user = std::make_unique<TVirtualBia>(*this, Name, Location, Direction, model, skin, AvatarName);
    else
        user = std::make_unique<TRemoteUser>(*this, Name, Location, Direction, model, skin, AvatarName);
    Users_.Add(std::move(user));
}

void TEnvironment::AddLocalUser(const std::string& Name, Vec3 Location, Vec3 Direction,
                                const std::string& AvatarName, const std::string& SkinName) {
    const Handle model = LoadedAvatars_->Get(AvatarName);
    const Handle skin = LoadedSkins_->Get(SkinName);
    auto local = std::make_unique<TUserLocal>(*this, Name, Location, Direction, model, skin, AvatarName,
                                              AvatarCamera_, RenderCamera_);
    // The raw pointer is taken before the move, which leaves local empty.
    LocalUser_ = local.get();
    LocalIndex_ = Users_.Add(std::move(local));
    // From now on frames use the render camera, which SyncRenderCamera keeps at the avatar
    // camera's location.
    CurrentCamera_ = RenderCamera_;
}

bool TEnvironment::MakeNameTags(std::chrono::milliseconds budget) {
    // Arrivals are cheap; drawing, writing and uploading a tag is not, and a crowd (or a hostile server)
    // may announce thousands at once. The tags are made as the world is drawn, a slice a frame: a client
    // that draws nothing (hidden, or without a window) makes none.
    const auto until = budget == std::chrono::milliseconds::max()
                           ? std::chrono::steady_clock::time_point::max()
                           : std::chrono::steady_clock::now() + budget;
    for (int i = 0; i < Users_.Count(); ++i) {
        TVirtualUser* user = Users_.Get(i);
        if (user->NameTagMade()) continue;
        // The deadline is checked before each tag, so one slow tag can overrun it; with an 8 ms
        // slice and 3 ms tags, tags start at 0, 3 and 6 ms and the check at 9 ms returns false
        // with the rest left for later frames.
        if (std::chrono::steady_clock::now() >= until) return false;
        user->MakeNameTag();
    }
    return true;
}

void TEnvironment::RemoveUser(int Index) {
    if (Users_.Get(Index) == LocalUser_) {
        // The local operations must not reach a destroyed avatar.
        LocalUser_ = nullptr;
        LocalIndex_ = -1;
        CurrentCamera_ = DefaultCamera_;
    }
    Users_.Delete(Index);
    // Users after the removed one shift down; a local user at index 5 becomes 4 when index 2 goes,
    // and stays -1 if it was the one removed.
    if (Index < LocalIndex_) --LocalIndex_;
}

void TEnvironment::ClearUsers() {
    // start() after the clear makes the next tick come a full interval later.
    TickTimer_->stop();
    LocalUser_ = nullptr;
    Users_.Clear();
    LocalIndex_ = -1;
    TickTimer_->start();
    CurrentCamera_ = DefaultCamera_;
    // Zeroing both handles makes SyncRenderCamera do nothing until a local user sets them again.
    engine_.camera_delete(AvatarCamera_);
    engine_.camera_delete(RenderCamera_);
    AvatarCamera_ = RenderCamera_ = 0;
}

// These forwarders hand Index to the user list unchecked; it must come from the list, such as
// LocalIndex_ or IndexOfUser.
void TEnvironment::SetUserStep(int Index, double V) {
    Users_.Get(Index)->SetStep(V);
}
void TEnvironment::SetUserTurn(int Index, double V) {
    Users_.Get(Index)->SetTurn(V);
}
void TEnvironment::PlaceUser(int Index, Vec3 Location, Vec3 Direction) {
    Users_.Get(Index)->SetPlacement(Location, Direction);
}
void TEnvironment::MoveUserTo(int Index, Vec3 Location, Vec3 Direction) {
    Users_.Get(Index)->MoveTo(Location, Direction);
}
void TEnvironment::UserAction(int Index, int Code) {
    Users_.Get(Index)->DoAction(Code);
}
void TEnvironment::SetUserState(int Index, int S) {
    Users_.Get(Index)->SetState(S);
}
int TEnvironment::IndexOfUser(const std::string& Name) const {
    return Users_.IndexOfName(Name);
}
TVirtualUser* TEnvironment::GetUser(int Index) const {
    return Users_.Get(Index);
}

// ---- objects ---------------------------------------------------------------------------------------------

void TEnvironment::AddObject(const std::string& Name, const std::string& ModelName, Vec3 Location,
                             Vec3 Direction) {
    Handle model = LoadedObjects_->Get(ModelName);
    // A zero handle means the model is not cached yet; once Add loads it, the handle is looked up
    // by name.
    if (model == 0) {
        LoadedObjects_->Add(ModelName);
        model = engine_.object_get_object_using_name(ModelName);
    }
    Objects_.Add(std::make_unique<TVirtualBecker>(*this, Name, Location, Direction, model));
}

void TEnvironment::RemoveObject(int Index) {
    // The picture is forgotten while the object and its handle still exist.
    pictures_->Forget(Objects_.Get(Index)->GetHandle());
    if (Objects_.Get(Index)->GetHandle() == SelectedHandle_)
        SelectedHandle_ = 0, SelectedIndex_ = -1; // let go
    Objects_.Delete(Index);
}

void TEnvironment::ClearObjects() {
    if (pictures_) pictures_->Clear();
    Objects_.Clear();
    SelectedHandle_ = 0;
    SelectedIndex_ = -1;
}

bool TEnvironment::ShowPicture(int Index, const std::filesystem::path& file) {
    return pictures_->Show(Objects_.Get(Index)->GetHandle(), file);
}

void TEnvironment::PlaceObject(int Index, Vec3 Location, Vec3 Direction) {
    Objects_.Get(Index)->SetPlacement(Location, Direction);
}
void TEnvironment::MoveObjectTo(int Index, Vec3 Location, Vec3 Direction) {
    Objects_.Get(Index)->MoveTo(Location, Direction);
}
void TEnvironment::SetObjectState(int Index, int S) {
    Objects_.Get(Index)->SetState(S);
}

TVirtualObject* TEnvironment::FindObject(const std::string& Name) const {
    const int i = Objects_.IndexOfName(Name);
    // A negative index from IndexOfName becomes null.
    return i < 0 ? nullptr : Objects_.Get(i);
}

// ---- the local user --------------------------------------------------------------------------------------

void TEnvironment::WalkLocal(int Sign) {
    if (!LocalUser_) return;
    // Up arrow (-1) gives a step of -200, Down (1) gives 200, release gives 0.
    const double V = Sign * 200.0;
    SetUserStep(LocalIndex_, V);
    ReportLocalStep(V);
    // On release the final placement is reported as well as the stop.
    if (Sign == 0) ReportLocalPos(LocalUser_->GetLocation(), LocalUser_->GetDirection());
}

void TEnvironment::TurnLocal(double Sign) {
    if (!LocalUser_) return;
    // Left (1.0) gives a turn of 6.0, Right gives -6.0.
    const double V = Sign * 6.0;
    SetUserTurn(LocalIndex_, V);
    if (host_.reports) host_.reports->ReportTurn(LocalIndex_, V);
    if (Sign == 0.0) ReportLocalPos(LocalUser_->GetLocation(), LocalUser_->GetDirection());
}

void TEnvironment::CameraKey(int key) {
    if (!LocalUser_) return;
    const Vec3 c = engine_.camera_get_direction(CurrentCamera_);
    const Vec3 a = engine_.object_get_direction(LocalUser_->GetHandle());
    const double angle = angleBetween(c, a);
    if (!std::isfinite(angle)) return; // the camera keeps its direction
    // Below an angle of 30 PageUp turns the camera 5 and PageDown -5; at 30 or more each turns 10
    // the opposite way. End sets the camera to the avatar's direction.
    if (key == Key::PageUp)
        engine_.camera_rotate_y(CurrentCamera_, angle < 30 ? 5.0 : -10.0, Space::Camera);
    else if (key == Key::PageDown)
        engine_.camera_rotate_y(CurrentCamera_, angle < 30 ? -5.0 : 10.0, Space::Camera);
    else if (key == Key::End)
        engine_.camera_set_direction(CurrentCamera_, a.x, a.y, a.z);
}

void TEnvironment::ReportLocalStep(double V) {
    if (host_.reports) host_.reports->ReportMove(LocalIndex_, V);
}

void TEnvironment::ReportLocalReloc(Vec3 Location, Vec3 Direction) {
    // 'U' marks a user relocation; ReleaseSelected sends 'O' for objects.
    if (host_.reports) host_.reports->ReportReloc('U', LocalIndex_, Location, Direction);
}

void TEnvironment::ReportLocalPos(Vec3 Location, Vec3 Direction) {
    if (host_.reports) host_.reports->ReportPos(LocalIndex_, Location, Direction);
}

// ---- mouse -----------------------------------------------------------------------------------------------

bool TEnvironment::SelectAt(int X, int Y) {
    Vec3 point;
    Handle hit = 0;
    int polygon = 0;
    // A non-zero result means nothing lies under the point.
    if (engine_.engine_2D_point_to_3D(X, Y, point, hit, polygon) != 0) {
        SelectedHandle_ = 0;
        return false;
    }
    SelectedIndex_ = Objects_.IndexOfHandle(hit);
    if (SelectedIndex_ < 0) {
        SelectedHandle_ = 0; // the world itself, or an avatar: nothing to hold
        return false;
    }
    SelectedHandle_ = hit;
    // The press position is the start from which DragSelected measures mouse movement.
    LastMouseX_ = X;
    LastMouseY_ = Y;
    // The held object stays lit until ReleaseSelected removes the light.
    engine_.object_set_light(hit, 0, 0, 150);
    return true;
}

void TEnvironment::DragSelected(int Shift, int X, int Y) {
    if (SelectedIndex_ < 0 || SelectedHandle_ == 0) return;
    TVirtualObject* object = Objects_.Get(SelectedIndex_);
    Vec3 p, q;
    Handle hit = 0;
    int polygon = 0;
    if (Shift & LeftButton) {
        // A failed pick leaves LastMouseX_/Y_ as they were, so the next event gets the whole
        // movement since the last success.
        if (engine_.engine_2D_point_to_3D(LastMouseX_, LastMouseY_, p, hit, polygon) != 0) return;
        // The screen delta, e.g. (100,100) to (110,95) giving (10,-5), moves the picked point p to
        // q, and the object moves by q minus p.
        engine_.engine_translate_movement_on_screen_to_world(p, q, X - LastMouseX_, Y - LastMouseY_);
        engine_.object_move(SelectedHandle_, Space::World, q.x - p.x, q.y - p.y, q.z - p.z);
        object->SetLocation(q);
        // With both buttons down, this update leaves the right-button branch a vertical delta of
        // zero.
        LastMouseX_ = X;
        LastMouseY_ = Y;
    }
    if (Shift & RightButton) {
        if (engine_.engine_2D_point_to_3D(LastMouseX_, LastMouseY_, p, hit, polygon) != 0) return;
        // Only the vertical movement counts here.
        engine_.engine_translate_movement_on_screen_to_movement_in_world(p, q, 0, Y - LastMouseY_);
        engine_.object_move(SelectedHandle_, Space::Camera, p.z - q.z, 0, 0);
        // The location is read back from the engine because the camera-space move does not put the
        // object at q.
        object->SetLocation(engine_.object_get_location(SelectedHandle_));
        LastMouseX_ = X;
        LastMouseY_ = Y;
    }
}

void TEnvironment::ReleaseSelected() {
    // The light is removed before any check, even when nothing is held.
    engine_.object_remove_light(SelectedHandle_);
    // The index is bounds-checked because objects may have been removed since the pick.
    if (SelectedIndex_ < 0 || SelectedIndex_ >= Objects_.Count() || SelectedHandle_ == 0) return;
    TVirtualObject* object = Objects_.Get(SelectedIndex_);
    if (host_.reports)
        host_.reports->ReportReloc('O', SelectedIndex_, object->GetLocation(), object->GetDirection());
}

TVirtualElement* TEnvironment::ElementAt(int X, int Y) {
    Vec3 point;
    Handle hit = 0;
    int polygon = 0;
    if (engine_.engine_2D_point_to_3D(X, Y, point, hit, polygon) != 0) return nullptr;
    // Objects are searched first, so an object wins when its handle matches.
    SelectedIndex_ = Objects_.IndexOfHandle(hit);
    if (SelectedIndex_ >= 0) return Objects_.Get(SelectedIndex_);
    for (int i = 0; i < Users_.Count(); ++i) {
        if (Users_.Get(i)->GetHandle() == hit) {
            // When an avatar is hit, SelectedIndex_ holds its index in the user list, not the
            // object list.
            SelectedIndex_ = i;
            return Users_.Get(i);
        }
    }
    return nullptr;
}

// ---- tick and frames -------------------------------------------------------------------------------------

void TEnvironment::onTick() {
    StepWorld();
}

void TEnvironment::StepWorld() {
    const int users = Users_.Count();
    // The count is taken before the loop and the list is checked each pass, so users added during
    // a Move wait for the next tick and removals shorten the loop.
    for (int i = 0; i < users && i < Users_.Count(); ++i) {
        TVirtualUser* user = Users_.Get(i);
        user->Move(StepFactor_);
        user->Turn();
        // The render camera follows after each user moves, but only once both cameras exist.
        SyncRenderCamera();
    }
    for (int i = 0; i < Objects_.Count(); ++i)
        Objects_.Get(i)->Move(StepFactor_);
}

void TEnvironment::SyncRenderCamera() {
    if (AvatarCamera_ == 0 || RenderCamera_ == 0) return; // no local user yet
    const Vec3 at = engine_.camera_get_location(AvatarCamera_);
    engine_.camera_set_location(RenderCamera_, at.x, at.y, at.z);
    const Vec3 a = engine_.camera_get_direction(AvatarCamera_),
               r = engine_.camera_get_direction(RenderCamera_);
    // The render camera takes the avatar camera's x and y direction and keeps its own z.
    engine_.camera_set_direction(RenderCamera_, a.x, a.y, r.z);
}

bool TEnvironment::RenderFrame() {
    // A non-zero result means no world is loaded, so no frame is drawn.
    if (engine_.engine_is_engine_empty() != 0) return false;
    const bool tagsMade = MakeNameTags(NameTagSlice);
    SyncRenderCamera(); // every frame too, so that the chasing camera's smoothness shows
    if (const int error = engine_.engine_render(nullptr, CurrentCamera_); error != 0) {
        if (host_.dialogs) host_.dialogs->ShowMessage(QStringLiteral("Erro = %1").arg(error));
        return false;
    }
    // Unmade name tags also ask for another frame, so they keep being made with the following
    // frames.
    return engine_.frame_wanted() || !tagsMade;
}

long TEnvironment::RenderedFrames() const {
    return RenderThread_ ? RenderThread_->frames() : 0;
}

void TEnvironment::SetFrameRate(int frameRate) {
    host_.frameRate = frameRate;
    if (RenderThread_) RenderThread_->SetFrameRate(frameRate);
}

void TEnvironment::SetShown(bool shown) {
    if (RenderThread_) RenderThread_->SetShown(shown);
}

void TEnvironment::SetTickInterval(int Milliseconds) {
    TickInterval_ = Milliseconds;
    // StepFactor_ stays as it is; it is set separately with SetStepFactor.
    TickTimer_->setInterval(Milliseconds);
}

} // namespace tivaro::scene
