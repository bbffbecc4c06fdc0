/*
 * Plays the server's waves, MIDI tunes and the client's positioned signals through SDL_mixer. The
 * mixer is opened lazily, on the first play that needs sound. That attempt is made once: a failure
 * is never retried, so later plays stay silent. Each play records the file it chose before
 * checking the volume or the device, so lastWave, lastMidi, lastCue and lastCuePlace show the
 * choice even when nothing is heard. Channel 0 is reserved for world waves and the other channels
 * form the signals' group. Tunes use the separate music stream. Chunks are owned here and freed in
 * the destructor.
 */
#include "world/sound_player.h"

#include "scene/media_paths.h"
#include "world/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cstdlib>

namespace tivaro::world {

namespace {
constexpr int WaveChannel = 0; // one channel: a new wave cuts the one playing
constexpr int Channels = 4;    // the wave's, and the signals' (which may sound together)
constexpr int CueGroup = 1;    // the signals' channels: all but the wave's
constexpr const char* SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
} // namespace

SoundPlayer::SoundPlayer(std::filesystem::path soundDir)
    : soundDir_(std::move(soundDir)) {}

SoundPlayer::~SoundPlayer() {
    // Nothing was opened, so nothing is halted or freed. Any chunks still cached stay as they are.
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (wave_) Mix_FreeChunk(wave_);
    for (const auto& [file, cue] : cues_)
        if (cue) Mix_FreeChunk(cue);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundPlayer::ensureOpen() {
    // A failed open is not retried, so the player stays silent for its whole life.
    if (triedOpen_) return open_;
    triedOpen_ = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // SIGINT and SIGTERM must still end the program
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // The bundled sound font is used only when the user has not set SDL_SOUNDFONTS and the file
    // exists.
    if (std::getenv("SDL_SOUNDFONTS") == nullptr && std::filesystem::exists(SoundFont))
        Mix_SetSoundFonts(SoundFont);
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO); // no device: silence, never an error
        return false;
    }
    Mix_AllocateChannels(Channels);
    Mix_ReserveChannels(1); // the world's wave channel is never taken for a signal
    // With 4 channels this puts channels 1 to 3 into group 1, leaving channel 0 alone.
    Mix_GroupChannels(WaveChannel + 1, Channels - 1, CueGroup);
    open_ = true;
    applyVolumes();
    return true;
}

void SoundPlayer::SetVolumes(int wavePercent, int musicPercent) {
    waveVolume_ = std::clamp(wavePercent, 0, 100);
    musicVolume_ = std::clamp(musicPercent, 0, 100);
    if (open_) applyVolumes();
}

void SoundPlayer::applyVolumes() {
    // Channel -1 means all channels, so signals share the waves' loudness. For example, 50% gives
    // 128 × 50 / 100 = 64.
    Mix_Volume(-1, MIX_MAX_VOLUME * waveVolume_ / 100);
    Mix_VolumeMusic(MIX_MAX_VOLUME * musicVolume_ / 100);
    // Halting all channels at zero volume also silences signals that are playing.
    if (waveVolume_ == 0) Mix_HaltChannel(-1);
    if (musicVolume_ == 0) Mix_HaltMusic();
}

std::filesystem::path SoundPlayer::choose(const char* folder, const std::string& name) const {
    const std::filesystem::path dir = resolveCaseInsensitive(soundDir_, folder);
    // A name that is not plain skips the lookup and goes straight to the fallback. The log records
    // only its length and the folder.
    if (isPlainFileName(name)) {
        const std::filesystem::path file = resolveCaseInsensitive(dir, name);
        if (isRegularFile(file)) return file;
    }
    logRefusal(lcWorld(), "sound",
               QStringLiteral("sound of %1 bytes not found in %2 or not a plain file name: \"Coringa\" plays")
                   .arg(name.size())
                   .arg(QLatin1String(folder)));
    // The fallback's existence is not checked here. If it is missing, the load fails and nothing
    // plays.
    return resolveCaseInsensitive(dir, "Coringa");
}

void SoundPlayer::PlayWave(const std::string& Name) {
    lastWave_ = choose("Wav", Name);
    if (waveVolume_ == 0 || !ensureOpen()) return;
    Mix_HaltChannel(WaveChannel);
    // The old chunk is freed only after its channel was halted above, so it is not freed while it
    // is still sounding.
    if (wave_) Mix_FreeChunk(wave_), wave_ = nullptr;
    wave_ = Mix_LoadWAV(lastWave_.string().c_str());
    if (wave_) Mix_PlayChannel(WaveChannel, wave_, 0);
}

void SoundPlayer::PlayMidi(const std::string& Name) {
    lastMidi_ = choose("Mid", Name);
    if (musicVolume_ == 0 || !ensureOpen()) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_), music_ = nullptr;
    music_ = Mix_LoadMUS(lastMidi_.string().c_str());
    if (music_) Mix_PlayMusic(music_, 0); // once, to its end
}

void SoundPlayer::PlayCue(const std::string& name, int angle, int distance) {
    lastCue_ = resolveCaseInsensitive(resolveCaseInsensitive(soundDir_, "Sinais"), name);
    // Any angle maps into 0 to 359: -90 gives (-90 + 360) % 360 = 270, and 450 gives 90. Distance
    // is clamped to 0 to 255.
    lastCuePlace_ = {((angle % 360) + 360) % 360, std::clamp(distance, 0, 255)};
    if (waveVolume_ == 0 || !ensureOpen()) return;
    auto cue = cues_.find(lastCue_);
    // A failed load is cached as null too, so a missing signal is not reloaded each time and
    // returns silently below.
    if (cue == cues_.end()) cue = cues_.emplace(lastCue_, Mix_LoadWAV(lastCue_.string().c_str())).first;
    if (!cue->second) return;
    // A free signal channel (the world's wave channel is reserved), placed before it sounds; none free:
    // the signal is not heard.
    const int channel = Mix_GroupAvailable(CueGroup);
    // Mix_GroupAvailable gives -1 when every signal channel is busy.
    if (channel < 0) return;
    Mix_SetPosition(channel, static_cast<Sint16>(lastCuePlace_.angle),
                    static_cast<Uint8>(lastCuePlace_.distance));
    Mix_PlayChannel(channel, cue->second, 0);
}

} // namespace tivaro::world
