#pragma once
// Wave and MIDI playback for the sounds the server asks for. Without an audio device it stays silent.

#include <filesystem>
#include <map>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tivaro::world {

class SoundPlayer {
public:
    //! soundDir holds "Wav" and "Mid", each with a fallback file "Coringa".
    explicit SoundPlayer(std::filesystem::path soundDir);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    //! Starts a wave (a new one cuts the one playing) and returns at once. A name that is not a plain file
    //! name inside "Wav", or a missing file, plays "Wav/Coringa".
    void PlayWave(const std::string& Name);
    //! Plays a MIDI tune once, in the same way ("Mid", "Mid/Coringa").
    void PlayMidi(const std::string& Name);
    //! Plays one of the client's own signals (a file in "Sinais", with the waves' loudness) beside what
    //! the world plays, never cutting it; a missing one is silence. angle: where it is heard from, in
    //! degrees clockwise from ahead (90: the right); distance: 0 (here) to 255 (far).
    void PlayCue(const std::string& name, int angle = 0, int distance = 0);
    struct Placed {
        int angle = 0, distance = 0;
        bool operator==(const Placed&) const = default;
    };
    //! Where the last signal was placed.
    Placed lastCuePlace() const { return lastCuePlace_; }

    //! The loudness of the waves and of the tunes, 0 (silent: nothing is even loaded) to 100, as the user
    //! chose in the preferences; applied to the mixer at once.
    void SetVolumes(int wavePercent, int musicPercent);

    //! The file last chosen for each kind (empty before any); what was heard depends on the device.
    const std::filesystem::path& lastWave() const { return lastWave_; }
    const std::filesystem::path& lastMidi() const { return lastMidi_; }
    const std::filesystem::path& lastCue() const { return lastCue_; }
    bool audible() const { return open_; }

private:
    std::filesystem::path choose(const char* folder, const std::string& name) const;
    bool ensureOpen();
    void applyVolumes();

    std::filesystem::path soundDir_;
    std::filesystem::path lastWave_, lastMidi_, lastCue_;
    Placed lastCuePlace_;
    bool triedOpen_ = false;
    bool open_ = false;
    int waveVolume_ = 100, musicVolume_ = 100; // percent
    Mix_Chunk* wave_ = nullptr;
    Mix_Music* music_ = nullptr;
    std::map<std::filesystem::path, Mix_Chunk*> cues_; // loaded once each: a few short signals
};

} // namespace tivaro::world
