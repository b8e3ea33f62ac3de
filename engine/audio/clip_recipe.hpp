#pragma once
// The recipe language the game's sounds are written in (content/sounds/*.json), and its parser.
//
// A file holds {"clips": [clip, ...]}, a bare array of clips, or one clip object.
//
// clip:
//   "name"     string, required, unique in the library
//   "stereo"   bool (false): two channels; voices place themselves with "pan"
//   "gain"     master gain (1)
//   "length"   seconds; cuts or pads the clip to exactly this (default: until the last voice,
//              its release and any echo tail have died away; for a "loop", the music's length)
//   "loop"     bool (false): music that repeats until stopped; the tails of the last notes
//              wrap round to the start so the seam is clean
//   "tempo"    beats per minute for "tracks" (120)
//   "voices"   [voice, ...]   single sounds layered at their offsets
//   "tracks"   [track, ...]   note sequences (music, jingles)
//   "filter", "echo"          applied to the whole mix (see voice)
//
// voice:
//   "wave"     "sine" | "square" | "triangle" | "saw" | "noise" | "pulse"  ("sine")
//   "duty"     pulse width 0.01..0.99 ("pulse" only; 0.5)
//   "at"       start offset in seconds (0)
//   "duration" seconds the note is held before its release (0.2)
//   pitch, one of:
//     "freq": Hz  |  "note": "A4"  |
//     "pitch": {"start": Hz or note, "end": Hz or note, "curve": "exp" | "linear" ("exp"),
//               "time": seconds the sweep takes (the duration)}
//     (for "noise" the pitch is the rate at which the noise changes value; none = white noise)
//   "envelope" {"attack": s (0.005), "decay": s (0.05), "sustain": 0..1 (0.7), "release": s (0.05)}
//   "vibrato"  {"rate": Hz (6), "depth": semitones (0.3), "delay": s (0)}
//   "filter"   {"type": "lowpass" | "highpass", "cutoff": Hz, "cutoffEnd": Hz (sweep over the voice)}
//   "gain"     0..4 (0.5)
//   "pan"      -1 left .. 1 right (0; stereo clips only)
//   "echo"     {"delay": s (0.15), "feedback": 0..0.95 (0.35), "mix": 0..1 (0.5)}
//   "repeat"   {"count": n (1), "every": s (duration + release), "step": semitones per repeat (0),
//               "gainStep": factor per repeat (1)}
//   "seed"     integer for "noise" (each voice gets its own by default; never the game's Random)
//
// track:
//   "instrument" a voice without pitch, "at" or "duration" (wave, duty, envelope, vibrato,
//                filter, gain, pan, echo)
//   "notes"    "C4 E4:0.5 G4:0.5 R:1 C5+E5+G5:2 | ..." or an array of such strings.
//              A token is NOTE[:beats]; NOTE is a letter A-G, an optional # or b and an octave
//              (-1..9, A4 = 440 Hz); "R" or "-" is a rest; "+" joins notes into a chord; "|"
//              is a bar line (ignored). Beats default to the track's "beat".
//   "beat"     default beats per token (1)
//   "legato"   fraction of each note's time it is held before its release (0.9)
//   "transpose" semitones (0)
//   "repeat"   times the note list is played (1)
//   "at" seconds / "atBeats" beats: start offset (0)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {

enum class Waveform { Sine, Square, Triangle, Saw, Noise, Pulse };

struct Envelope {
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
};

struct FilterSpec {
    enum class Type { None, LowPass, HighPass } type = Type::None;
    float cutoff = 1000.f;
    float cutoffEnd = -1.f;  // < 0: no sweep
};

struct EchoSpec {
    bool on = false;
    float delay = 0.15f, feedback = 0.35f, mix = 0.5f;
};

struct VibratoSpec {
    bool on = false;
    float rate = 6.f, depth = 0.3f, delay = 0.f;
};

// How a voice sounds, apart from when and at what pitch (a track's instrument is one of these).
struct Instrument {
    Waveform wave = Waveform::Sine;
    float duty = 0.5f;
    Envelope envelope;
    VibratoSpec vibrato;
    FilterSpec filter;
    float gain = 0.5f;
    float pan = 0.f;
    EchoSpec echo;
    std::optional<unsigned> seed;
};

struct VoiceSpec {
    Instrument sound;
    float at = 0.f;
    float duration = 0.2f;
    float freqStart = 0.f;      // Hz; 0 = unpitched (white noise)
    float freqEnd = 0.f;        // Hz; equal to start when there is no sweep
    bool exponentialSweep = true;
    float sweepTime = -1.f;     // < 0: the duration
    int repeatCount = 1;
    float repeatEvery = -1.f;   // < 0: duration + release
    float repeatStep = 0.f;     // semitones
    float repeatGainStep = 1.f;
};

// One step of a note sequence: the notes sounding together (MIDI numbers; empty = rest).
struct NoteEvent {
    std::vector<int> notes;
    float beats = 1.f;
};

struct TrackSpec {
    Instrument instrument;
    std::vector<NoteEvent> events;
    float legato = 0.9f;
    int transpose = 0;
    int repeat = 1;
    float atSeconds = 0.f;
    float atBeats = 0.f;
};

struct ClipRecipe {
    std::string name;
    bool stereo = false;
    bool loop = false;
    float gain = 1.f;
    float length = -1.f;  // < 0: natural length
    float tempo = 120.f;
    std::vector<VoiceSpec> voices;
    std::vector<TrackSpec> tracks;
    FilterSpec filter;
    EchoSpec echo;
};

// MIDI number of "C4" (60), "F#5", "Bb3", "A-1" ...; nullopt when the text is not a note.
std::optional<int> ParseNoteName(std::string_view text);
// Equal temperament, A4 (69) = 440 Hz.
float NoteFrequency(int midi);
// A whole sequence ("C4 E4:0.5 R:1 C4+E4:2 | G4"); nullopt and `error` set on the first bad token.
std::optional<std::vector<NoteEvent>> ParseNoteSequence(std::string_view text, float defaultBeats,
                                                        std::string* error = nullptr);

// Reads one clip object; nullopt with a reason in `error` when the recipe cannot be used.
std::optional<ClipRecipe> ParseClipRecipe(const nlohmann::json& clip, std::string* error = nullptr);

// Seconds from the clip's start until it falls silent (before any "length" or loop cut).
float NaturalLength(const ClipRecipe& recipe);
// Seconds an echo rings on after its source stops (0 when off).
float EchoTail(const EchoSpec& echo);
// Seconds from one repeat of a voice to the next.
float RepeatInterval(const VoiceSpec& voice);
// The clip's final length in seconds: "length" if given, else the music's length for a loop,
// else the natural length.
float ClipLength(const ClipRecipe& recipe);

}  // namespace qv
