#pragma once
// The engine side of a world element: one engine object, owned, with its measures.

#include "scene/engine.h"

#include <string>

namespace tivaro::scene {

class TBody {
public:
    virtual ~TBody();
    TBody(const TBody&) = delete;
    TBody& operator=(const TBody&) = delete;

    Handle GetHandle() const { return Handle_; }
    //! Bounding-box extent along z, truncated toward zero.
    double Height() const { return Height_; }
    //! Bounding-box extent along x, truncated toward zero.
    double Width() const { return Width_; }

protected:
    explicit TBody(Engine& engine)
        : engine_(engine) {}
    void measure();

    Engine& engine_;
    Handle Handle_ = 0;
    double Height_ = 0;
    double Width_ = 0;
};

//! An animated MD2 model.
class TMD2 : public TBody {
public:
    //! Scales along x, y, z and measures again.
    void SetScale(double x, double y, double z);
    //! Starts the sequence held in *name unless that very buffer is the one last applied: a repeated
    //! selection never restarts its sequence, while two buffers of equal text still switch.
    void SetSequence(const std::string* name);
    const std::string* CurrentSequence() const { return CurrentSequence_; }
    Handle Skin() const { return Skin_; }
    Handle Animation() const { return Animation_; }

protected:
    using TBody::TBody;
    const std::string* CurrentSequence_ = nullptr;
    Handle Skin_ = 0;
    Handle Animation_ = 0;
};

//! Every TMD2 is made through this: a copy of a copy of the cached model, skinned.
class TMD2Duplicate : public TMD2 {
public:
    TMD2Duplicate(Engine& engine, Handle Skin, Handle Model);
};

//! A copy of an object the world file holds.
class TWorldCopy : public TBody {
public:
    TWorldCopy(Engine& engine, Handle Template);
};

} // namespace tivaro::scene
