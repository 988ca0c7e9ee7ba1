// Finds the tones in a captured 16-bit mono stream of square waves by their zero crossings:
// a tone is a stretch of half-periods of about the same length, ended by silence or by a
// change of pitch. Good for checking what the tone player really sent to the device.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace kifuban::tools {

struct ToneSegment {
    double start_ms;
    double frequency_hz;
    double duration_ms;
};

namespace detail {

struct Run {
    std::size_t start;
    std::size_t length;
    int sign;  // -1, 0, 1
};

inline std::vector<Run> signRuns(std::span<const std::int16_t> samples) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int sign = (samples[i] > 0) - (samples[i] < 0);
        if (runs.empty() || runs.back().sign != sign) {
            runs.push_back({i, 1, sign});
        } else {
            ++runs.back().length;
        }
    }
    return runs;
}

}  // namespace detail

// A half-period belongs to the current tone when it is within this fraction of the tone's
// mean half-period, or within JitterSamples of it (at 48 kHz a 7000 Hz square wave has
// half-periods of 3 and 4 samples).
inline constexpr double PitchTolerance = 0.05;
inline constexpr double JitterSamples = 1.5;
// A run of zeros at least this long is silence between tones.
inline constexpr std::size_t SilenceSamples = 8;

inline std::vector<ToneSegment> findToneSegments(std::span<const std::int16_t> samples,
                                                 int sampleRate) {
    std::vector<ToneSegment> segments;
    std::vector<std::size_t> halves;  // lengths of the current tone's half-periods
    std::size_t start = 0;
    std::size_t end = 0;
    double sum = 0;
    const double rate = sampleRate;
    auto close = [&] {
        // A single half-period is the cut-off tail of a tone, not a tone of its own.
        if (halves.size() >= 2) {
            // The first and last half-periods may be cut short or joined to a neighbour's.
            double interior = 0;
            for (std::size_t i = 1; i + 1 < halves.size(); ++i)
                interior += static_cast<double>(halves[i]);
            const double half = halves.size() >= 4
                                    ? interior / static_cast<double>(halves.size() - 2)
                                    : sum / static_cast<double>(halves.size());
            segments.push_back({1000.0 * static_cast<double>(start) / rate, rate / (2.0 * half),
                                1000.0 * static_cast<double>(end - start) / rate});
        }
        halves.clear();
        sum = 0;
    };
    for (const detail::Run& run : detail::signRuns(samples)) {
        if (run.sign == 0) {
            if (run.length >= SilenceSamples)
                close();
            continue;
        }
        const double length = static_cast<double>(run.length);
        if (!halves.empty()) {
            const double mean = sum / static_cast<double>(halves.size());
            if (std::abs(length - mean) > std::max(JitterSamples, PitchTolerance * mean)) {
                if (halves.size() == 1) {
                    // One odd half-period before a new pitch is the cut-off end of the
                    // previous tone, alone or joined to this tone's first half (same sign):
                    // in that case this tone began one of its half-periods before the join.
                    const std::size_t lead = halves.front();
                    start = lead > run.length ? end - run.length : run.start;
                    halves.clear();
                    sum = 0;
                } else {
                    close();
                    start = run.start;
                }
            }
        } else {
            start = run.start;
        }
        halves.push_back(run.length);
        sum += length;
        end = run.start + run.length;
    }
    close();
    return segments;
}

}  // namespace kifuban::tools
