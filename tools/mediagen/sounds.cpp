/*
 * Synthesises the media tree's sounds and writes them as files. Each wave generator fills a vector
 * of doubles at 22050 samples per second, roughly in -1..1, and passes it to writeWave, which adds
 * a 44-byte RIFF header and stores each sample as a 16-bit mono integer. writeMidi instead builds
 * a single MIDI track in memory (tempo, program change, then note on/off pairs with
 * variable-length delta times) and then writes the header chunk and that track. Noise comes from
 * std::mt19937 with fixed seeds, so every run writes the same bytes.
 */
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tivaro::mediagen {

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

void writeWave(const std::string& path, const std::vector<double>& samples) {
    std::ofstream o(path, std::ios::binary);
    if (!o) throw std::runtime_error("cannot write " + path);
    const auto u32 = [&](std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per sample; the RIFF size 36 + bytes counts what follows it: the 4-byte WAVE tag,
    // the 24-byte fmt chunk and the 8-byte data chunk header.
    const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
    // The fmt fields are PCM (1), one channel, Rate, byte rate Rate*2, block align 2 and 16 bits
    // per sample.
    o.write("RIFF", 4), u32(36 + bytes), o.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(Rate),
        u32(Rate * 2), u16(2), u16(16), o.write("data", 4), u32(bytes);
    // Clamping keeps summed partials in range, and scaling by 30000 stays under the int16 limit:
    // -1.0 becomes -30000, stored as the two's-complement bits 35536.
    for (double s : samples)
        u16(std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 30000))));
}

} // namespace

void writeChime(const std::string& path, std::vector<double> frequencies, double seconds) {
    std::vector<double> s(std::size_t(seconds * Rate));
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        // Partial k starts 0.12 s after the previous one: k = 2 starts at sample 5292. A start
        // past the end adds nothing.
        const std::size_t start = std::size_t(k * 0.12 * Rate);
        for (std::size_t i = start; i < s.size(); ++i) {
            // A linear attack reaches full level after 2.5 ms (t*400 = 1), then decays as e^(-5t):
            // about 0.37 at t = 0.2 s.
            const double t = double(i - start) / Rate, env = std::exp(-t * 5.0) * std::min(1.0, t * 400);
            const double f = frequencies[k];
            // A second partial at 2.76 times the frequency gives the bell colour. Overlapping
            // notes can pass 1.0, and writeWave clamps them.
            s[i] += 0.3 * env * (std::sin(2 * Pi * f * t) + 0.3 * std::sin(2 * Pi * 2.76 * f * t));
        }
    }
    writeWave(path, s);
}

void writePop(const std::string& path) {
    std::vector<double> s(std::size_t(0.15 * Rate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Rate;
        // The (600 - 2500t)·t term makes the pitch glide down from 600 Hz while e^(-30t) fades it
        // out.
        s[i] = 0.6 * std::exp(-t * 30) * std::sin(2 * Pi * (600 - 2500 * t) * t);
    }
    writeWave(path, s);
}

void writeThud(const std::string& path, double hz, double seconds, double noise) {
    std::mt19937 rng(7);
    std::normal_distribution<double> breath(0, 1);
    std::vector<double> s(std::size_t(seconds * Rate));
    double phase = 0, lp = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / Rate, env = std::exp(-t * 18) * std::min(1.0, t * 600);
        // Phase is accumulated per sample so the pitch can fall smoothly, reaching 60% of hz at
        // the end: 80 Hz ends near 48 Hz.
        phase += 2 * Pi * hz * (1 - 0.4 * t / seconds) / Rate;
        // A one-pole low-pass over Gaussian noise softens it into a breath.
        lp = lp * 0.85 + breath(rng) * 0.15;
        s[i] = env * (0.6 * std::sin(phase) + noise * lp);
    }
    writeWave(path, s);
}

void writeApplause(const std::string& path) {
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> s(std::size_t(1.5 * Rate));
    double lp = 0;
    for (std::size_t clap = 0; clap < 40; ++clap) {
        // Start times stop at 1.35 s so most 30 ms bursts fit in 1.5 s. The at + i bound cuts off
        // the rest.
        const std::size_t at = std::size_t(std::uniform_real_distribution<double>(0, 1.35)(rng) * Rate);
        for (std::size_t i = 0; i < std::size_t(0.03 * Rate) && at + i < s.size(); ++i)
            s[at + i] += 0.25 * noise(rng) * std::exp(-double(i) / (0.006 * Rate));
    }
    for (double& v : s)
        lp = lp * 0.3 + v * 0.7, v = lp;
    writeWave(path, s);
}

void writeMidi(const std::string& path, const std::vector<Note>& melody, int program, int bpm) {
    std::vector<unsigned char> track;
    // Variable-length quantity: 7 bits per byte, most significant first, with 0x80 on every byte
    // but the last. For example, 200 is written as 0x81 0x48.
    const auto delta = [&](std::uint32_t t) {
        unsigned char buf[4];
        int n = 0;
        buf[n++] = t & 0x7F;
        while (t >>= 7)
            buf[n++] = 0x80 | (t & 0x7F);
        while (n)
            track.push_back(buf[--n]);
    };
    // Microseconds per quarter note: 120 bpm gives 500000. bpm must be positive.
    const std::uint32_t usPerQuarter = 60000000u / std::uint32_t(bpm);
    delta(0), track.insert(track.end(), {0xFF, 0x51, 0x03, (unsigned char)(usPerQuarter >> 16),
                                         (unsigned char)(usPerQuarter >> 8), (unsigned char)usPerQuarter});
    delta(0), track.insert(track.end(), {0xC0, (unsigned char)program});
    // The header's division of 96 ticks per quarter makes a sixteenth 24 ticks.
    const std::uint32_t sixteenth = 96 / 4;
    std::uint32_t rest = 0;
    for (const Note& n : melody) {
        if (n.pitch == 0) {
            rest += sixteenth * std::uint32_t(n.duration);
            continue;
        }
        // Rests add up into the delta before the next note-on: two sixteenths of rest give a delta
        // of 48. Velocity is 96 on channel 0.
        delta(rest), track.insert(track.end(), {0x90, (unsigned char)n.pitch, 96});
        delta(sixteenth * std::uint32_t(n.duration)),
            track.insert(track.end(), {0x80, (unsigned char)n.pitch, 0});
        rest = 0;
    }
    delta(0), track.insert(track.end(), {0xFF, 0x2F, 0x00});
    std::ofstream o(path, std::ios::binary);
    if (!o) throw std::runtime_error("cannot write " + path);
    const auto be32 = [&](std::uint32_t v) {
        o.put(char(v >> 24)), o.put(char(v >> 16)), o.put(char(v >> 8)), o.put(char(v));
    };
    const auto be16 = [&](unsigned v) { o.put(char(v >> 8)), o.put(char(v)); };
    o.write("MThd", 4), be32(6), be16(0), be16(1), be16(96);
    // The track length is known only once the whole track is built, which is why it is assembled
    // in memory first.
    o.write("MTrk", 4), be32(std::uint32_t(track.size()));
    o.write(reinterpret_cast<const char*>(track.data()), std::streamsize(track.size()));
}

} // namespace tivaro::mediagen
