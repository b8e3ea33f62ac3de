// Recipes become the sounds they describe: length, loudness, pitch, and each effect doing its job.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/audio/clip_recipe.hpp"
#include "engine/audio/synthesiser.hpp"
#include "engine/core/random.hpp"

using namespace qv;
using nlohmann::json;

namespace {

// Builds clips from JSON recipes and measures them, with no stored audio to compare against.
// Recipe parses, Synthesise renders, Channel picks one side as floats, and Rms, Pitch and
// Roughness reduce a stretch of it to a number, with windows given in seconds and turned into
// samples by kRate. The streaming tests at the end compare exactly instead: a reader from
// MakeLoopSource must give the same samples as SynthesiseSamples, pass after pass.
constexpr int kRate = AudioClip::kFrequency;

// A recipe that does not parse fails the test but does not end it; the caller carries on with an
// empty recipe.
ClipRecipe Recipe(const json& j) {
    std::string error;
    auto r = ParseClipRecipe(j, &error);
    EXPECT_TRUE(r.has_value()) << error << "\n" << j.dump();
    return r ? *r : ClipRecipe{};
}

// One channel of a clip as floats in -1..1.
std::vector<float> Channel(const AudioClip& clip, int channel = 0) {
    std::vector<float> out;
    const auto& s = clip.samples();
    // Samples are interleaved, so one channel is every channels()-th value from its own index on.
    for (size_t i = channel; i < s.size(); i += clip.channels()) out.push_back(s[i] / 32768.f);
    return out;
}

// A window beyond the end of the clip gives 0, which reads as silence, so windows must lie inside
// the clip for a quietness check to mean anything.
float Rms(const std::vector<float>& x, float from, float to) {
    size_t a = size_t(from * kRate), b = std::min(x.size(), size_t(to * kRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(x[i]) * x[i];
    return b > a ? float(std::sqrt(sum / double(b - a))) : 0.f;
}

// Estimated frequency from upward zero crossings in a window.
float Pitch(const std::vector<float>& x, float from, float to) {
    size_t a = size_t(from * kRate), b = std::min(x.size(), size_t(to * kRate));
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        if (x[i - 1] < 0.f && x[i] >= 0.f) ++crossings;
    // Crossings are whole numbers, so the result moves in steps of one over the window: 6.25 Hz
    // for 0.16 s, 20 Hz for 0.05 s. Tolerances have to leave room for that.
    return float(crossings) / (float(b - a) / kRate);
}

// Energy of the sample-to-sample difference: how much high-frequency content there is.
float Roughness(const std::vector<float>& x) {
    // Grows with the square of the loudness, so sounds of different levels compare fairly only
    // after dividing by Rms squared.
    double sum = 0;
    for (size_t i = 1; i < x.size(); ++i) sum += double(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    return float(sum / double(x.size()));
}

}  // namespace

TEST(Synthesis, EveryWaveformSoundsForItsStatedLength) {
    for (const char* wave : {"sine", "square", "triangle", "saw", "noise", "pulse"}) {
        // The note lasts 0.2 s and the stated length 0.3 s, which leaves a stretch at the end that
        // must be silent.
        json j = {{"name", wave},
                  {"length", 0.3},
                  {"voices", {{{"wave", wave}, {"freq", 440}, {"duty", 0.2}, {"duration", 0.2}, {"gain", 0.8}}}}};
        auto clip = Synthesise(Recipe(j));
        EXPECT_EQ(clip->frames(), int(std::lround(0.3 * kRate))) << wave;
        EXPECT_NEAR(clip->length(), 0.3f, 1e-4f) << wave;
        EXPECT_EQ(clip->channels(), 1);
        auto x = Channel(*clip);
        EXPECT_GT(Rms(x, 0.02f, 0.18f), 0.2f) << wave;
        EXPECT_LT(Rms(x, 0.26f, 0.3f), 1e-3f) << wave << " should have died away after its release";
        // Noise has no steady pitch to measure.
        if (std::string(wave) != "noise") {
            EXPECT_NEAR(Pitch(x, 0.02f, 0.18f), 440.f, 15.f) << wave;
        }
    }
}

TEST(Synthesis, NaturalLengthCoversReleaseRepeatsAndEcho) {
    auto plain = Recipe({{"name", "a"},
                         {"voices", {{{"freq", 300}, {"duration", 0.1}, {"envelope", {{"release", 0.2}}}}}}});
    EXPECT_NEAR(ClipLength(plain), 0.3f, 1e-5f);
    auto repeated = Recipe({{"name", "b"},
                            {"voices", {{{"freq", 300}, {"at", 0.05}, {"duration", 0.1}, {"envelope", {{"release", 0.01}}},
                                          {"repeat", {{"count", 4}, {"every", 0.15}}}}}}});
    // The count includes the first sounding, so the last of four starts at 0.05 + 3 * 0.15 = 0.5 s
    // and ends, with its release, at 0.61 s.
    EXPECT_NEAR(ClipLength(repeated), 0.05f + 3 * 0.15f + 0.1f + 0.01f, 1e-5f);
    auto echoed = Recipe({{"name", "c"},
                          {"voices", {{{"freq", 300}, {"duration", 0.1}, {"echo", {{"delay", 0.1}, {"feedback", 0.0}}}}}}});
    // With no feedback there is a single echo: 0.1 s of note and 0.1 s of delay leave 0.05 s for
    // the release, which this recipe does not state.
    EXPECT_NEAR(ClipLength(echoed), 0.25f, 1e-5f);
    auto clip = Synthesise(repeated);
    auto x = Channel(*clip);
    // Each repeat sounds; the gaps between them are quiet.
    for (int k = 0; k < 4; ++k) {
        float start = 0.05f + 0.15f * k;
        EXPECT_GT(Rms(x, start + 0.01f, start + 0.09f), 0.1f) << k;
    }
    // The first sounding is over at 0.16 s and the next begins at 0.2 s; this window, 0.165 to
    // 0.195 s, lies between them.
    EXPECT_LT(Rms(x, 0.05f + 0.115f, 0.05f + 0.145f), 1e-3f);
}

TEST(Synthesis, PitchSweepsMoveInTheirDirection) {
    for (const char* curve : {"exp", "linear"}) {
        auto clip = Synthesise(Recipe({{"name", "sweep"},
                                       {"voices", {{{"wave", "sine"}, {"duration", 0.5}, {"gain", 0.8},
                                                    {"pitch", {{"start", 200}, {"end", "A5"}, {"curve", curve}}}}}}}));
        auto x = Channel(*clip);
        // Both curves start at 200 but have already risen within the window, the linear one
        // faster, so the target is 210 with room for both.
        EXPECT_NEAR(Pitch(x, 0.f, 0.05f), 210.f, 40.f) << curve;
        EXPECT_NEAR(Pitch(x, 0.45f, 0.5f), 860.f, 60.f) << curve;
        // Halfway: the exponential sweep is at the geometric mean, the linear at the arithmetic.
        float mid = Pitch(x, 0.23f, 0.27f);
        // From 200 to 880 Hz the geometric mean is about 420 and the arithmetic 540. The tolerance
        // of 50 is less than half the gap, so one curve cannot pass for the other.
        EXPECT_NEAR(mid, std::string(curve) == "exp" ? 420.f : 540.f, 50.f) << curve;
    }
}

TEST(Synthesis, VibratoWobblesThePitch) {
    auto steady = Channel(*Synthesise(Recipe({{"name", "s"}, {"voices", {{{"freq", 500}, {"duration", 1.0}}}}})));
    auto wobbly = Channel(*Synthesise(Recipe(
        {{"name", "w"}, {"voices", {{{"freq", 500}, {"duration", 1.0}, {"vibrato", {{"rate", 4}, {"depth", 3}}}}}}})));
    auto spread = [](const std::vector<float>& x) {
        float lo = 1e9f, hi = 0;
        for (float t = 0.05f; t < 0.85f; t += 0.025f) {
            // The 0.1 s window is shorter than half a wobble (0.125 s at rate 4), so highs and
            // lows do not average out. It counts in steps of 10 Hz, which is why the steady tone
            // is allowed some spread.
            float p = Pitch(x, t, t + 0.1f);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        return hi - lo;
    };
    EXPECT_LT(spread(steady), 25.f);
    EXPECT_GT(spread(wobbly), 80.f);
}

TEST(Synthesis, FiltersShapeTheTone) {
    auto noise = [](const json& filter) {
        // The fixed seed gives all three runs the same noise, so any difference comes from the
        // filter.
        json voice = {{"wave", "noise"}, {"duration", 0.5}, {"gain", 0.5}, {"seed", 7}};
        if (!filter.is_null()) voice["filter"] = filter;
        return Channel(*Synthesise(Recipe({{"name", "n"}, {"voices", {voice}}})));
    };
    auto raw = noise(nullptr);
    auto low = noise({{"type", "lowpass"}, {"cutoff", 800}});
    auto high = noise({{"type", "highpass"}, {"cutoff", 6000}});
    EXPECT_LT(Roughness(low), Roughness(raw) * 0.2f);
    // The filter also takes away loudness, so roughness is divided by the mean square: what is
    // compared is how bright the sound is, not how loud.
    EXPECT_GT(Roughness(high) / (Rms(high, 0, 0.5f) * Rms(high, 0, 0.5f)),
              Roughness(raw) / (Rms(raw, 0, 0.5f) * Rms(raw, 0, 0.5f)));
    EXPECT_LT(Rms(high, 0.05f, 0.45f), Rms(raw, 0.05f, 0.45f));
}

TEST(Synthesis, EchoRepeatsTheSoundLater) {
    auto dry = Recipe({{"name", "d"}, {"voices", {{{"freq", 600}, {"duration", 0.05}, {"envelope", {{"release", 0.01}}}}}}});
    auto wet = dry;
    // Set on a copy of the parsed recipe, so the echo is the only difference from `dry`. Its delay
    // of 0.2 s puts the repeats at 0.2 and 0.4 s.
    wet.voices[0].sound.echo = EchoSpec{true, 0.2f, 0.5f, 0.6f};
    auto x = Channel(*Synthesise(wet));
    EXPECT_GT(ClipLength(wet), 0.5f);
    // The sound itself ends at 0.06 s, so nothing may be heard until the first repeat.
    EXPECT_LT(Rms(x, 0.08f, 0.19f), 1e-3f);
    float first = Rms(x, 0.2f, 0.25f), second = Rms(x, 0.4f, 0.45f);
    EXPECT_GT(first, 0.05f);
    // Each repeat is the one before it times the feedback of 0.5. Taking the ratio keeps the
    // loudness of the first echo out of the check.
    EXPECT_NEAR(second / first, 0.5f, 0.1f);
}

TEST(Synthesis, StereoVoicesTakeTheirSide) {
    auto clip = Synthesise(Recipe({{"name", "st"},
                                   {"stereo", true},
                                   {"voices", {{{"freq", 300}, {"duration", 0.2}, {"pan", -1}},
                                               {{"freq", 700}, {"duration", 0.2}, {"pan", 1}, {"at", 0.3}}}}}));
    EXPECT_EQ(clip->channels(), 2);
    // The voices sound one after the other, so each window holds just one of them, and the
    // opposite side must be silent, not merely quieter.
    auto l = Channel(*clip, 0), r = Channel(*clip, 1);
    EXPECT_GT(Rms(l, 0.02f, 0.18f), 0.2f);
    EXPECT_LT(Rms(r, 0.02f, 0.18f), 1e-3f);
    EXPECT_LT(Rms(l, 0.32f, 0.48f), 1e-3f);
    EXPECT_GT(Rms(r, 0.32f, 0.48f), 0.2f);
}

TEST(Synthesis, TracksPlayTheirNotesInTempo) {
    // 120 beats a minute: each beat half a second.
    auto r = Recipe({{"name", "tune"},
                     {"tempo", 120},
                     {"loop", true},
                     {"tracks", {{{"instrument", {{"wave", "triangle"}, {"gain", 0.7}}},
                                  {"notes", "A4 R A5:2 | C4+E4:1"}}}}});
    // One beat of A4, one of rest, two of A5 and one of the chord make five beats of 0.5 s.
    EXPECT_NEAR(ClipLength(r), 2.5f, 1e-5f);
    auto clip = Synthesise(r);
    EXPECT_TRUE(clip->loop());
    // A loop lasts exactly its beats; the last note's release does not lengthen it.
    EXPECT_EQ(clip->frames(), int(2.5 * kRate));
    auto x = Channel(*clip);
    EXPECT_NEAR(Pitch(x, 0.05f, 0.4f), 440.f, 15.f);
    EXPECT_LT(Rms(x, 0.5f, 0.95f), 0.01f);
    EXPECT_NEAR(Pitch(x, 1.1f, 1.8f), 880.f, 20.f);
    EXPECT_GT(Rms(x, 2.05f, 2.2f), 0.1f);
}

TEST(Synthesis, ALoopWrapsItsTailsToTheStart) {
    // A note held over the loop's end: its release sounds again at the start.
    auto r = Recipe({{"name", "wrap"},
                     {"loop", true},
                     {"tempo", 60},
                     {"tracks", {{{"instrument", {{"envelope", {{"release", 0.3}}}}}, {"legato", 1.0}, {"notes", "R:1 A4:1"}}}}});
    // At 60 beats a minute A4 fills the second from 1 to 2, held to the very end by the legato of
    // 1. Its 0.3 s release would run to 2.3 s and lands on 0 to 0.3 s instead, where the recipe
    // has only a rest.
    auto x = Channel(*Synthesise(r));
    EXPECT_EQ(x.size(), size_t(2 * kRate));
    EXPECT_GT(Rms(x, 0.f, 0.1f), 0.05f);
    EXPECT_LT(Rms(x, 0.35f, 0.95f), 1e-3f);
}

TEST(Synthesis, IsRepeatableAndLeavesTheGameRandomAlone) {
    json j = {{"name", "boom"},
              {"voices", {{{"wave", "noise"}, {"duration", 0.3}, {"pitch", {{"start", 2000}, {"end", 100}}}},
                          {{"wave", "noise"}, {"duration", 0.2}}}}};
    Random::InitState(1234);
    float expected = Random::Value();
    // Seeded again to the same state: if the synthesiser drew even one number from Random, the
    // next Value would no longer be the expected one.
    Random::InitState(1234);
    auto a = Synthesise(Recipe(j));
    auto b = Synthesise(Recipe(j));
    EXPECT_EQ(Random::Value(), expected);
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_GT(a->Peak(), 3000);
    // Two noise voices of one clip are not the same noise.
    auto v0 = Recipe(j);
    v0.voices.pop_back();
    auto only0 = Synthesise(v0);
    EXPECT_NE(only0->samples(), std::vector<int16_t>(a->samples().begin(), a->samples().begin() + only0->frames()));
}

TEST(Synthesis, AStatedLengthCutsWithoutAClick) {
    auto clip = Synthesise(Recipe({{"name", "cut"}, {"length", 0.1}, {"voices", {{{"wave", "square"}, {"freq", 200}, {"duration", 1.0}}}}}));
    EXPECT_EQ(clip->frames(), int(0.1 * kRate));
    EXPECT_EQ(clip->samples().back(), 0);
    // Twenty samples before the end the square wave is already low, so the cut is a short fade and
    // not a single jump to zero.
    EXPECT_LT(std::abs(clip->samples()[clip->samples().size() - 20]), 2000);
}

namespace {

struct StreamCase {
    // Used as the test's name too, so it must be unique and hold only letters, digits and
    // underscores. For a tune from the content it is also the file's name.
    std::string name;
    json recipe;  // or, when null, the tune of that name from the game's content
    // Block sizes in frames, used in turn and started over when they run out.
    std::vector<int> blocks;
    // How much to read, in lengths of the clip; it need not be whole.
    double passes;
};

std::string CaseName(const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; }
// Without this the test framework would print the parameter as raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

ClipRecipe ContentTune(const std::string& name) {
    std::ifstream in(std::string(QUIVER_CONTENT_DIR) + "/sounds/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the text empty, which does not parse; the exception
    // then fails the test.
    json doc = json::parse(text.str());
    if (doc.is_object() && doc.contains("clips")) doc = doc["clips"][0];
    return Recipe(doc);
}

struct TuneStream : ::testing::TestWithParam<StreamCase> {};

}  // namespace

// A tune made as it plays, a block at a time, is the tune made whole, pass after pass: the game's
// tunes, and small loops through every stage (panned parts, echoes of a part and of the whole mix,
// a swept filter, noise, tails ringing over several passes), read in blocks of awkward sizes.
TEST_P(TuneStream, GivesTheWholeClipOverAndOver) {
    const StreamCase& c = GetParam();
    ClipRecipe r = c.recipe.is_null() ? ContentTune(c.name) : Recipe(c.recipe);
    ASSERT_TRUE(r.loop);
    const std::vector<int16_t> whole = SynthesiseSamples(r);
    const size_t ch = r.stereo ? 2 : 1, frames = whole.size() / ch;
    // An empty clip would make the comparison below divide by zero.
    ASSERT_GT(frames, 0u);
    // Deferred work runs on the thread that asks for it, so no worker thread is started here. The
    // source is a temporary, so the reader must hold on to whatever it needs from it.
    auto reader = MakeLoopSource(r, std::launch::deferred)->OpenLoop();
    const size_t total = size_t(c.passes * double(frames));
    std::vector<int16_t> got(total * ch);
    size_t at = 0;
    for (size_t k = 0; at < total; ++k) {
        // The last block is cut to what remains, so Read does not write past the buffer. Counts
        // are in frames, and offsets into the buffer are multiplied by the channels.
        const int n = int(std::min<size_t>(size_t(c.blocks[k % c.blocks.size()]), total - at));
        // A block that crosses the loop's end must still be filled completely, with the start of
        // the next pass.
        ASSERT_EQ(reader->Read(got.data() + at * ch, n), n);
        at += size_t(n);
    }
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], whole[i % whole.size()]) << "frame " << i / ch << " (pass " << i / whole.size() << ")";
}

// The game's tunes run 1.05 passes, just far enough to cross their seam. In the last case a 0.04 s
// note with a 0.12 s release rings for 0.16 s in a 0.05 s loop, so its tail crosses three seams,
// and six passes leave time for it to build up and settle.
INSTANTIATE_TEST_SUITE_P(
    Synthesis, TuneStream,
    ::testing::Values(
        StreamCase{"bg1", nullptr, {997, 4096}, 1.05}, StreamCase{"bg2", nullptr, {1024}, 1.05},
        StreamCase{"bgNoel", nullptr, {4096, 333}, 1.05},
        StreamCase{"StereoEchoesAndSweptFilter",
                   {{"name", "s"},
                    {"loop", true},
                    {"stereo", true},
                    {"tempo", 240},
                    {"filter", {{"type", "lowpass"}, {"cutoff", 3000}, {"cutoffEnd", 600}}},
                    {"echo", {{"delay", 0.03}, {"feedback", 0.5}, {"mix", 0.4}}},
                    {"voices",
                     {{{"wave", "noise"}, {"freq", 3000}, {"pan", -0.7}, {"duration", 0.05}, {"repeat", {{"count", 3}, {"every", 0.1}}}},
                      {{"wave", "square"}, {"note", "E5"}, {"at", 0.1}, {"pan", 0.4}, {"echo", {{"delay", 0.02}}}}}},
                    {"tracks",
                     {{{"instrument", {{"wave", "saw"}, {"pan", 0.6}, {"filter", {{"type", "highpass"}, {"cutoff", 200}}}}},
                       {"notes", "A3+E4:0.5 C4:0.25 R:0.25 G3:1"}}}}},
                   {1, 37, 1000, 4096},
                   2.5},
        StreamCase{"MonoTailsOverSeveralPasses",
                   {{"name", "m"},
                    {"loop", true},
                    {"length", 0.05},
                    {"voices",
                     {{{"wave", "triangle"}, {"freq", 330}, {"duration", 0.04}, {"envelope", {{"release", 0.12}}}},
                      {{"wave", "pulse"}, {"duty", 0.2}, {"freq", 110}, {"duration", 0.03}, {"echo", {{"delay", 0.01}, {"feedback", 0.6}}},
                       {"vibrato", {{"rate", 30}}}}}}},
                   {7, 64, 513},
                   6.0}),
    CaseName);
