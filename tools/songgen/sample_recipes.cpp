/*
 * Turns a sample spec into 8-bit PCM. synthesizeSample looks up the recipe by name and validates
 * the home note and volume. It then builds a Ctx whose rate is the playback rate at the home note
 * and runs the recipe. Each recipe renders a Signal at that rate and passes it to finishOneShot or
 * finishLooped, which normalize, quantize and set the loop fields. Parameters come from the spec's
 * text through Params, with per-recipe defaults, and any bad value throws runtime_error, which
 * synthesizeSample turns into the error string. Noise seeds are fixed, or derived from the pitch,
 * so output is repeatable.
 */
#include "sample_recipes.h"

#include "dsp.h"
#include "notes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Parameters of one sample line with their defaults.
struct Params {
    // Holds a reference, so a Params must not outlive the spec it reads.
    const SampleSpec& spec;
    // A missing key returns the fallback. Otherwise the whole text must parse as a number, so
    // "12x" or an empty value throws. Any stod failure, including out-of-range values, is rethrown
    // with the same message.
    double num(const char* key, double fallback) const
    {
        auto it = spec.params.find(key);
        if (it == spec.params.end()) return fallback;
        try {
            size_t used = 0;
            double v = std::stod(it->second, &used);
            if (used != it->second.size()) throw std::invalid_argument(key);
            return v;
        } catch (const std::exception&) {
            throw std::runtime_error(std::string("bad number for ") + key + ": " + it->second);
        }
    }
    std::string text(const char* key, const char* fallback) const
    {
        auto it = spec.params.find(key);
        return it == spec.params.end() ? fallback : it->second;
    }
    // The fallback also goes through parsePitch, so a default must itself be a valid pitch name.
    double pitch(const char* key, const char* fallback) const
    {
        std::string t = text(key, fallback);
        double f = parsePitch(t);
        if (f <= 0) throw std::runtime_error(std::string("bad pitch for ") + key + ": " + t);
        return f;
    }
    int note(const char* key, const char* fallback) const
    {
        std::string t = text(key, fallback);
        int n = parseTrackerNote(t);
        if (n < 0) throw std::runtime_error(std::string("bad note for ") + key + ": " + t);
        return n;
    }
};

// Context shared by all recipes: the sample's rate at its home note.
struct Ctx {
    const Params& p;
    double rate;
    // Truncates to whole samples and clears the lowest bit, so lengths stay even. For example, 0.1
    // s at about 16574 Hz gives 1657, which becomes 1656.
    size_t samples(double seconds) const { return size_t(seconds * rate) & ~size_t(1); }
};

// Rounds and clamps to ±127, so -128 never appears.
int8_t quantize(double v)
{
    double r = std::round(v);
    return int8_t(std::clamp(r, -127.0, 127.0));
}

// Normalizes to the requested peak, fades the last few milliseconds to
// silence and quantizes. The first and last two bytes are exactly 0.
void finishOneShot(Signal s, double rate, double peak, SampleData& out)
{
    // Pads the length to even and then appends two zeros, which keeps it even. The fade ramps the
    // last min(size / 4, 0.004 * rate + 2) samples linearly down to 0. For example, at 16574 Hz
    // the fade covers 68 samples.
    if (s.size() & 1) s.push_back(0);
    s.push_back(0);
    s.push_back(0);
    size_t fade = std::min(s.size() / 4, size_t(0.004 * rate) + 2);
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= double(i) / double(fade);
    // The peak is measured after the fade. A silent signal gets scale 0 instead of a division by
    // zero.
    double p = peakOf(s);
    double scale = p > 0 ? peak / p : 0;
    out.pcm.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) out.pcm[i] = quantize(s[i] * scale);
    out.pcm[0] = 0;
    out.pcm[s.size() - 1] = out.pcm[s.size() - 2] = 0;
    out.loopStart = out.loopLength = 0;
}

// s holds attack (loopStart samples), one loop of loopLength samples and two
// more samples that repeat the loop's first two, so that a player that reads
// the byte at the loop end hears the same as one that wraps before it.
void finishLooped(Signal s, size_t loopStart, size_t loopLength, double peak, SampleData& out)
{
    // The resize pads with zeros or drops any extra samples. The two bytes after the loop are
    // overwritten with copies of its first two. Callers add 2 to loopStart, so forcing byte 0 to
    // zero never touches the loop.
    s.resize(loopStart + loopLength + 2, 0.0);
    double p = peakOf(s);
    double scale = p > 0 ? peak / p : 0;
    out.pcm.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) out.pcm[i] = quantize(s[i] * scale);
    out.pcm[0] = 0;
    out.pcm[loopStart + loopLength] = out.pcm[loopStart];
    out.pcm[loopStart + loopLength + 1] = out.pcm[loopStart + 1];
    out.loopStart = uint32_t(loopStart);
    out.loopLength = uint32_t(loopLength);
}

// Soft saturation normalized so that drive does not change the peak of a full-scale input.
double drive(double x, double amount)
{
    // For example, with amount 1.6 an input of 1 stays 1, while 0.5 becomes tanh(0.8) / tanh(1.6)
    // ≈ 0.72.
    return amount <= 0 ? x : std::tanh(amount * x) / std::tanh(amount);
}

// ---- drums ---------------------------------------------------------------

void kick(const Ctx& c, SampleData& out)
{
    double len = c.p.num("len", 0.45), f0 = c.p.num("f0", 160), f1 = c.p.num("f1", 48);
    double ptau = c.p.num("ptau", 0.035), tau = c.p.num("tau", 0.16), click = c.p.num("click", 0.25);
    double drv = c.p.num("drive", 1.6);
    size_t n = c.samples(len);
    Signal s(n);
    Noise noise(11);
    Biquad clickFilter;
    clickFilter.lowpass(3000, 0.7, c.rate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        // The pitch glides exponentially from f0 down to f1. The phase is accumulated sample by
        // sample because the frequency keeps changing.
        double f = f1 + (f0 - f1) * std::exp(-t / ptau);
        phase += 2 * PI * f / c.rate;
        double body = std::sin(phase) * hitEnvelope(t, 0.0015, tau);
        // The click is low-passed noise decaying with a 4 ms time constant, added before the
        // drive.
        double clk = clickFilter.run(noise.next()) * std::exp(-t / 0.004) * click;
        s[i] = drive(body + clk, drv);
    }
    finishOneShot(s, c.rate, 124, out);
}

void snare(const Ctx& c, SampleData& out)
{
    double len = c.p.num("len", 0.3), tone = c.p.num("tone", 190), tau = c.p.num("tau", 0.11);
    double noiseLevel = c.p.num("noise", 0.9), hp = c.p.num("hp", 1200);
    size_t n = c.samples(len);
    Signal s(n);
    Noise noise(23);
    Biquad high, low;
    high.highpass(hp, 0.7, c.rate);
    low.lowpass(std::min(9000.0, c.rate * 0.45), 0.7, c.rate);
    double ph1 = 0, ph2 = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        // Starts 25% sharp and settles within about 10 ms. A second sine at 1.78 times the
        // frequency gives the body its inharmonic ring.
        double f = tone * (1 + 0.25 * std::exp(-t / 0.01));
        ph1 += 2 * PI * f / c.rate;
        ph2 += 2 * PI * f * 1.78 / c.rate;
        double body = (std::sin(ph1) * 0.8 + std::sin(ph2) * 0.4) * hitEnvelope(t, 0.001, 0.05);
        // The noise is band-limited between hp and the lower of 9000 Hz and 0.45 of the rate.
        double nz = low.run(high.run(noise.next())) * hitEnvelope(t, 0.0015, tau) * noiseLevel;
        s[i] = drive(body + nz, 1.2);
    }
    finishOneShot(s, c.rate, 124, out);
}

void clap(const Ctx& c, SampleData& out)
{
    double len = c.p.num("len", 0.32), tau = c.p.num("tau", 0.09), centre = c.p.num("freq", 1200);
    size_t n = c.samples(len);
    Signal s(n);
    Noise noise(31);
    Biquad band, air;
    band.bandpass(centre, 1.1, c.rate);
    air.highpass(2500, 0.7, c.rate);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        double env = 0;
        // Three short bursts 11 ms apart, then a longer tail from 33 ms. The envelope takes the
        // maximum of these rather than their sum.
        for (int b = 0; b < 3; ++b) {
            double tb = t - b * 0.011;
            if (tb >= 0) env = std::max(env, hitEnvelope(tb, 0.0008, 0.0045));
        }
        double tm = t - 0.033;
        if (tm >= 0) env = std::max(env, hitEnvelope(tm, 0.001, tau));
        double x = noise.next();
        s[i] = (band.run(x) * 2.2 + air.run(x) * 0.25) * env;
    }
    finishOneShot(s, c.rate, 124, out);
}

// Metallic noise: six square waves at inharmonic ratios, high-passed, plus noise.
Signal metalNoise(const Ctx& c, size_t n, double base, double hp, double noiseMix, uint32_t seed)
{
    static const double RATIOS[6] = {1.0, 1.4836, 1.8025, 2.5455, 2.6303, 3.8974};
    Signal s(n);
    Noise noise(seed);
    Biquad h1, h2;
    h1.highpass(hp, 0.7, c.rate);
    h2.highpass(hp, 0.7, c.rate);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        double m = 0;
        // Each square is the sign of its sine, and the sine's argument comes from t rather than an
        // accumulated phase. Six ±1 values divided by 6 keep the sum within ±1 before the noise is
        // mixed in.
        for (double r : RATIOS) m += std::sin(2 * PI * base * r * t) > 0 ? 1.0 : -1.0;
        double x = m / 6.0 * (1 - noiseMix) + noise.next() * noiseMix;
        // Two identical high-passes in series give a steeper cut than one.
        s[i] = h2.run(h1.run(x));
    }
    return s;
}

void hat(const Ctx& c, SampleData& out)
{
    double len = c.p.num("len", 0.09), tau = c.p.num("tau", 0.022);
    size_t n = c.samples(len);
    Signal s = metalNoise(c, n, c.p.num("metal", 410), c.p.num("hp", 6500), c.p.num("noise", 0.55), 41);
    for (size_t i = 0; i < n; ++i) s[i] *= hitEnvelope(double(i) / c.rate, 0.0005, tau);
    finishOneShot(s, c.rate, 124, out);
}

void crash(const Ctx& c, SampleData& out)
{
    double len = c.p.num("len", 1.5), tau = c.p.num("tau", 0.45);
    size_t n = c.samples(len);
    Signal s = metalNoise(c, n, c.p.num("metal", 520), c.p.num("hp", 3500), c.p.num("noise", 0.7), 53);
    Biquad body;
    body.bandpass(5200, 0.6, c.rate);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        // Adds a band-pass boost around 5200 Hz. The envelope combines a long decay with a short
        // 30 ms spike.
        double x = s[i] + body.run(s[i]) * 0.8;
        s[i] = x * (hitEnvelope(t, 0.001, tau) * 0.85 + hitEnvelope(t, 0.0005, 0.03) * 0.6);
    }
    // Reversing happens before finishOneShot, so the end fade still lands on the reversed sound's
    // final samples.
    if (c.p.text("reverse", "no") == "yes") std::reverse(s.begin(), s.end());
    finishOneShot(s, c.rate, 124, out);
}

// The show's big drum: a deep, long boom with a skin slap and a room behind it.
void bigdrum(const Ctx& c, SampleData& out)
{
    double len = c.p.num("len", 1.5), f0 = c.p.num("f0", 95), f1 = c.p.num("f1", 52);
    double tau = c.p.num("tau", 0.42), room = c.p.num("room", 0.45);
    size_t n = c.samples(len);
    Signal dry(n);
    Noise noise(67);
    Biquad slapFilter;
    slapFilter.lowpass(2400, 0.9, c.rate);
    double ph1 = 0, ph2 = 0, ph3 = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        double f = f1 + (f0 - f1) * std::exp(-t / 0.07);
        ph1 += 2 * PI * f / c.rate;
        ph2 += 2 * PI * f * 1.59 / c.rate;
        ph3 += 2 * PI * f * 2.14 / c.rate;
        double body = std::sin(ph1) * hitEnvelope(t, 0.002, tau) + std::sin(ph2) * hitEnvelope(t, 0.002, tau * 0.35) * 0.45 +
                      std::sin(ph3) * hitEnvelope(t, 0.002, tau * 0.2) * 0.25;
        double slap = slapFilter.run(noise.next()) * hitEnvelope(t, 0.0008, 0.025) * 1.3;
        dry[i] = drive(body + slap, 2.0);
    }
    // The room is computed on the already-driven dry signal and is mixed at the room level.
    Signal wet = roomReverb(dry, c.rate, 1.6, 0.45);
    Signal s(n);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        // Fades the last 0.25 s with smoothFall.
        double tail = t > len - 0.25 ? smoothFall((t - (len - 0.25)) / 0.25) : 1.0;
        s[i] = (dry[i] + wet[i] * room) * tail;
    }
    finishOneShot(s, c.rate, 124, out);
}

void tom(const Ctx& c, SampleData& out)
{
    double len = c.p.num("len", 0.5), f0 = c.p.num("f0", 170), f1 = c.p.num("f1", 110), tau = c.p.num("tau", 0.18);
    size_t n = c.samples(len);
    Signal s(n);
    Noise noise(71);
    Biquad nf;
    nf.bandpass(1500, 0.8, c.rate);
    double ph = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        // The pitch falls from f0 to f1 with a 50 ms time constant. A 20 ms burst of band-passed
        // noise adds the stick.
        double f = f1 + (f0 - f1) * std::exp(-t / 0.05);
        ph += 2 * PI * f / c.rate;
        s[i] = drive(std::sin(ph) * hitEnvelope(t, 0.001, tau) + nf.run(noise.next()) * hitEnvelope(t, 0.001, 0.02) * 0.5, 1.4);
    }
    finishOneShot(s, c.rate, 124, out);
}

// Noise through a band-pass that sweeps upward while the level grows.
void riser(const Ctx& c, SampleData& out)
{
    double len = c.p.num("len", 2.4), lo = c.p.num("lo", 250), hi = c.p.num("hi", 3600);
    size_t n = c.samples(len);
    Signal s(n);
    Noise noise(83);
    Biquad band;
    for (size_t i = 0; i < n; ++i) {
        double u = double(i) / double(n);
        // The filter is retuned every 8 samples along an exponential sweep from lo to hi. The
        // level rises as u² (0.3 + 0.7u) from 0 to 1, and the last 3% fades out.
        if (i % 8 == 0) band.bandpass(lo * std::pow(hi / lo, u), 2.5, c.rate);
        double level = u * u * (0.3 + 0.7 * u);
        double tail = u > 0.97 ? smoothFall((u - 0.97) / 0.03) : 1.0;
        s[i] = band.run(noise.next()) * level * tail;
    }
    finishOneShot(s, c.rate, 124, out);
}

// ---- pitched ---------------------------------------------------------------

// Harmonic amplitudes of the basic waves.
double sawHarmonic(int h) { return 1.0 / h; }
// A width of 0.5 gives 2 / (πh) for odd h and 0 for even h.
double squareHarmonic(int h, double width)
{
    // pulse of the given duty cycle
    return std::fabs(std::sin(PI * h * width)) * 2.0 / (PI * h);
}

// Unknown wave names fall back to saw. Triangle uses 1/h² on odd harmonics without alternating
// signs.
double waveHarmonic(const std::string& wave, int h)
{
    if (wave == "square") return (h & 1) ? 1.0 / h : 0.0;
    if (wave == "pulse") return squareHarmonic(h, 0.25);
    if (wave == "triangle") return (h & 1) ? 1.0 / (double(h) * h) : 0.0;
    if (wave == "sine") return h == 1 ? 1.0 : 0.0;
    return sawHarmonic(h);
}

// Returns semitone offsets from the root. An unknown chord name throws.
std::vector<int> chordTones(const std::string& chord)
{
    if (chord == "maj") return {0, 7, 12, 16, 19};
    if (chord == "min") return {0, 7, 12, 15, 19};
    if (chord == "sus") return {0, 7, 12, 14, 19};
    if (chord == "maj7") return {0, 7, 11, 16, 19};
    if (chord == "min7") return {0, 7, 10, 15, 19};
    if (chord == "stabmaj") return {0, 4, 7, 12};
    if (chord == "stabmin") return {0, 3, 7, 12};
    if (chord == "octave") return {0, 12};
    if (chord == "none") return {0};
    throw std::runtime_error("unknown chord: " + chord);
}

// A looped additive voice: chord tones, each a few detuned copies of a wave,
// shaped by a low-pass whose cutoff and level settle by the loop start.
void sustained(const Ctx& c, SampleData& out, double attackDefault, double loopDefault, const char* waveDefault,
               const char* chordDefault, int voicesDefault)
{
    const Params& p = c.p;
    double freq = p.pitch("pitch", "C3");
    double attack = p.num("attack", attackDefault);       // seconds to full level
    double settle = std::max(attack, p.num("settle", attack + 0.1));
    double sustain = p.num("sustain", 1.0);
    double cutoff = p.num("cutoff", 1800), cutoff0 = p.num("cutoff0", cutoff), q = p.num("q", 0.8);
    double detune = p.num("detune", 8) / 1200.0;            // cents -> octave fraction
    double maxFreq = p.num("maxfreq", 6000);
    int voices = int(p.num("voices", voicesDefault));
    std::string wave = p.text("wave", waveDefault);
    std::vector<int> tones = chordTones(p.text("chord", chordDefault));
    double evenCut = p.num("even", 1.0);                     // level of even harmonics (hollowness)

    // A single voice with no chord gets a loop length fitted to its pitch, and its pitch moves to
    // the exact fitted frequency, so every harmonic repeats in the loop. Other sounds use a fixed
    // loop length and snap each partial to the loop's frequency grid instead.
    size_t loopLen;
    double exact = freq;
    if (voices == 1 && tones.size() == 1) {
        loopLen = loopForPitch(freq, c.rate, size_t(p.num("loopmin", 400)), size_t(p.num("loopmax", 3000)), &exact);
    } else {
        loopLen = c.samples(p.num("loop", loopDefault));
    }
    // The loop begins after settle, when both gain and filter have stopped changing, so the looped
    // span is steady.
    size_t loopStart = c.samples(settle) + 2;

    std::vector<Partial> parts;
    // The phase seed comes from the pitch, so equal pitches get equal phases.
    Noise phases(uint32_t(freq * 10));
    for (size_t ti = 0; ti < tones.size(); ++ti) {
        double tf = exact * std::pow(2.0, tones[ti] / 12.0);
        double toneLevel = ti == 0 ? 1.0 : 0.75;
        for (int v = 0; v < voices; ++v) {
            // Voices are spread evenly from -detune to +detune. For example, 3 voices with 8 cents
            // give -8, 0 and +8 cents.
            double spread = voices == 1 ? 0.0 : (double(v) / (voices - 1) * 2.0 - 1.0);
            double vf = tf * std::pow(2.0, spread * detune);
            double phase0 = (phases.next() + 1) * PI;
            for (int h = 1; h * vf < std::min(maxFreq, c.rate * 0.5); ++h) {
                double a = waveHarmonic(wave, h) * ((h % 2 == 0) ? evenCut : 1.0);
                if (a == 0) continue;
                double f = (voices == 1 && tones.size() == 1) ? exact * h : snapToLoop(vf * h, c.rate, loopLen);
                // Amplitudes are divided by the number of voices. Each harmonic's phase is phase0
                // times h, which time-shifts the whole wave instead of changing its shape.
                parts.push_back({f, a * toneLevel / voices, phase0 * h});
            }
        }
    }
    // Rises on a quarter sine to 1 by attack, then falls smoothly to sustain by settle.
    auto gain = [&](double t) {
        if (t < attack) return std::sin(0.5 * PI * t / attack);   // smooth rise from 0
        if (t < settle) return sustain + (1 - sustain) * smoothFall((t - attack) / (settle - attack));
        return sustain;
    };
    // The cutoff moves from cutoff0 at t = 0 to cutoff at settle and then holds.
    auto tone = [&](double f, double t) {
        double u = t < settle ? smoothFall(t / settle) : 0.0;
        double fc = cutoff + (cutoff0 - cutoff) * u;
        return lowpassResponse(f, fc, q);
    };
    Signal s = renderPartials(parts, loopStart + loopLen + 2, c.rate, gain, tone);
    finishLooped(s, loopStart, loopLen, p.num("peak", 120), out);
}

void pad(const Ctx& c, SampleData& out) { sustained(c, out, 0.35, 2.0, "saw", "maj", 3); }
void lead(const Ctx& c, SampleData& out) { sustained(c, out, 0.008, 0.5, "saw", "none", 1); }
void bass(const Ctx& c, SampleData& out) { sustained(c, out, 0.004, 0.2, "saw", "none", 1); }

// Decaying additive tone: every harmonic dies away, the high ones sooner (pluck, piano-like).
void pluck(const Ctx& c, SampleData& out)
{
    const Params& p = c.p;
    double freq = p.pitch("pitch", "C5"), len = p.num("len", 0.7), tau = p.num("tau", 0.35);
    double bright = p.num("bright", 0.08), maxFreq = p.num("maxfreq", 7000);
    std::string wave = p.text("wave", "saw");
    std::vector<int> tones = chordTones(p.text("chord", "none"));
    size_t n = c.samples(len);
    Signal s(n, 0.0);
    for (size_t ti = 0; ti < tones.size(); ++ti) {
        double f0 = freq * std::pow(2.0, tones[ti] / 12.0);
        for (int h = 1; h * f0 < std::min(maxFreq, c.rate * 0.5); ++h) {
            double a = waveHarmonic(wave, h);
            if (a == 0) continue;
            // Higher harmonics decay faster. For example, with bright 0.08 and tau 0.35, harmonic
            // 4 decays with time constant 0.35 / 1.72 ≈ 0.20 s.
            double th = tau / (1.0 + bright * (h - 1) * (h - 1));
            double step = 2 * PI * f0 * h / c.rate;
            for (size_t i = 0; i < n; ++i) {
                double t = double(i) / c.rate;
                s[i] += a * hitEnvelope(t, 0.002, th) * std::sin(step * double(i));
            }
        }
    }
    Noise noise(97);
    Biquad nf;
    // A pick noise is band-passed at 4 times the pitch, capped at 0.4 of the rate, and decays with
    // a 6 ms time constant.
    nf.bandpass(std::min(freq * 4, c.rate * 0.4), 1.0, c.rate);
    double pick = p.num("pick", 0.15);
    for (size_t i = 0; i < n; ++i) s[i] += nf.run(noise.next()) * hitEnvelope(double(i) / c.rate, 0.0005, 0.006) * pick;
    finishOneShot(s, c.rate, p.num("peak", 122), out);
}

// Two-operator FM: electric piano (ratio 1) or bell (ratio 3.5).
void fm(const Ctx& c, SampleData& out)
{
    const Params& p = c.p;
    double freq = p.pitch("pitch", "C5"), len = p.num("len", 1.2), tau = p.num("tau", 0.5);
    double ratio = p.num("ratio", 1.0), index = p.num("index", 2.5), itau = p.num("itau", 0.18);
    size_t n = c.samples(len);
    Signal s(n);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c.rate;
        // The modulation index decays with itau, so the tone becomes purer as it rings. A sine at
        // twice the pitch, with a faster decay, is added on top.
        double mod = std::sin(2 * PI * freq * ratio * t) * index * std::exp(-t / itau);
        double x = std::sin(2 * PI * freq * t + mod) * hitEnvelope(t, 0.002, tau);
        x += std::sin(2 * PI * freq * 2 * t) * hitEnvelope(t, 0.002, tau * 0.4) * p.num("second", 0.15);
        s[i] = x;
    }
    finishOneShot(s, c.rate, p.num("peak", 122), out);
}

// Sung "aah": harmonics weighted by three vowel formants, several detuned voices.
void choir(const Ctx& c, SampleData& out)
{
    const Params& p = c.p;
    double freq = p.pitch("pitch", "C4");
    double attack = p.num("attack", 0.4);
    size_t loopLen = c.samples(p.num("loop", 2.0));
    size_t loopStart = c.samples(attack + 0.05) + 2;
    int voices = int(p.num("voices", 4));
    double detune = p.num("detune", 10) / 1200.0;
    std::vector<int> tones = chordTones(p.text("chord", "none"));
    static const double FORMANT[3][3] = {{750, 90, 1.0}, {1180, 110, 0.55}, {2700, 170, 0.25}};
    std::vector<Partial> parts;
    Noise phases(7);
    for (int tnote : tones) {
        for (int v = 0; v < voices; ++v) {
            double spread = voices == 1 ? 0 : double(v) / (voices - 1) * 2 - 1;
            double vf = freq * std::pow(2.0, tnote / 12.0 + spread * detune);
            for (int h = 1; h * vf < std::min(5000.0, c.rate * 0.5); ++h) {
                double f = h * vf, a = 0.04 / h;
                // Each harmonic gets a base of 0.04/h plus a resonance-shaped bump from each of
                // three formants, given as centre, width and level. For example, a harmonic at 750
                // Hz gains the full 1.0 from the first formant.
                for (const auto& fo : FORMANT) a += fo[2] / (1 + std::pow((f - fo[0]) / fo[1], 2));
                // Phases are random per partial, and every frequency is snapped to the loop grid.
                parts.push_back({snapToLoop(f, c.rate, loopLen), a / voices, (phases.next() + 1) * PI});
            }
        }
    }
    // The gain is constant after attack and the tone is flat, so the loop, which starts 0.05 s
    // after attack, repeats seamlessly.
    auto gain = [&](double t) { return t < attack ? std::sin(0.5 * PI * t / attack) : 1.0; };
    auto tone = [](double, double) { return 1.0; };
    Signal s = renderPartials(parts, loopStart + loopLen + 2, c.rate, gain, tone);
    finishLooped(s, loopStart, loopLen, p.num("peak", 118), out);
}

using Recipe = void (*)(const Ctx&, SampleData&);
struct NamedRecipe {
    const char* name;
    Recipe fn;
    const char* home;   // default home note
};
// Each entry's home note text is the default, and a "home" parameter in the spec overrides it.
const NamedRecipe RECIPES[] = {
    {"kick", kick, "C-3"},   {"snare", snare, "C-3"}, {"clap", clap, "C-3"},   {"hat", hat, "F-3"},
    {"crash", crash, "C-3"}, {"bigdrum", bigdrum, "G-2"}, {"tom", tom, "C-3"}, {"riser", riser, "C-2"},
    {"pad", pad, "C-2"},     {"lead", lead, "C-3"},   {"bass", bass, "C-2"},   {"pluck", pluck, "C-3"},
    {"fm", fm, "C-3"},       {"choir", choir, "C-2"},
};

}  // namespace

std::vector<std::string> recipeNames()
{
    std::vector<std::string> names;
    for (const auto& r : RECIPES) names.push_back(r.name);
    return names;
}

// Returns -1 for an unknown recipe or unparsable note text.
int sampleHomeNote(const SampleSpec& spec)
{
    for (const auto& r : RECIPES) {
        if (spec.recipe != r.name) continue;
        auto it = spec.params.find("home");
        return parseTrackerNote(it == spec.params.end() ? r.home : it->second);
    }
    return -1;
}

// Clears out before each attempt so no data from earlier samples remains. On failure out may be
// partly filled. The 131070-byte limit is twice 65535, the largest word count that the module
// header's 16-bit length can hold.
bool synthesizeSample(const SampleSpec& spec, SampleData& out, std::string& error)
{
    for (const auto& r : RECIPES) {
        if (spec.recipe != r.name) continue;
        try {
            Params p{spec};
            out = SampleData{};
            out.name = spec.name;
            out.homeNote = sampleHomeNote(spec);
            if (out.homeNote < 0) throw std::runtime_error("bad home note");
            out.volume = int(p.num("vol", 64));
            if (out.volume < 0 || out.volume > 64) throw std::runtime_error("vol must be 0..64");
            Ctx c{p, noteRate(out.homeNote)};
            r.fn(c, out);
            if (out.pcm.size() > 131070) throw std::runtime_error("sample longer than 131070 bytes");
            return true;
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    }
    error = "unknown recipe '" + spec.recipe + "'";
    return false;
}
