// Small deterministic signal-processing kit for the sample synthesizer:
// noise, biquad filters, envelopes, additive partials and a room reverb.
// Everything works on double-precision buffers at the sample's own rate.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

using Signal = std::vector<double>;

constexpr double PI = 3.14159265358979323846;

// Deterministic white noise in [-1, 1) (xorshift32).
struct Noise {
    uint32_t state = 0x9E3779B9u;
    explicit Noise(uint32_t seed = 1) : state(seed * 2654435761u + 0x6D2B79F5u) {}
    double next();
};

// RBJ biquad; coefficients may be changed between samples.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void lowpass(double freq, double q, double rate);
    void highpass(double freq, double q, double rate);
    void bandpass(double freq, double q, double rate);   // 0 dB peak
    double run(double x);
};

// Smooth arrival from 1 to 0 as u goes 0 -> 1 (zero slope at both ends).
double smoothFall(double u);
// Exponential decay with time constant tau, multiplied by a short linear attack.
double hitEnvelope(double t, double attack, double tau);

// One sinusoidal component of an additive sound.
struct Partial {
    double freq;    // Hz
    double amp;     // linear
    double phase;   // radians at t = 0
};

// Sums the partials over count samples. gain(t) scales the whole sound,
// tone(f, t) scales a component of frequency f (a spectral filter that may
// move in time; evaluated every 16 samples and held). Components at or above
// Nyquist are skipped.
Signal renderPartials(const std::vector<Partial>& partials, size_t count, double rate,
                      const std::function<double(double)>& gain,
                      const std::function<double(double, double)>& tone);

// Magnitude of a resonant two-pole low-pass at frequency f.
double lowpassResponse(double f, double cutoff, double q);

// Snaps f to the nearest multiple of rate / loopLength, so that the component
// repeats exactly over a loop of loopLength samples.
double snapToLoop(double f, double rate, size_t loopLength);

// Loop length (even, within [minLen, maxLen]) holding the closest whole number
// of cycles of freq; returns the length and stores the exact frequency.
size_t loopForPitch(double freq, double rate, size_t minLen, size_t maxLen, double* exactFreq);

// Schroeder room: four combs and two all-passes, returned as the wet signal.
Signal roomReverb(const Signal& dry, double rate, double size, double damping);

// Peak of |x|.
double peakOf(const Signal& s);
