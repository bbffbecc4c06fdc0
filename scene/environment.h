#pragma once
// The 3D scene: loads the world, owns the lists of avatars and objects, the model caches, the tick and the
// render pump, creates and removes elements on the kernel's orders, forwards per-element orders by index,
// turns the local user's arrow keys into motion and reports, and lets the mouse pick and drag objects.

#include "common/input_codes.h"
#include "scene/element_lists.h"
#include "scene/engine.h"
#include "scene/media_paths.h"
#include "scene/model_caches.h"
#include "scene/object_pictures.h"
#include "scene/world_services.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <string>

class QTimer;

namespace tivaro::scene {

class TRenderThread;
class TUserLocal;
class TVirtualElement;
class TVirtualObject;
class TVirtualUser;

//! What the environment is given by the layers above it; any of them may be null (a headless client).
struct EnvironmentHost {
    IKernelReports* reports = nullptr;
    IWorldSender* sender = nullptr;
    IUserDialogs* dialogs = nullptr;
    ISplash* splash = nullptr;
    //! The render pump asks for frames one after another; a headless client renders nothing and runs none.
    bool renderPump = true;
    //! At most this many frames a second (0: as many as can be drawn).
    int frameRate = 0;
};

class TEnvironment : public QObject {
    Q_OBJECT
public:
    //! Shows the loading splash, starts the 100 ms tick and the render pump, loads WorldFile with its
    //! bitmaps, and hides the splash. The engine must outlive the environment; it is closed at its end.
    TEnvironment(Engine& engine, const MediaDirs& dirs, EnvironmentHost host, const std::string& WorldFile,
                 const std::string& BitmapsPath);
    //! Destroys the avatars and objects, stops the tick and the pump (serving its last frame), shows the
    //! leaving splash and closes the engine.
    ~TEnvironment() override;

    // ---- avatars ----------------------------------------------------------------------------------------
    void AddRemoteUser(const std::string& Name, Vec3 Location, Vec3 Direction, const std::string& AvatarName,
                       const std::string& SkinName, const std::string& Kind);
    void AddLocalUser(const std::string& Name, Vec3 Location, Vec3 Direction, const std::string& AvatarName,
                      const std::string& SkinName);
    void RemoveUser(int Index);
    void ClearUsers();
    void SetUserStep(int Index, double V);
    void SetUserTurn(int Index, double V);
    void PlaceUser(int Index, Vec3 Location, Vec3 Direction);
    void MoveUserTo(int Index, Vec3 Location, Vec3 Direction);
    void UserAction(int Index, int Code);
    void SetUserState(int Index, int S);
    int IndexOfUser(const std::string& Name) const;
    //! Makes the name tags still missing, for at most budget; whether all are made. Each frame makes some
    //! (NameTagSlice): the rest follow with the next frames.
    bool MakeNameTags(std::chrono::milliseconds budget = std::chrono::milliseconds::max());
    static constexpr std::chrono::milliseconds NameTagSlice{8};
    TVirtualUser* GetUser(int Index) const;

    // ---- objects ----------------------------------------------------------------------------------------
    void AddObject(const std::string& Name, const std::string& ModelName, Vec3 Location, Vec3 Direction);
    void RemoveObject(int Index);
    void ClearObjects();
    //! Puts the picture file (from the network) on the object; false when the file is not a picture.
    bool ShowPicture(int Index, const std::filesystem::path& file);
    const ObjectPictures& Pictures() const { return *pictures_; }
    void PlaceObject(int Index, Vec3 Location, Vec3 Direction);
    void MoveObjectTo(int Index, Vec3 Location, Vec3 Direction);
    void SetObjectState(int Index, int S);
    void SetObjectStep(int, double) {}
    void SetObjectTurn(int, double) {}
    void ObjectAction(int, int) {}
    //! The object of that exact name, or none.
    TVirtualObject* FindObject(const std::string& Name) const;

    // ---- the local user ---------------------------------------------------------------------------------
    //! -1 (Up arrow), 1 (Down) or 0 (released). Nothing while there is no local user.
    void WalkLocal(int Sign);
    //! 1.0 (Left arrow), -1.0 (Right) or 0.0 (released).
    void TurnLocal(double Sign);
    //! Key::PageUp, Key::PageDown and Key::End tilt the render camera; other keys do nothing.
    void CameraKey(int key);
    void ReportLocalStep(double V);
    void ReportLocalReloc(Vec3 Location, Vec3 Direction);
    void ReportLocalPos(Vec3 Location, Vec3 Direction);
    TUserLocal* LocalUser() const { return LocalUser_; }
    int LocalIndex() const { return LocalIndex_; }

    // ---- mouse ------------------------------------------------------------------------------------------
    //! A button went down at (X, Y): whether an object is now held (and lit).
    bool SelectAt(int X, int Y);
    void DragSelected(int Shift, int X, int Y);
    //! Lets the held object go: its light goes off and its placement is reported.
    void ReleaseSelected();
    //! The element under the point, or none.
    TVirtualElement* ElementAt(int X, int Y);

    // ---- tick and frames --------------------------------------------------------------------------------
    //! One tick: every avatar moves and turns, the render camera follows, every object glides.
    void StepWorld();
    void SyncRenderCamera();
    //! Draws one frame with the current camera; a render error is shown as "Erro = N". Returns whether
    //! the next frame would differ (a chaser on its way, an animation playing).
    bool RenderFrame();
    void SetTickInterval(int Milliseconds);
    void SetStepFactor(double Factor) { StepFactor_ = Factor; }
    int TickInterval() const { return TickInterval_; }
    double StepFactor() const { return StepFactor_; }
    QTimer& TickTimer() const { return *TickTimer_; }
    //! Frames the render pump has had drawn (0 without a pump).
    long RenderedFrames() const;
    //! At most this many frames a second from now on (0: as many as can be drawn).
    void SetFrameRate(int frameRate);
    int FrameRate() const { return host_.frameRate; }
    //! Whether anybody can see the world (a minimised, hidden or covered window: no). Frames are drawn
    //! only while shown, and only when the picture may have changed; the world goes on either way.
    void SetShown(bool shown);
    //! Draws the picture again though nothing in it changed (the window was uncovered).
    void RequestFrame() { engine_.request_frame(); }

    Engine& engine() const { return engine_; }
    const MediaDirs& dirs() const { return dirs_; }
    IWorldSender* sender() const { return host_.sender; }
    IUserDialogs* dialogs() const { return host_.dialogs; }
    const TVirtualUserList& Users() const { return Users_; }
    const TVirtualObjectList& Objects() const { return Objects_; }
    Handle DefaultCamera() const { return DefaultCamera_; }
    Handle AvatarCamera() const { return AvatarCamera_; }
    Handle RenderCamera() const { return RenderCamera_; }
    Handle CurrentCamera() const { return CurrentCamera_; }
    int SelectedIndex() const { return SelectedIndex_; }
    Handle SelectedHandle() const { return SelectedHandle_; }

private:
    void onTick();

    Engine& engine_;
    MediaDirs dirs_;
    EnvironmentHost host_;
    Handle DefaultCamera_ = 0, AvatarCamera_ = 0, RenderCamera_ = 0, CurrentCamera_ = 0;
    TVirtualObjectList Objects_;
    TVirtualUserList Users_;
    int SelectedIndex_ = -1;
    Handle SelectedHandle_ = 0;
    int LastMouseX_ = 0, LastMouseY_ = 0;
    std::unique_ptr<TLoadedObjects> LoadedObjects_;
    std::unique_ptr<TLoadedAvatars> LoadedAvatars_;
    std::unique_ptr<TLoadedSkins> LoadedSkins_;
    std::unique_ptr<ObjectPictures> pictures_;
    TUserLocal* LocalUser_ = nullptr;
    int LocalIndex_ = -1;
    int TickInterval_ = 100;
    double StepFactor_ = 0.1;
    QTimer* TickTimer_;
    std::unique_ptr<TRenderThread> RenderThread_;
};

} // namespace tivaro::scene
