// Note names and note sequences as the music recipes write them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/clip_recipe.hpp"

using namespace qv;

// Checks how recipe text becomes notes: a name to its MIDI number, a number to its frequency, and
// a whole sequence to steps of notes and beats. Failure comes back as an empty optional, and the
// sequence parser also puts the offending token into the caller's error string.
TEST(NoteName, ReadsLettersAccidentalsAndOctaves) {
    struct Case {
        const char* text;
        int midi;
    };
    // The number is 12 * (octave + 1) plus the semitone, so F#5 is 72 + 6 = 78. The accidental
    // counts after the octave: B#3 equals C4, and Cb4 is one below it.
    const Case cases[] = {{"C4", 60}, {"A4", 69}, {"F#5", 78}, {"Bb3", 58}, {"C-1", 0}, {"G9", 127},
                          {"E2", 40}, {"B#3", 60}, {"Cb4", 59}, {"d4", 62}, {"A0", 21}};
    for (auto& c : cases) {
        auto midi = ParseNoteName(c.text);
        ASSERT_TRUE(midi.has_value()) << c.text;
        EXPECT_EQ(*midi, c.midi) << c.text;
    }
    // Cb-1 would be -1 and G#9 would be 128, each one step outside 0..127.
    for (const char* bad : {"", "C", "H4", "C10", "Cb-1", "G#9", "C#", "4C", "C4x", "C 4", "R", "C##4", "Cbb4"})
        EXPECT_FALSE(ParseNoteName(bad).has_value()) << bad;
}

TEST(NoteName, FrequenciesAreEqualTemperedFromA440) {
    EXPECT_FLOAT_EQ(NoteFrequency(69), 440.f);
    EXPECT_FLOAT_EQ(NoteFrequency(81), 880.f);
    EXPECT_NEAR(NoteFrequency(60), 261.6256f, 0.001f);
    EXPECT_NEAR(NoteFrequency(*ParseNoteName("F#5")), 739.9888f, 0.01f);
}

TEST(NoteSequence, ReadsLengthsRestsChordsAndBarLines) {
    std::string error;
    // Tokens without a length take the default of 0.25. "R" and "-" are rests; bar lines and line
    // breaks add no step.
    auto seq = ParseNoteSequence("C4 E4:0.5 R:1 | C4+E4+G4:2 - G4:1/3\n  A4", 0.25f, &error);
    ASSERT_TRUE(seq.has_value()) << error;
    ASSERT_EQ(seq->size(), 7u);
    const std::vector<std::pair<std::vector<int>, float>> expected = {
        {{60}, 0.25f}, {{64}, 0.5f}, {{}, 1.f}, {{60, 64, 67}, 2.f}, {{}, 0.25f}, {{67}, 1.f / 3.f}, {{69}, 0.25f}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*seq)[i].notes, expected[i].first) << i;
        EXPECT_FLOAT_EQ((*seq)[i].beats, expected[i].second) << i;
    }
    // A sequence of bar lines alone is valid and empty, not an error.
    auto empty = ParseNoteSequence("  | ", 1.f);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(NoteSequence, NamesTheFirstBadToken) {
    struct Case {
        const char* text;
        const char* token;
    };
    // The token is quoted whole, with its chord and length, even if only one part is bad.
    const Case cases[] = {{"C4 X4 E4", "'X4'"},     {"C4:abc", "'C4:abc'"}, {"C4:0", "'C4:0'"},
                          {"C4:-1", "'C4:-1'"},     {"C4+:1", "'C4+:1'"},   {"C4:1/0", "'C4:1/0'"},
                          {"E4 C4+Q4:2", "'C4+Q4:2'"}};
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseNoteSequence(c.text, 1.f, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.token), std::string::npos) << c.text << " -> " << error;
    }
}
