/*
 * Implements the kit declared in dsp.h: a xorshift noise source, RBJ biquad coefficients with a
 * direct-form-I filter, envelope shapes, an additive renderer, loop-length fitting and a Schroeder
 * reverb. The filter setters only rewrite coefficients and keep the history values, which lets
 * callers sweep a filter while it runs. Randomness comes only from the seeded Noise, so the same
 * inputs always give the same output.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

// Three shift-xor steps update the 32-bit state. Dividing by 2^31 and subtracting 1 maps the range
// 0 to 2^32-1 onto [-1, 1).
double Noise::next()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return double(state) / 2147483648.0 - 1.0;
}

namespace {
struct RbjBase {
    double cosw, alpha;
    RbjBase(double freq, double q, double rate)
    {
        // The frequency is clamped to 0.49 of the rate so w stays below pi and alpha stays
        // positive. For example, 30000 Hz at a rate of 44100 becomes 21609 Hz.
        double w = 2.0 * PI * std::min(freq, rate * 0.49) / rate;
        cosw = std::cos(w);
        alpha = std::sin(w) / (2.0 * q);
    }
};
}  // namespace

// Every coefficient is divided by a0, so run can treat a0 as 1.
void Biquad::lowpass(double freq, double q, double rate)
{
    RbjBase r(freq, q, rate);
    double a0 = 1 + r.alpha;
    b0 = (1 - r.cosw) / 2 / a0;
    b1 = (1 - r.cosw) / a0;
    b2 = b0;
    a1 = -2 * r.cosw / a0;
    a2 = (1 - r.alpha) / a0;
}

void Biquad::highpass(double freq, double q, double rate)
{
    RbjBase r(freq, q, rate);
    double a0 = 1 + r.alpha;
    b0 = (1 + r.cosw) / 2 / a0;
    b1 = -(1 + r.cosw) / a0;
    b2 = b0;
    a1 = -2 * r.cosw / a0;
    a2 = (1 - r.alpha) / a0;
}

void Biquad::bandpass(double freq, double q, double rate)
{
    RbjBase r(freq, q, rate);
    double a0 = 1 + r.alpha;
    b0 = r.alpha / a0;
    b1 = 0;
    b2 = -r.alpha / a0;
    a1 = -2 * r.cosw / a0;
    a2 = (1 - r.alpha) / a0;
}

// Uses the last two inputs and outputs. A coefficient change takes effect on the next sample, and
// the history is kept.
double Biquad::run(double x)
{
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

// One minus smoothstep. For example, u = 0.25 gives 1 - 0.0625 * 2.5 = 0.84375, and u = 0.5 gives
// 0.5.
double smoothFall(double u)
{
    if (u <= 0) return 1.0;
    if (u >= 1) return 0.0;
    return 1.0 - u * u * (3.0 - 2.0 * u);
}

// An attack of zero or less skips the ramp. At t = attack / 2, the result is half of the
// exponential's value.
double hitEnvelope(double t, double attack, double tau)
{
    double a = attack > 0 && t < attack ? t / attack : 1.0;
    return a * std::exp(-t / tau);
}

// Partials at zero, negative, or at or above Nyquist frequency are skipped. tone is evaluated per
// partial at i = 0, 16, 32 and so on, and held between those points. gain is applied per sample
// only after all partials are summed.
Signal renderPartials(const std::vector<Partial>& partials, size_t count, double rate,
                      const std::function<double(double)>& gain,
                      const std::function<double(double, double)>& tone)
{
    Signal out(count, 0.0);
    constexpr size_t BLOCK = 16;
    for (const Partial& p : partials) {
        if (p.freq <= 0 || p.freq >= rate * 0.5) continue;
        double step = 2.0 * PI * p.freq / rate;
        double level = 0;
        for (size_t i = 0; i < count; ++i) {
            if (i % BLOCK == 0) level = p.amp * tone(p.freq, double(i) / rate);
            // phase from the index, not accumulated, so long loops stay exact
            out[i] += level * std::sin(p.phase + step * double(i));
        }
    }
    for (size_t i = 0; i < count; ++i) out[i] *= gain(double(i) / rate);
    return out;
}

// Returns 1 at f = 0 and exactly q at f = cutoff, because the first term vanishes there, leaving 1
// / (1 / q).
double lowpassResponse(double f, double cutoff, double q)
{
    double r = f / cutoff;
    double a = 1.0 - r * r;
    return 1.0 / std::sqrt(a * a + (r / q) * (r / q));
}

// Never returns less than one grid step. For example, at rate 8000 with a 1000-sample loop the
// grid is 8 Hz, so 261.6 Hz gives k = 33 and the result is 264 Hz.
double snapToLoop(double f, double rate, size_t loopLength)
{
    double grid = rate / double(loopLength);
    double k = std::round(f / grid);
    if (k < 1) k = 1;
    return k * grid;
}

// Only even lengths are tried, starting from minLen rounded up to even. Each length gets the
// nearest whole cycle count. The first length with the smallest relative error wins, because the
// 1e-12 margin stops later ties from replacing it. If no length qualifies, the function returns 0
// and stores freq. Example: at 8000 Hz and 250 Hz, length 400 rounds 12.5 cycles to 13 (260 Hz),
// while 416 holds exactly 13 cycles and wins.
size_t loopForPitch(double freq, double rate, size_t minLen, size_t maxLen, double* exactFreq)
{
    double period = rate / freq;
    size_t best = 0;
    double bestErr = 1e9;
    double bestFreq = freq;
    for (size_t len = minLen + (minLen & 1); len <= maxLen; len += 2) {
        double cycles = std::round(double(len) / period);
        if (cycles < 1) continue;
        double f = cycles * rate / double(len);
        double err = std::fabs(f / freq - 1.0);
        if (err < bestErr - 1e-12) {
            bestErr = err;
            best = len;
            bestFreq = f;
        }
    }
    if (exactFreq) *exactFreq = bestFreq;
    return best;
}

// Four parallel feedback combs, each with a one-pole low-pass in its loop and feedback 0.84, are
// summed at 0.25 each. The sum then passes through two all-passes in series with gain 0.5. Only
// the comb lengths scale with size; for example, 29.7 ms at 8000 Hz with size 1 gives 237 samples.
// The output is wet only and has the same length as dry, so any tail past the end is cut off.
Signal roomReverb(const Signal& dry, double rate, double size, double damping)
{
    static const double COMB_MS[4] = {29.7, 37.1, 41.1, 43.7};
    static const double ALLPASS_MS[2] = {5.0, 1.7};
    Signal wet(dry.size(), 0.0);
    for (double ms : COMB_MS) {
        size_t len = std::max<size_t>(1, size_t(ms * size * rate / 1000.0));
        std::vector<double> line(len, 0.0);
        size_t pos = 0;
        double lp = 0;
        double feedback = 0.84;
        for (size_t i = 0; i < dry.size(); ++i) {
            double y = line[pos];
            // A damping of 0 feeds the delayed sample back unfiltered. Values closer to 1 smooth
            // the feedback more strongly.
            lp = y * (1 - damping) + lp * damping;
            line[pos] = dry[i] + lp * feedback;
            pos = (pos + 1) % len;
            wet[i] += y * 0.25;
        }
    }
    for (double ms : ALLPASS_MS) {
        size_t len = std::max<size_t>(1, size_t(ms * rate / 1000.0));
        std::vector<double> line(len, 0.0);
        size_t pos = 0;
        for (size_t i = 0; i < wet.size(); ++i) {
            double buf = line[pos];
            double y = -wet[i] * 0.5 + buf;
            line[pos] = wet[i] + buf * 0.5;
            pos = (pos + 1) % len;
            wet[i] = y;
        }
    }
    return wet;
}

// An empty signal gives 0.
double peakOf(const Signal& s)
{
    double p = 0;
    for (double v : s) p = std::max(p, std::fabs(v));
    return p;
}
