#pragma once
// What the server can place in the world and the user can point at: a body with a mirror of its
// placement, a per-tick step and turn, a state, and a context menu.

#include "scene/body.h"
#include "scene/engine.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tivaro::scene {

//! One line of an element's context menu: the scene says what the menu holds, ui/ shows it.
struct MenuItem {
    enum class Kind { Title, Separator, Command };
    Kind kind = Kind::Title;
    QString caption;               //!< "-" for a separator
    QString name;                  //!< "n0", "n1"... in order of addition, separators included
    std::function<void()> onClick; //!< commands only
};

class TVirtualElement {
public:
    //! Takes the body, and puts its engine object at Location facing Direction.
    TVirtualElement(Engine& engine, Vec3 Location, Vec3 Direction, std::unique_ptr<TBody> Body);
    //! Destroys the body (and its engine object), then the menu items.
    virtual ~TVirtualElement();
    TVirtualElement(const TVirtualElement&) = delete;
    TVirtualElement& operator=(const TVirtualElement&) = delete;

    virtual void SetStep(double Value) { Step = Value; }
    virtual void SetTurn(double Value) { TurnAngle = Value; }
    virtual void SetPlacement(Vec3 Location, Vec3 Direction);
    virtual void MoveTo(Vec3 Location, Vec3 Direction) { TVirtualElement::SetPlacement(Location, Direction); }
    virtual void ShowInfo() = 0;

    Vec3 GetLocation() const { return Location; }
    Vec3 GetDirection() const { return Direction; }
    void SetLocation(Vec3 Value);
    void ApplyPlacement();
    Handle GetHandle() const { return Body->GetHandle(); }
    int GetState() const { return State; }
    void SetState(int Value) { State = Value; }
    double GetStep() const { return Step; }
    double GetTurn() const { return TurnAngle; }
    const TBody& GetBody() const { return *Body; }

    //! Menu items are named "n0", "n1"... in order of addition, separators included.
    void AddMenuTitle(const QString& Caption);
    void AddMenuSeparator();
    void AddMenuCommand(const QString& Caption, std::function<void()> OnClick);
    const std::vector<MenuItem>& MenuItems() const { return MenuItems_; }
    //! Expires when the element is destroyed: a menu shown for it runs none of its commands after that.
    std::weak_ptr<const void> Lifetime() const { return lifetime_; }

protected:
    void addMenuItem(MenuItem::Kind kind, const QString& Caption, std::function<void()> OnClick = {});

    Engine& engine_;
    std::unique_ptr<TBody> Body;
    double Step = 0;
    double TurnAngle = 0;
    Vec3 Location;
    Vec3 Direction;
    int State = 0;
    double GroundLevel = 0;
    std::vector<MenuItem> MenuItems_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

//! An object the server placed: it glides to where it is sent, one unit per tick.
class TVirtualObject : public TVirtualElement {
public:
    //! Copies Model; the object stands on the plane z = 0 (its centre at half its height), whatever z says.
    TVirtualObject(Engine& engine, const std::string& Name, Vec3 Location, Vec3 Direction, Handle Model);

    const std::string& GetName() const { return Name; }
    void SetPlacement(Vec3 Location, Vec3 Direction) override;
    //! Glides to Location; Direction is not used.
    void MoveTo(Vec3 Location, Vec3 Direction) override;
    //! One tick of gliding: one unit toward Target, or onto it when it is no more than one unit away.
    virtual void Move(double Factor);
    Vec3 GetTarget() const { return Target; }

protected:
    std::string Name;
    TWorldCopy* CopyBody; // the body, seen as what it is
    Vec3 Target;          // the origin until first placed: a new object glides there
};

} // namespace tivaro::scene
