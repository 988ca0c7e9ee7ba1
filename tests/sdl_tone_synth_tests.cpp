// The tone player's sample schedule: exact sample counts per unit, silence, square waves and
// the "MF" wait condition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/tone_synth.h"
#include "platform/tones.h"

namespace kifuban::sdl {
namespace {

// Queues tones, with lengths in units, on a ToneSynth, then renders a chosen number of samples and
// checks both the waveform and the reported positions. Rendering is what moves the synth's
// position, so the tests use renderAll as their clock: each call carries on where the previous one
// stopped, and some calls drop the samples and keep only the advance. Expected positions come from
// unitsToSamples applied to the total units since the start of a tune, never from adding up the
// rounded lengths of single tones.
std::vector<std::int16_t> renderAll(ToneSynth& synth, std::int64_t samples) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(samples));
    synth.render(out.data(), out.size());
    return out;
}

TEST(ToneSynth, UnitsBecomeSamplesOnAnExactGrid) {
    // 48000 / (18.2 x 32) = 82.417... samples per unit.
    EXPECT_EQ(unitsToSamples(1), 82);
    EXPECT_EQ(unitsToSamples(91), 7500);
    // The fraction is cut off, not rounded: 112 units make 9230.77 samples, which must give 9230.
    EXPECT_EQ(unitsToSamples(112), 9230);  // RejectCue's 100 Hz, about 192 ms
    EXPECT_EQ(unitsToSamples(288), 23736);
    EXPECT_EQ(unitsToSamples(1820 * 32), 48000 * 100);  // 1820 ticks = 100 s
}

TEST(ToneSynth, ToneBoundariesFollowTheAccumulatedUnitsWithoutDrift) {
    // Alternate 1-unit tones and 1-unit rests; each tone starts high, each rest is zeros,
    // so every boundary can be read off the stream.
    ToneSynth synth;
    constexpr int Pairs = 500;
    for (int i = 0; i < Pairs; ++i) {
        synth.push(1000, 1);
        synth.push(SilentFrequency, 1);
    }
    // The 100 extra samples run past the last rest, so the synth can be seen idle while its end
    // position stays at the schedule's end.
    const auto out = renderAll(synth, unitsToSamples(2 * Pairs) + 100);
    for (std::int64_t unit = 0; unit < 2 * Pairs; ++unit) {
        const auto from = unitsToSamples(unit);
        const auto to = unitsToSamples(unit + 1);
        // Cutting a running total at 82.417 samples per unit makes neighbouring boundaries 82 or
        // 83 apart, the odd longer unit making up for the lost fractions.
        ASSERT_TRUE(to - from == 82 || to - from == 83);
        const bool audible = unit % 2 == 0;
        for (std::int64_t k = from; k < to; ++k) {
            ASSERT_EQ(out[static_cast<std::size_t>(k)] != 0, audible)
                << "unit " << unit << " sample " << k;
        }
    }
    // Rounding each tone alone to 82 samples would have lost 417 samples by now.
    EXPECT_EQ(unitsToSamples(2 * Pairs), 82417);
    EXPECT_TRUE(synth.idle());
    EXPECT_EQ(synth.endPosition(), 82417);
}

TEST(ToneSynth, SquareWaveHasTheExactPeriodAndAModerateLevel) {
    ToneSynth synth;
    synth.push(100, 112);
    const auto out = renderAll(synth, unitsToSamples(112));
    // 100 Hz at 48000 samples per second: 240 samples high, 240 low.
    for (std::size_t k = 0; k < out.size(); ++k) {
        // The wave starts high. In 9230 samples there are 38 whole half-waves (9120 samples), and
        // the tone's end cuts the next one, again high, after 110.
        const bool high = (k / 240) % 2 == 0;
        ASSERT_EQ(out[k], high ? DefaultAmplitude : -DefaultAmplitude) << k;
    }
    EXPECT_LT(DefaultAmplitude, 32767 / 3);
}

TEST(ToneSynth, TheAmplitudeScalesTheWaveAndZeroSilencesItWhileTheScheduleGoesOn) {
    // Two synths with the same tones, one muted halfway through the first and given a
    // lower level for the second: the same schedule, sample for sample, at other levels.
    ToneSynth plain;
    ToneSynth changed;
    for (ToneSynth* s : {&plain, &changed}) {
        s->push(100, 112);
        s->push(37, 176);
    }
    const std::int64_t first = unitsToSamples(112);
    const std::int64_t all = unitsToSamples(288);
    const auto a1 = renderAll(plain, first / 2);
    const auto b1 = renderAll(changed, first / 2);
    changed.setAmplitude(0);
    // Taking the remainder instead of first / 2 again lands exactly on the boundary between the
    // tones even when first is odd.
    const auto a2 = renderAll(plain, first - first / 2);
    const auto b2 = renderAll(changed, first - first / 2);
    EXPECT_EQ(changed.position(), plain.position());
    EXPECT_EQ(changed.foregroundPosition(), plain.foregroundPosition());
    EXPECT_EQ(changed.waitingCount(), plain.waitingCount());
    changed.setAmplitude(DefaultAmplitude * 3 / 10);
    const auto a3 = renderAll(plain, all - first);
    const auto b3 = renderAll(changed, all - first);
    EXPECT_EQ(b1, a1);
    for (std::size_t k = 0; k < b2.size(); ++k)
        ASSERT_EQ(b2[k], 0) << k;
    // Integer division truncates toward zero, so scaling a negative sample gives exactly the
    // negated scaled amplitude and both halves of the wave match.
    for (std::size_t k = 0; k < b3.size(); ++k)
        ASSERT_EQ(b3[k], a3[k] * 3 / 10) << k;
    EXPECT_TRUE(changed.idle());
    EXPECT_TRUE(plain.idle());
}

TEST(ToneSynth, RestsAndFrequenciesTheRateCannotCarryAreSilent) {
    struct Case {
        double frequency_hz;
        bool silent;
    };
    // The limit is half the sample rate: at 24000 Hz a half-wave would be one sample long, and
    // silence starts at that very value.
    const Case cases[] = {{37, false},   {7000, false}, {23999, false}, {24000, true},
                          {30000, true}, {32000, true}, {1e6, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(isSilentFrequency(c.frequency_hz), c.silent) << c.frequency_hz;
        ToneSynth synth;
        synth.push(c.frequency_hz, 10);
        const auto out = renderAll(synth, unitsToSamples(10));
        const bool allZero =
            std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; });
        EXPECT_EQ(allZero, c.silent) << c.frequency_hz;
    }
}

TEST(ToneSynth, AToneLastsAtLeastOneUnit) {
    ToneSynth synth;
    synth.push(5000, 0);
    EXPECT_EQ(synth.endPosition(), unitsToSamples(1));
}

TEST(ToneSynth, ForegroundWaitEndsWhenNothingWaitsAndTheLastToneHasTenUnitsToGo) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> units;
        std::int64_t foregroundUnit;  // where the "MF" wait ends, in units from the start
    };
    // The wait ends at the later of two points: ten units before the end, or the start of the last
    // tone. For 112, 176, 1 the end is 289, so ten before it is 279, but the last tone starts at
    // 288, which wins.
    const Case cases[] = {
        {"one long tone", {112}, 102},
        {"long tone waiting behind another", {112, 176}, 278},
        {"short last tone: must have started", {112, 176, 1}, 288},
        {"AcceptCue", {3, 3, 3}, 6},
        {"exactly ten units", {5, 10}, 5},
        {"nothing queued", {}, 0},
    };
    for (const Case& c : cases) {
        ToneSynth synth;
        for (const auto units : c.units)
            synth.push(440, units);
        const std::int64_t ready = unitsToSamples(c.foregroundUnit);
        EXPECT_EQ(synth.foregroundPosition(), ready) << c.name;
        // With nothing queued ready is 0, and ready - 1 would turn into a huge unsigned size in
        // renderAll.
        if (ready > 0) {
            // Stops one sample short, so that the single sample rendered next must be the one that
            // ends the wait.
            renderAll(synth, ready - 1);
            EXPECT_GT(synth.foregroundPosition(), synth.position()) << c.name << ": too early";
            renderAll(synth, 1);
        }
        EXPECT_LE(synth.foregroundPosition(), synth.position()) << c.name;
    }
}

TEST(ToneSynth, WaitingTonesAndTheNextFreeSlot) {
    ToneSynth synth;
    synth.push(100, 3);
    synth.push(200, 3);
    synth.push(300, 3);
    // The first tone sounds from its first sample on.
    EXPECT_EQ(synth.waitingCount(), 2u);
    EXPECT_EQ(synth.nextStartPosition(), unitsToSamples(3));
    renderAll(synth, unitsToSamples(3));
    // Position 247 is the exact start of the second tone, which therefore no longer counts as
    // waiting.
    EXPECT_EQ(synth.waitingCount(), 1u);
    EXPECT_EQ(synth.nextStartPosition(), unitsToSamples(6));
    renderAll(synth, unitsToSamples(9) - unitsToSamples(3));
    EXPECT_TRUE(synth.idle());
    EXPECT_EQ(synth.waitingCount(), 0u);
}

TEST(ToneSynth, ATuneQueuedAfterSilenceStartsAtOnceOnAFreshGrid) {
    ToneSynth synth;
    synth.push(100, 1);
    renderAll(synth, 1000);  // the tone and then silence
    ASSERT_TRUE(synth.idle());
    synth.push(100, 112);
    // Units are counted anew from sample 1000. Carrying on from the earlier unit would put the end
    // at unit 113, 9313 - 82 = 9231 samples on instead of 9230.
    EXPECT_EQ(synth.foregroundPosition(), 1000 + unitsToSamples(102));
    EXPECT_EQ(synth.endPosition(), 1000 + unitsToSamples(112));
    const auto out = renderAll(synth, 1);
    EXPECT_EQ(out[0], DefaultAmplitude);
}

TEST(ToneSynth, RenderingWithoutOutputMovesTheSameSchedule) {
    ToneSynth a;
    ToneSynth b;
    for (ToneSynth* s : {&a, &b}) {
        s->push(570, 3);
        s->push(615, 3);
        s->push(SilentFrequency, 3);
    }
    // 300 samples end inside the second tone, which spans 247 to 494, so the comparison of the
    // next 500 also shows that a null buffer moves the wave's phase along with the position.
    renderAll(a, 300);
    b.render(nullptr, 300);
    EXPECT_EQ(a.position(), b.position());
    EXPECT_EQ(a.waitingCount(), b.waitingCount());
    EXPECT_EQ(renderAll(a, 500), renderAll(b, 500));
}

}  // namespace
}  // namespace kifuban::sdl
