// audio_measure FILE: reads a raw capture (signed 16-bit little-endian mono, 48000 samples
// per second, as SDL's disk audio driver writes it) and prints one line per tone found:
// "start_ms frequency_hz duration_ms peak", peak the largest sample magnitude in the tone.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "tools/audio_segments.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kifuban-audio-measure FILE   (raw s16le mono 48000 Hz)\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "kifuban-audio-measure: cannot read '" << argv[1] << "'\n";
        return 1;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    for (const auto& s : kifuban::tools::findToneSegments(samples, 48000)) {
        const auto first = static_cast<std::size_t>(s.start_ms * 48.0);
        const auto last =
            std::min(samples.size(), static_cast<std::size_t>((s.start_ms + s.duration_ms) * 48.0));
        int peak = 0;
        for (std::size_t i = first; i < last; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        std::printf("%.3f %.3f %.3f %d\n", s.start_ms, s.frequency_hz, s.duration_ms, peak);
    }
    return 0;
}
