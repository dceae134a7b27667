#include "engine/window/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::ClipSynth {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Renders `seconds` of a voice whose frequency and loudness follow functions of time; the phase
// is integrated so frequency sweeps stay smooth.
void AddVoice(std::vector<double>& out, int rate, double start, double seconds,
              const std::function<double(double)>& frequency, const std::function<double(double)>& envelope,
              double brightness = 0.0) {
    size_t first = static_cast<size_t>(start * rate);
    size_t count = static_cast<size_t>(seconds * rate);
    if (out.size() < first + count) out.resize(first + count, 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        phase += kTwoPi * frequency(t) / rate;
        // A short attack keeps every note free of clicks.
        double attack = std::min(1.0, t / 0.004);
        double tone = std::sin(phase) + brightness * std::sin(2.0 * phase) * 0.5 + brightness * std::sin(3.0 * phase) * 0.25;
        out[first + i] += tone * envelope(t) * attack;
    }
}

std::function<double(double)> Decay(double rate) {
    return [rate](double t) { return std::exp(-t * rate); };
}

std::function<double(double)> Constant(double f) {
    return [f](double) { return f; };
}

// A burst of crackle: noise gated into short grains that thin out, like a shell giving way.
void AddCrackle(std::vector<double>& out, int rate, double seconds) {
    size_t count = static_cast<size_t>(seconds * rate);
    if (out.size() < count) out.resize(count, 0.0);
    uint32_t state = 12345u;
    double low = 0.0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        low += (noise - low) * 0.35;  // takes the hiss off
        double t = static_cast<double>(i) / rate;
        double grain = std::sin(t * 260.0) > 0.2 - t * 3.0 ? 1.0 : 0.15;
        out[i] += low * grain * std::exp(-t * 14.0) * std::min(1.0, t / 0.004) * 1.6;
    }
}

std::vector<int16_t> ToPcm(std::vector<double>& mix) {
    // Fade the last few milliseconds so the clip ends on silence.
    size_t fade = std::min<size_t>(mix.size(), 200);
    for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    double peak = 1e-9;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    double gain = 0.8 / peak;
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(mix[i] * gain * 32767.0));
    return pcm;
}
}  // namespace

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {"bounce", "bouncepad", "diamond", "victory", "tap", "crack",
                                                   "refuse", "reward", "celebrate"};
    return names;
}

std::vector<int16_t> Synthesize(const std::string& name, int rate) {
    std::vector<double> mix;
    if (name == "bounce") {
        // A round, wooden "pop" (G4 settling a little lower) with a soft octave on its attack, long
        // enough that at the audible cap of three times its pitch it is still a short note.
        AddVoice(mix, rate, 0.0, 0.24, [](double t) { return 392.0 * (1.0 - 0.18 * std::min(1.0, t / 0.06)); },
                 Decay(16.0), 0.1);
        AddVoice(mix, rate, 0.0, 0.08, [](double t) { return 784.0 * (1.0 - 0.18 * std::min(1.0, t / 0.06)); },
                 Decay(45.0));
    } else if (name == "bouncepad") {
        // A springy sweep upward.
        AddVoice(mix, rate, 0.0, 0.32, [](double t) { return 260.0 + 2600.0 * t * t + 900.0 * t; }, Decay(7.0), 0.35);
    } else if (name == "diamond") {
        // Two bright bell notes, E6 then B6, with a faint octave shimmer.
        AddVoice(mix, rate, 0.0, 0.5, Constant(1318.5), Decay(9.0));
        AddVoice(mix, rate, 0.07, 0.6, Constant(1975.5), Decay(7.0));
        AddVoice(mix, rate, 0.07, 0.3, Constant(3951.0), Decay(16.0));
    } else if (name == "victory") {
        // C5 E5 G5 and a held C6.
        const double notes[] = {523.25, 659.25, 783.99, 1046.5};
        for (int i = 0; i < 4; ++i) {
            double length = i == 3 ? 0.6 : 0.16;
            AddVoice(mix, rate, 0.13 * i, length, Constant(notes[i]), Decay(i == 3 ? 3.5 : 10.0), 0.5);
        }
    } else if (name == "crack") {
        // The egg breaking: a crackle over a soft, falling puff.
        AddCrackle(mix, rate, 0.35);
        AddVoice(mix, rate, 0.0, 0.4, [](double t) { return 150.0 - 160.0 * t; }, Decay(9.0), 0.3);
    } else if (name == "refuse") {
        // A dull, falling double buzz: "no".
        AddVoice(mix, rate, 0.0, 0.12, [](double t) { return 220.0 - 200.0 * t; }, Decay(12.0), 0.8);
        AddVoice(mix, rate, 0.14, 0.16, [](double t) { return 180.0 - 200.0 * t; }, Decay(10.0), 0.8);
    } else if (name == "reward") {
        // Coins pouring in: a quick rising run of bright notes (C6 E6 G6 C7).
        const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
        for (int i = 0; i < 4; ++i) AddVoice(mix, rate, 0.06 * i, 0.3, Constant(notes[i]), Decay(12.0), 0.2);
    } else if (name == "celebrate") {
        // The finish disc lighting up: a shimmering chord that swells and rings (C5 G5 E6).
        for (double f : {523.25, 783.99, 1318.5})
            AddVoice(mix, rate, 0.0, 0.9, [f](double t) { return f * (1.0 + 0.004 * std::sin(t * 40.0)); },
                     [](double t) { return std::min(1.0, t / 0.08) * std::exp(-t * 3.0); }, 0.15);
    } else if (name == "tap") {
        AddVoice(mix, rate, 0.0, 0.05, Constant(1100.0), Decay(90.0), 0.3);
    } else {
        return {};
    }
    return ToPcm(mix);
}

}  // namespace engine::ClipSynth
