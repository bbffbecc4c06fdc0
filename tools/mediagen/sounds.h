#pragma once
// Sounds of the media tree, synthesised: short waves (16-bit mono PCM) and MIDI tunes (format 0).

#include <string>
#include <vector>

namespace tivaro::mediagen {

struct Note {
    int pitch;    //!< MIDI note number; 0 is a rest
    int duration; //!< in 16ths
};

//! A chime of a few bell-like partials.
void writeChime(const std::string& path, std::vector<double> frequencies, double seconds);
//! A soft pop, the fallback wave.
void writePop(const std::string& path);
//! A low, soft knock: a falling tone under a breath of noise (a bump, a footstep).
void writeThud(const std::string& path, double hz, double seconds, double noise);
//! A short applause: filtered noise bursts.
void writeApplause(const std::string& path);
void writeMidi(const std::string& path, const std::vector<Note>& melody, int program, int tempoBpm);

} // namespace tivaro::mediagen
