#pragma once
// The avatar of the person at this computer: it moves under the keyboard, keeps to the floor, stops at
// walls, carries the cameras the scene is seen through, and reports every start, stop, block and placement.

#include "scene/virtual_user.h"

#include <optional>

namespace tivaro::scene {

class TEnvironment;

class TUserLocal : public TVirtualUser {
public:
    enum class View { FirstPerson, ThirdPersonNear, ThirdPersonFar };

    //! Creates the avatar, its camera target "peso" and the cameras "CameraAvatar" and "CameraRender" (their
    //! handles go into the two places given), and starts in first person, standing.
    TUserLocal(TEnvironment& environment, const std::string& Name, Vec3 Location, Vec3 Direction,
               Handle Model, Handle Skin, const std::string& AvatarName, Handle& AvatarCamera,
               Handle& RenderCamera);

    void ShowInfo() override {}
    void ViewFirstPerson();
    void ViewThirdPersonNear();
    void ViewThirdPersonFar();
    View CurrentView() const { return View_; }
    //! The own skin (true) or the see-through one (false) on the body.
    void SetBodyVisible(bool Visible);
    //! Pulls the camera in front of whatever stands between the avatar and the camera's target.
    void AdjustCamera();

    //! Snaps to the floor below (the given z is not used) and reports the placement with Pos.
    void SetPlacement(Vec3 Location, Vec3 Direction) override;
    void MoveTo(Vec3 Location, Vec3 Direction) override { SetPlacement(Location, Direction); }
    //! One tick of walking, with the collision probes: Factor scales the look-ahead.
    void Move(double Factor) override;
    void Turn() override;

    double GroundLevel() const { return TVirtualElement::GroundLevel; }
    Handle CameraTarget() const { return CameraTarget_; }
    Handle InvisibleSkin() const { return InvisibleSkin_; }

private:
    void SetupCameras();
    void SetView(View view, bool visible, double behind);
    //! The floor under (x, y) seen from `from` downward, if any.
    bool FloorBelow(double x, double y, double fromZ, double& floorZ);
    //! Whether nothing stands within a step of `step` from Location (negative: forward).
    bool PathAhead(double step);
    //! The floor the body can stand on at `at`, coming from a centre at oldZ.
    std::optional<double> Landing(Vec3 at, double oldZ, double height);
    double H() const; //!< the body's height as drawn now

    TEnvironment& environment_;
    Handle& AvatarCamera_;
    Handle& RenderCamera_;
    Handle InvisibleSkin_ = 0;
    Handle CameraTarget_ = 0;
    View View_ = View::FirstPerson;
};

} // namespace tivaro::scene
