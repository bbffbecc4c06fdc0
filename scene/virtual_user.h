#pragma once
// The 3D figure of one user: its own copy of an animated model, skinned, scaled and animated as its
// definition file says, with a name tag over its head.

#include "scene/media_paths.h"
#include "scene/virtual_element.h"

#include <array>
#include <string>

namespace tivaro::scene {

//! The nine sequences of an avatar, in the order of its definition file.
enum class Sequence { Walk, Stand, Kiss, Wave, Dance, Greet, Sad, Happy, Angry };
inline constexpr std::array<const char*, 9> SequenceKeys = {"walk",  "stand", "kiss",  "wave", "dance",
                                                            "greet", "sad",   "happy", "angry"};

class TVirtualUser : public TVirtualElement {
public:
    //! Model and Skin are the cached, shared resources for AvatarName; the avatar never deletes them.
    TVirtualUser(Engine& engine, const MediaDirs& dirs, const std::string& Name, Vec3 Location,
                 Vec3 Direction, Handle Model, Handle Skin, const std::string& AvatarName);
    ~TVirtualUser() override;

    const std::string& GetName() const { return Name; }
    //! Applies an action code (0..13; others change nothing) and records it in LastAction.
    void DoAction(int Code);
    int LastAction() const { return LastAction_; }

    void SetStep(double Value) override;
    void SetTurn(double Value) override;
    //! One tick of walking: Step along the own x axis.
    virtual void Move(double Factor);
    //! One tick of turning: TurnAngle degrees about the own z axis.
    virtual void Turn();

    //! The tag over the avatar: 0 until MakeNameTag (the environment makes tags a few at a time, so that a
    //! crowd arriving at once does not hold the window).
    Handle NameTag() const { return NameTag_; }
    bool NameTagMade() const { return nameTagMade_; }
    //! Once: a tag that cannot be made (no plate in the world) is not tried again.
    void MakeNameTag();
    const std::string& SequenceName(Sequence s) const { return Sequences[static_cast<std::size_t>(s)]; }
    const TMD2& MD2Body() const { return *MD2Body_; }

    //! The name-tag file of a nickname: a plain name inside the tag folder, whatever the nickname holds.
    static std::string NameTagFileName(const std::string& name);

protected:
    void Select(Sequence s) { MD2Body_->SetSequence(&Sequences[static_cast<std::size_t>(s)]); }
    //! Draws the tag picture and saves it; returns its path (empty when it could not be saved).
    std::filesystem::path MakeNameTagBitmap(const std::string& name) const;
    Handle CreateNameTag(const std::string& name);
    void AttachNameTag(Handle tag);
    //! Scales by the factors when every checked one stays strictly between 2.0 and 4.5.
    void Rescale(double fx, double fy, double fz, bool checkAll);

    MediaDirs dirs_;
    std::string Name;
    TMD2* MD2Body_; // the body, seen as what it is
    std::array<std::string, 9> Sequences;
    Handle NameTag_ = 0;
    bool nameTagMade_ = false;
    Handle NameTagBitmap_ = 0;          // owned: unloaded with the avatar
    std::filesystem::path NameTagFile_; // deleted with the avatar
    int LastAction_ = 0;
};

} // namespace tivaro::scene
