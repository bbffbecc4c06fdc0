#pragma once
// What the user chose in "Preferências", and the range each value may take: the one rule the settings
// file reads by and the dialog offers.

#include <QString>
#include <string>

namespace tivaro::world {

//! A value's allowed range; one outside it reads as its default.
struct Range {
    int low, high;
    constexpr int Clamped(int v) const { return v < low ? low : v > high ? high : v; }
};

struct Preferences {
    static constexpr int DefaultUnfocusedFrameRate = 20;
    static constexpr Range VolumeRange{0, 100}, UnfocusedFrameRateRange{0, 240}, ChatTextSizeRange{50, 300};
    //! The chat's share of the window's height below the tool bar, in percent.
    static constexpr int DefaultChatShare = 58;
    static constexpr Range ChatShareRange{10, 90};
    //! The languages one may choose, as kept ("": the desktop's).
    static constexpr const char* Languages[] = {"", "pt", "en"};
    //! How long the chat is kept for search, in days, in the order offered: for ever, 30, 90, 365 days, or
    //! not at all (KeepForEver and KeepNothing).
    static constexpr int KeepForEver = -1, KeepNothing = 0;
    static constexpr int KeepDays[] = {KeepForEver, 30, 90, 365, KeepNothing};

    bool sounds = true;        //!< "sons": the sound effects
    int soundVolume = 100;     //!< "volume_sons", in VolumeRange
    bool music = true;         //!< "musica"
    int musicVolume = 100;     //!< "volume_musica", in VolumeRange
    bool notifications = true; //!< "notificacoes": the desktop's notifications
    //! "quadros_sem_foco": at most this many frames a second while the window is not the active one
    //! (0: no cap; in UnfocusedFrameRateRange)
    int unfocusedFrameRate = DefaultUnfocusedFrameRate;
    std::string language;   //!< "idioma": one of Languages
    int chatTextSize = 100; //!< "tamanho_texto": the chat's text, in percent (ChatTextSizeRange)
    bool showTimes = false; //!< "mostrar_horario": each chat line's time before it
    //! "guardar_conversas": one of KeepDays ("sempre", "nunca" or the days)
    int keepDays = KeepForEver;
    //! "destaques": words that mark a line as a mention, as the nickname does (separated by commas)
    QString highlightWords;
    //! What the screen reader is told without the user moving there ("falar_..."): the others' public
    //! lines, private lines, mentions, the connection's notices, arrivals and departures, how a walk ended.
    struct Spoken {
        bool publicLines = true, privateLines = true, mentions = true, notices = true, presence = true,
             walks = true;
        bool operator==(const Spoken&) const = default;
    } spoken;
    //! The client's own sound signals ("sinal_..."): where a person arrives or leaves, a bump when a walk
    //! is blocked, footsteps while walking.
    struct Cues {
        bool presence = true, bump = true, steps = false;
        bool operator==(const Cues&) const = default;
    } cues;
    bool operator==(const Preferences&) const = default;
};

} // namespace tivaro::world
