#pragma once
// The elements the user can click for a menu: another user, the assistant, and a container object.

#include "scene/virtual_user.h"

namespace tivaro::scene {

class TEnvironment;

//! Every other user: its menu asks for the user's identity.
class TRemoteUser : public TVirtualUser {
public:
    TRemoteUser(TEnvironment& environment, const std::string& Name, Vec3 Location, Vec3 Direction,
                Handle Model, Handle Skin, const std::string& AvatarName);
    //! Sends a Gen info request to this user.
    void ShowInfo() override;

protected:
    TEnvironment& environment_;
};

//! The assistant character (login kind "bia"): also asked about words, by chat addressed to it.
class TVirtualBia : public TVirtualUser {
public:
    TVirtualBia(TEnvironment& environment, const std::string& Name, Vec3 Location, Vec3 Direction,
                Handle Model, Handle Skin, const std::string& AvatarName);
    //! Sends a Gen info request to the assistant.
    void ShowInfo() override;
    void AskMeaning();
    void AskTranslation();
    void AskWhereToFind();

private:
    void Ask(const QString& prompt, const std::string& before, const std::string& after);
    TEnvironment& environment_;
};

//! Every object the server places: a container whose state can be shown and emptied.
class TVirtualBecker : public TVirtualObject {
public:
    TVirtualBecker(TEnvironment& environment, const std::string& Name, Vec3 Location, Vec3 Direction,
                   Handle Model);
    //! "&Esvaziar": the state becomes 0 here only; nothing is sent.
    void Empty() { State = 0; }
    //! "E&stado": a message box with the state.
    void ShowInfo() override;

private:
    TEnvironment& environment_;
};

} // namespace tivaro::scene
