/*
 * Reduces an interleaved stereo buffer to a Measurement and prints one as a line of text. Measure
 * takes levels and sample steps in one pass, then the loudest stretch with a sliding window, then
 * the spectrum from overlapping FFT blocks of the mono mix. An empty buffer returns the defaults
 * untouched, which also keeps the later divisions by the frame count valid.
 */
#include "Measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include <fmt/format.h>

namespace synth {

namespace {

// Silence has no logarithm, so it reads as -200; 0.5 gives about -6.
double Db(double v) { return v > 0 ? 20 * std::log10(v) : -200; }

// In-place radix-2 transform; the size must be a power of two. The first loop puts entries in
// bit-reversed order, the second merges blocks of doubling length.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once; with n = 8, 1 and 4 swap at i = 1 and
        // stay put at i = 4.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> x = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * x;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                x *= w;
            }
        }
    }
}

}  // namespace

Measurement Measure(const std::vector<float>& s, int rate) {
    Measurement m;
    const size_t frames = s.size() / 2;
    if (frames == 0) return m;
    m.seconds = static_cast<double>(frames) / rate;
    double sum = 0, peak = 0, dc = 0;
    std::vector<float> steps;
    steps.reserve(frames);
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const double v = s[2 * i + c];
            sum += v * v;
            dc += v;
            peak = std::max(peak, std::fabs(v));
            m.clipped += std::fabs(v) >= 0.999;
        }
        if (i > 0) steps.push_back(std::max(std::fabs(s[2 * i] - s[2 * i - 2]), std::fabs(s[2 * i + 1] - s[2 * i - 1])));
    }
    m.peakDb = Db(peak);
    m.rmsDb = Db(std::sqrt(sum / (2.0 * static_cast<double>(frames))));
    m.dc = dc / (2.0 * static_cast<double>(frames));
    m.startLevel = std::max(std::fabs(s[0]), std::fabs(s[1]));
    m.endLevel = std::max(std::fabs(s[2 * frames - 2]), std::fabs(s[2 * frames - 1]));
    m.seamJump = std::max(std::fabs(s[0] - s[2 * frames - 2]), std::fabs(s[1] - s[2 * frames - 1]));
    if (!steps.empty()) {
        // The index stays below the size: 200 steps give 198. nth_element places just that one
        // value correctly, without a full sort.
        auto p99 = steps.begin() + static_cast<ptrdiff_t>(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), p99, steps.end());
        m.typicalStep = *p99;
    }
    // A sound shorter than 0.4 s is its own window, so best is then the energy of the whole sound.
    const size_t window = std::min(frames, static_cast<size_t>(rate * 0.4));
    double acc = 0, best = 0;
    for (size_t i = 0; i < frames; ++i) {
        acc += s[2 * i] * s[2 * i] + s[2 * i + 1] * s[2 * i + 1];
        // Drops the frame that has just left the window, so acc covers at most window frames.
        if (i >= window) acc -= s[2 * (i - window)] * s[2 * (i - window)] + s[2 * (i - window) + 1] * s[2 * (i - window) + 1];
        best = std::max(best, acc);
    }
    m.loudestDb = Db(std::sqrt(best / (2.0 * static_cast<double>(window))));

    constexpr size_t kN = 2048;
    std::vector<double> power(kN / 2, 0.0);
    std::vector<std::complex<double>> buf(kN);
    // Blocks overlap by half. The start == 0 case lets a sound below 2048 frames through once,
    // padded with zeros.
    for (size_t start = 0; start + kN <= frames || start == 0; start += kN / 2) {
        for (size_t i = 0; i < kN; ++i) {
            const size_t f = start + i;
            const double v = f < frames ? 0.5 * (s[2 * f] + s[2 * f + 1]) : 0.0;
            buf[i] = v * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kN));
        }
        Fft(buf);
        for (size_t k = 0; k < kN / 2; ++k) power[k] += std::norm(buf[k]);
        if (start + kN >= frames) break;
    }
    const double edges[4] = {150, 600, 2500, 8000};
    double total = 0, weighted = 0;
    // Bin 0 is the constant offset, already reported as dc, so it stays out of the shares.
    for (size_t k = 1; k < kN / 2; ++k) {
        const double hz = static_cast<double>(k) * rate / kN;
        total += power[k];
        weighted += power[k] * hz;
        // At 44100 Hz bin 7 is 150.7 Hz and lands in band 1, while bin 6 at 129.2 Hz stays in band
        // 0.
        int band = 0;
        while (band < 4 && hz >= edges[band]) ++band;
        m.bands[band] += power[k];
    }
    if (total > 0) {
        m.centroidHz = weighted / total;
        for (double& b : m.bands) b /= total;
    }
    return m;
}

std::string Describe(const std::string& name, const Measurement& m) {
    return fmt::format(
        "{:<22} {:6.2f}s  peak {:6.1f} dB  rms {:6.1f} dB  loudest {:6.1f} dB  dc {:+.4f}  start {:.4f} end {:.4f}  "
        "seam {:.4f} (step {:.4f})  clipped {}  centroid {:5.0f} Hz  bands {:2.0f}/{:2.0f}/{:2.0f}/{:2.0f}/{:2.0f} %",
        name, m.seconds, m.peakDb, m.rmsDb, m.loudestDb, m.dc, m.startLevel, m.endLevel, m.seamJump, m.typicalStep,
        m.clipped, m.centroidHz, m.bands[0] * 100, m.bands[1] * 100, m.bands[2] * 100, m.bands[3] * 100, m.bands[4] * 100);
}

}  // namespace synth
