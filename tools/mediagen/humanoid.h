#pragma once
// A humanoid MD2 model built from boxes and posed by a small skeleton, with the nine sequences the
// avatars play: walk, stand, kiss, wave, dance, greet, sad, happy, angry. Native height about 196 units,
// origin at the body's centre, facing -x, z up.

#include <QColor>
#include <QImage>
#include <string>

namespace tivaro::mediagen {

struct Look {
    QColor skin, hair, shirt, pants, shoes, accent;
    bool longHair = false;
    bool hat = false;
    bool beard = false;
    bool robe = false;   //!< the shirt colour runs down the legs
    bool jester = false; //!< diamonds and bells
    double bulk = 1.0;   //!< width of the torso and limbs
};

//! The skin texture (256 x 256) laid out for the model's texture coordinates.
QImage paintSkin(const Look& look);
//! A small portrait for the identity form.
QImage paintPortrait(const Look& look, int size);
//! Writes the MD2 model; returns the number of frames.
int writeHumanoidMd2(const std::string& path, const Look& look);

//! The sequences in the model, in the order of the avatar definition file, with their frame counts.
struct SequenceInfo {
    const char* name;
    int frames;
    double fps;
};
extern const SequenceInfo Sequences[9];

} // namespace tivaro::mediagen
