/*
 * Turns the JSON description of a clip into a checked ClipRecipe and works out how long that clip
 * lasts. ParseClipRecipe reads the clip's own fields, then hands each voice and track to its
 * parser, and both of those share one instrument parser. A bad value at any depth throws a
 * RecipeError through Fail; ParseClipRecipe catches it and returns the text, so a half-filled
 * recipe never gets out. An unknown field only logs a warning. The length functions need the
 * finished recipe, so they run last, as a final check on the total.
 */
#include "engine/audio/clip_recipe.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "engine/core/log.hpp"

namespace qv {

namespace {

// Longest clip a recipe may ask for; anything longer is an authoring slip (and memory).
constexpr float kMaxSeconds = 300.f;
// In Hz, for pitches and filter cutoffs alike. Pitch's error text spells the number out, so change
// both together.
constexpr float kMaxFreq = 20000.f;

// A reason a recipe cannot be used; caught at the top and turned into the error text.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets the value-returning parsers end in a call to this without a return after it.
// `where` grows as the parsers go deeper, giving texts like "voice 2 echo: 'mix' must be a
// number"; clip-level fields pass "" and get no prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw RecipeError(where.empty() ? what : where + ": " + what);
}

// Unknown fields are kept going (the sound still plays) but named, so a typo is noticed.
void WarnUnknown(const nlohmann::json& obj, std::initializer_list<const char*> known,
                 const std::string& clip, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
        if (!found) Log::Warning("Sound recipe '" + clip + "': unknown field '" + it.key() + "' in " + where);
    }
}

// An absent field gives `def` as it is, without the range check. Callers rely on this: they pass
// -1 with a positive `lo`, so -1 can only mean "not given" and no recipe can write it itself.
float Number(const nlohmann::json& obj, const char* key, float def, float lo, float hi, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    if (!it->is_number()) Fail(where, std::string("'") + key + "' must be a number");
    double v = it->get<double>();
    // NaN compares false with both bounds, so it needs its own test.
    if (!std::isfinite(v) || v < lo || v > hi)
        Fail(where, std::string("'") + key + "' = " + it->dump() + " is outside " + std::to_string(lo) + " .. " +
                        std::to_string(hi));
    return static_cast<float>(v);
}

int Integer(const nlohmann::json& obj, const char* key, int def, int lo, int hi, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    // The JSON library stores 3.0 as a floating number, so "count": 3.0 is refused here while 3
    // passes.
    if (!it->is_number_integer()) Fail(where, std::string("'") + key + "' must be a whole number");
    // Read wide and compared before narrowing: 4294967297 is refused rather than wrapping to 1.
    long long v = it->get<long long>();
    if (v < lo || v > hi)
        Fail(where, std::string("'") + key + "' = " + it->dump() + " is outside " + std::to_string(lo) + " .. " +
                        std::to_string(hi));
    return static_cast<int>(v);
}

bool Flag(const nlohmann::json& obj, const char* key, bool def, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    // Strict on purpose of type: 0, 1 and "true" are refused, not converted.
    if (!it->is_boolean()) Fail(where, std::string("'") + key + "' must be true or false");
    return it->get<bool>();
}

// Null means the field is absent; a field of another type, JSON null included, fails instead. The
// pointer leads into the caller's JSON, so it holds only while that document lives unchanged.
const nlohmann::json* Object(const nlohmann::json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (!it->is_object()) Fail(where, std::string("'") + key + "' must be an object");
    return &*it;
}

// A pitch given as Hz or as a note name.
float Pitch(const nlohmann::json& value, const std::string& where) {
    if (value.is_number()) {
        double f = value.get<double>();
        // Zero is refused along with negatives; a silent or pitchless voice cannot be written as 0
        // Hz.
        if (!std::isfinite(f) || f <= 0 || f > kMaxFreq) Fail(where, "frequency " + value.dump() + " is not 0 .. 20000 Hz");
        return static_cast<float>(f);
    }
    if (value.is_string()) {
        auto midi = ParseNoteName(value.get<std::string>());
        if (!midi) Fail(where, "'" + value.get<std::string>() + "' is not a note");
        // "A4" gives note 69 and so 440 Hz.
        return NoteFrequency(*midi);
    }
    Fail(where, "a pitch must be a frequency or a note name");
}

// Names match by exact case, so "Sine" fails; a missing field means a sine.
Waveform ParseWave(const nlohmann::json& obj, const std::string& where) {
    auto it = obj.find("wave");
    if (it == obj.end()) return Waveform::Sine;
    if (!it->is_string()) Fail(where, "'wave' must be a text");
    const std::string w = it->get<std::string>();
    if (w == "sine") return Waveform::Sine;
    if (w == "square") return Waveform::Square;
    if (w == "triangle") return Waveform::Triangle;
    if (w == "saw") return Waveform::Saw;
    if (w == "noise") return Waveform::Noise;
    if (w == "pulse") return Waveform::Pulse;
    Fail(where, "unknown wave '" + w + "'");
}

FilterSpec ParseFilter(const nlohmann::json& parent, const std::string& clip, const std::string& where) {
    FilterSpec f;
    const nlohmann::json* obj = Object(parent, "filter", where);
    if (!obj) return f;
    std::string w = where + " filter";
    WarnUnknown(*obj, {"type", "cutoff", "cutoffEnd"}, clip, w);
    auto t = obj->find("type");
    if (t == obj->end() || !t->is_string()) Fail(w, "'type' must be \"lowpass\" or \"highpass\"");
    if (*t == "lowpass") f.type = FilterSpec::Type::LowPass;
    else if (*t == "highpass") f.type = FilterSpec::Type::HighPass;
    else Fail(w, "unknown type " + t->dump());
    // This makes the field required, so the 1000 in the next call is never used.
    if (!obj->contains("cutoff")) Fail(w, "'cutoff' is missing");
    f.cutoff = Number(*obj, "cutoff", 1000.f, 10.f, kMaxFreq, w);
    // -1 marks "not given"; the lowest value a recipe can write is 10.
    f.cutoffEnd = Number(*obj, "cutoffEnd", -1.f, 10.f, kMaxFreq, w);
    return f;
}

EchoSpec ParseEcho(const nlohmann::json& parent, const std::string& clip, const std::string& where) {
    EchoSpec e;
    const nlohmann::json* obj = Object(parent, "echo", where);
    if (!obj) return e;
    std::string w = where + " echo";
    WarnUnknown(*obj, {"delay", "feedback", "mix"}, clip, w);
    // The object's presence is the switch: "echo": {} turns the echo on with EchoSpec's own
    // default values.
    e.on = true;
    e.delay = Number(*obj, "delay", e.delay, 0.005f, 2.f, w);
    // The upper bound must stay below 1: EchoTail divides by the logarithm of the feedback, which
    // is 0 at 1 and positive above it.
    e.feedback = Number(*obj, "feedback", e.feedback, 0.f, 0.95f, w);
    e.mix = Number(*obj, "mix", e.mix, 0.f, 1.f, w);
    return e;
}

// Shared by voices and track instruments. It warns about unknown fields only inside its nested
// objects; the top level is left to the callers, since a voice allows more fields there than a
// track's instrument does.
Instrument ParseInstrument(const nlohmann::json& obj, const std::string& clip, const std::string& where) {
    Instrument s;
    s.wave = ParseWave(obj, where);
    s.duty = Number(obj, "duty", 0.5f, 0.01f, 0.99f, where);
    // A square is held at one half whatever the recipe says, though a given duty has still been
    // range-checked. Other widths need the "pulse" wave.
    if (s.wave == Waveform::Square) s.duty = 0.5f;
    if (const nlohmann::json* env = Object(obj, "envelope", where)) {
        std::string w = where + " envelope";
        WarnUnknown(*env, {"attack", "decay", "sustain", "release"}, clip, w);
        s.envelope.attack = Number(*env, "attack", s.envelope.attack, 0.f, 10.f, w);
        s.envelope.decay = Number(*env, "decay", s.envelope.decay, 0.f, 10.f, w);
        s.envelope.sustain = Number(*env, "sustain", s.envelope.sustain, 0.f, 1.f, w);
        s.envelope.release = Number(*env, "release", s.envelope.release, 0.f, 10.f, w);
    }
    if (const nlohmann::json* vib = Object(obj, "vibrato", where)) {
        std::string w = where + " vibrato";
        WarnUnknown(*vib, {"rate", "depth", "delay"}, clip, w);
        s.vibrato.on = true;
        s.vibrato.rate = Number(*vib, "rate", s.vibrato.rate, 0.f, 100.f, w);
        s.vibrato.depth = Number(*vib, "depth", s.vibrato.depth, 0.f, 12.f, w);
        s.vibrato.delay = Number(*vib, "delay", s.vibrato.delay, 0.f, 60.f, w);
    }
    s.filter = ParseFilter(obj, clip, where);
    s.gain = Number(obj, "gain", s.gain, 0.f, 4.f, where);
    s.pan = Number(obj, "pan", s.pan, -1.f, 1.f, where);
    s.echo = ParseEcho(obj, clip, where);
    // Read only when present, so Instrument's own default seed survives otherwise. The bounds keep
    // the value non-negative, so the cast to unsigned cannot change it.
    if (obj.contains("seed")) s.seed = static_cast<unsigned>(Integer(obj, "seed", 0, 0, 0x7fffffff, where));
    return s;
}

// Must list the same names ParseInstrument reads: one left out would still be read but warned
// about as unknown. It is a macro so that ParseVoice can add its own names within the same braces.
#define QV_INSTRUMENT_FIELDS "wave", "duty", "envelope", "vibrato", "filter", "gain", "pan", "echo", "seed"

VoiceSpec ParseVoice(const nlohmann::json& obj, const std::string& clip, const std::string& where) {
    if (!obj.is_object()) Fail(where, "a voice must be an object");
    WarnUnknown(obj, {QV_INSTRUMENT_FIELDS, "at", "duration", "freq", "note", "pitch", "repeat"}, clip, where);
    VoiceSpec v;
    v.sound = ParseInstrument(obj, clip, where);
    v.at = Number(obj, "at", 0.f, 0.f, kMaxSeconds, where);
    v.duration = Number(obj, "duration", v.duration, 0.f, kMaxSeconds, where);
    // Counts how many of the three forms are present, so that two at once are an error and not
    // settled by the order of the branches below.
    int pitchForms = int(obj.contains("freq")) + int(obj.contains("note")) + int(obj.contains("pitch"));
    if (pitchForms > 1) Fail(where, "give only one of 'freq', 'note' and 'pitch'");
    if (obj.contains("freq")) {
        // Equal start and end make a steady pitch. Since Pitch takes both kinds of value, "freq":
        // "A4" works as well as a number.
        v.freqStart = v.freqEnd = Pitch(obj["freq"], where + " freq");
    } else if (obj.contains("note")) {
        // Checked here because Pitch alone would also accept a number.
        if (!obj["note"].is_string()) Fail(where, "'note' must be a note name");
        v.freqStart = v.freqEnd = Pitch(obj["note"], where + " note");
    } else if (const nlohmann::json* p = Object(obj, "pitch", where)) {
        std::string w = where + " pitch";
        WarnUnknown(*p, {"start", "end", "curve", "time"}, clip, w);
        if (!p->contains("start") || !p->contains("end")) Fail(w, "needs 'start' and 'end'");
        v.freqStart = Pitch((*p)["start"], w + " start");
        v.freqEnd = Pitch((*p)["end"], w + " end");
        if (auto c = p->find("curve"); c != p->end()) {
            if (*c == "exp") v.exponentialSweep = true;
            else if (*c == "linear") v.exponentialSweep = false;
            else Fail(w, "'curve' must be \"exp\" or \"linear\"");
        }
        // -1 records that no sweep time was given.
        v.sweepTime = Number(*p, "time", -1.f, 0.001f, kMaxSeconds, w);
    } else if (v.sound.wave != Waveform::Noise) {
        // Noise alone may go without a pitch, and then keeps VoiceSpec's default frequencies.
        Fail(where, "a tone needs 'freq', 'note' or 'pitch'");
    }
    if (const nlohmann::json* r = Object(obj, "repeat", where)) {
        std::string w = where + " repeat";
        WarnUnknown(*r, {"count", "every", "step", "gainStep"}, clip, w);
        // Counts the first sounding too: 1 means no repeat, and 3 means two intervals.
        v.repeatCount = Integer(*r, "count", 1, 1, 1000, w);
        // -1 lets RepeatInterval place the repeats end to end.
        v.repeatEvery = Number(*r, "every", -1.f, 0.001f, kMaxSeconds, w);
        v.repeatStep = Number(*r, "step", 0.f, -48.f, 48.f, w);
        v.repeatGainStep = Number(*r, "gainStep", 1.f, 0.f, 4.f, w);
    }
    return v;
}

TrackSpec ParseTrack(const nlohmann::json& obj, const std::string& clip, const std::string& where) {
    if (!obj.is_object()) Fail(where, "a track must be an object");
    WarnUnknown(obj, {"instrument", "notes", "beat", "legato", "transpose", "repeat", "at", "atBeats"}, clip, where);
    TrackSpec t;
    if (const nlohmann::json* inst = Object(obj, "instrument", where)) {
        std::string w = where + " instrument";
        WarnUnknown(*inst, {QV_INSTRUMENT_FIELDS}, clip, w);
        t.instrument = ParseInstrument(*inst, clip, w);
    }
    // The length, in beats, of notes written without one of their own: with 0.5, "C4 D4:2" lasts
    // 2.5 beats.
    float beat = Number(obj, "beat", 1.f, 0.001f, 64.f, where);
    t.legato = Number(obj, "legato", t.legato, 0.01f, 1.f, where);
    t.transpose = Integer(obj, "transpose", 0, -48, 48, where);
    t.repeat = Integer(obj, "repeat", 1, 1, 1000, where);
    // The two offsets add up. At tempo 120, "at": 1 with "atBeats": 4 starts the track at 1 + 4 ×
    // 0.5 = 3 seconds.
    t.atSeconds = Number(obj, "at", 0.f, 0.f, kMaxSeconds, where);
    t.atBeats = Number(obj, "atBeats", 0.f, 0.f, 10000.f, where);
    auto notes = obj.find("notes");
    if (notes == obj.end()) Fail(where, "'notes' is missing");
    std::string text;
    if (notes->is_string()) {
        text = notes->get<std::string>();
    } else if (notes->is_array()) {
        for (auto& line : *notes) {
            if (!line.is_string()) Fail(where, "'notes' must be texts");
            text += line.get<std::string>();
            // Keeps the last note of one line apart from the first of the next; "C4" and "D4"
            // would otherwise join into "C4D4", which is no note.
            text += ' ';
        }
    } else {
        Fail(where, "'notes' must be a text or an array of texts");
    }
    std::string error;
    auto events = ParseNoteSequence(text, beat, &error);
    if (!events) Fail(where + " notes", error);
    // Text holding only blanks and bar signs parses without error but yields no events, so it is
    // caught here.
    if (events->empty()) Fail(where, "'notes' is empty");
    for (auto& e : *events)
        for (int& n : e.notes) {
            // The shift is written into the notes themselves. `t.transpose` keeps its value too,
            // so adding it again later would shift the track twice. Parsed notes already lie in 0
            // .. 127, so only the shift can take them out.
            n += t.transpose;
            if (n < 0 || n > 127) Fail(where, "a transposed note leaves the range C-1 .. G9");
        }
    t.events = std::move(*events);
    return t;
}

// End of the last repetition with its release and echo tail. For at 1, duration 0.5, release 0.1,
// count 3 and no interval given, repeats come every 0.6 s: 1 + 2 × 0.6 + 0.5 + 0.1 = 2.8 s, plus
// the tail.
float VoiceEnd(const VoiceSpec& v) {
    float every = RepeatInterval(v);
    return v.at + every * float(v.repeatCount - 1) + v.duration + v.sound.envelope.release + EchoTail(v.sound.echo);
}

// Rests count like notes. The track's start offset is not included; callers add it.
float TrackBeats(const TrackSpec& t) {
    float beats = 0.f;
    for (auto& e : t.events) beats += e.beats;
    return beats * float(t.repeat);
}

// Where the music ends (no release or echo tails): the loop length.
float MusicEnd(const ClipRecipe& r) {
    // Seconds per beat; the parser keeps tempo at 10 or more, so this cannot divide by zero. At
    // tempo 120, eight beats starting at beat 4 end at (4 + 8) × 0.5 = 6 s.
    float spb = 60.f / r.tempo, end = 0.f;
    for (auto& t : r.tracks) end = std::max(end, t.atSeconds + (t.atBeats + TrackBeats(t)) * spb);
    for (auto& v : r.voices) {
        // The fallback interval contains the release, so releases between repetitions do count
        // here; only the last one is left out.
        float every = RepeatInterval(v);
        end = std::max(end, v.at + every * float(v.repeatCount - 1) + v.duration);
    }
    return end;
}

}  // namespace

float EchoTail(const EchoSpec& e) {
    if (!e.on || e.mix <= 0.f) return 0.f;
    // The echo after the first is already at or below the -60 dB floor, so one delay covers the
    // tail and the logarithm of zero is never taken.
    if (e.feedback <= 0.001f) return e.delay;
    // Repeats until they fall below -60 dB; capped so a long feedback cannot make minutes of tail.
    float repeats = std::log(0.001f) / std::log(e.feedback);
    // With feedback 0.5 there are about 9.97 repeats: a delay of 0.3 gives roughly 3.3 s, while
    // 0.4 would give 4.4 and is cut to 4.
    return std::min(e.delay * (1.f + repeats), 4.f);
}

// Negative means no interval was given: each repetition then starts when the one before has
// finished its release. Both length calculations use this, so they agree on the spacing.
float RepeatInterval(const VoiceSpec& v) {
    return v.repeatEvery >= 0 ? v.repeatEvery : v.duration + v.sound.envelope.release;
}

// Reads a letter in either case, an optional # or b, and a required octave, giving a MIDI number
// with C4 = 60. "Bb3" is 11 - 1 = 10 semitones above C, so (3 + 1) × 12 + 10 = 58.
std::optional<int> ParseNoteName(std::string_view text) {
    if (text.size() < 2) return std::nullopt;
    // Semitones above C, because octave numbers change at C, not at A.
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    if (text[i] == '#') { ++semi; ++i; }
    else if (text[i] == 'b') { --semi; ++i; }
    // An accidental with no octave, as in "C#", stops here.
    if (i >= text.size()) return std::nullopt;
    int octave = 0;
    auto res = std::from_chars(text.data() + i, text.data() + text.size(), octave);
    // The octave must use up the rest of the text, so "C4x" is refused.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    if (octave < -1 || octave > 9) return std::nullopt;
    int midi = (octave + 1) * 12 + semi;
    // The octave test alone is not enough: "G#9" comes to 128 and "Cb-1" to -1.
    if (midi < 0 || midi > 127) return std::nullopt;
    return midi;
}

// Equal temperament around A4: note 69 is 440 Hz, and 12 notes more double it, so 81 is 880 Hz.
float NoteFrequency(int midi) { return 440.f * std::exp2((static_cast<float>(midi) - 69.f) / 12.f); }

// Reads blank-separated tokens such as "C4+E4+G4:2 R:1/2 | D4": a chord of two beats, a half-beat
// rest, a bar sign and a note of `defaultBeats`. A rest is an event with no notes. The first bad
// token ends the parse with nullopt; empty text is no failure and gives an empty list.
std::optional<std::vector<NoteEvent>> ParseNoteSequence(std::string_view text, float defaultBeats, std::string* error) {
    std::vector<NoteEvent> out;
    auto bad = [&](std::string_view token, const std::string& why) -> std::optional<std::vector<NoteEvent>> {
        if (error) *error = "'" + std::string(token) + "' " + why;
        return std::nullopt;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        // Blanks at the end of the text leave an empty token, which is the end and not an error.
        if (end == pos) break;
        std::string_view token = text.substr(pos, end - pos);
        pos = end;
        // Bar signs help the reader and take no time, but must stand alone: "|C4" is refused as a
        // note.
        if (token == "|") continue;
        NoteEvent ev;
        ev.beats = defaultBeats;
        std::string_view pitch = token;
        if (size_t colon = token.find(':'); colon != std::string_view::npos) {
            pitch = token.substr(0, colon);
            std::string_view len = token.substr(colon + 1);
            // Beats as a decimal ("0.5") or a fraction ("1/3").
            float num = 0, den = 1;
            size_t slash = len.find('/');
            // With no slash, `slash` is npos and `a` takes the whole length.
            std::string_view a = len.substr(0, slash), b = slash == std::string_view::npos ? "" : len.substr(slash + 1);
            auto r1 = std::from_chars(a.data(), a.data() + a.size(), num);
            if (r1.ec != std::errc() || r1.ptr != a.data() + a.size()) return bad(token, "has no valid length in beats");
            if (slash != std::string_view::npos) {
                auto r2 = std::from_chars(b.data(), b.data() + b.size(), den);
                if (r2.ec != std::errc() || r2.ptr != b.data() + b.size() || den <= 0)
                    return bad(token, "has no valid length in beats");
            }
            ev.beats = num / den;
            // Also catches what the number parser lets through, such as "inf" or "nan", and a
            // division that overflows.
            if (!std::isfinite(ev.beats) || ev.beats <= 0.f || ev.beats > 1000.f)
                return bad(token, "has a length outside 0 .. 1000 beats");
        }
        if (pitch != "R" && pitch != "r" && pitch != "-") {
            size_t start = 0;
            // The <= matters: it gives an empty name one pass, so "C4+" and ":2" are refused. With
            // < the first would lose its missing note unnoticed and the second would turn into a
            // rest.
            while (start <= pitch.size()) {
                size_t plus = pitch.find('+', start);
                std::string_view one = pitch.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
                auto midi = ParseNoteName(one);
                if (!midi) return bad(token, "is not a note (like C4, F#5, Bb3) or a rest (R)");
                ev.notes.push_back(*midi);
                if (plus == std::string_view::npos) break;
                start = plus + 1;
            }
        }
        out.push_back(std::move(ev));
    }
    return out;
}

std::optional<ClipRecipe> ParseClipRecipe(const nlohmann::json& clip, std::string* error) {
    try {
        if (!clip.is_object()) Fail("", "a clip must be an object");
        auto nameIt = clip.find("name");
        // The name comes first because the warnings below quote it.
        if (nameIt == clip.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
            Fail("", "a clip needs a 'name'");
        ClipRecipe r;
        r.name = nameIt->get<std::string>();
        WarnUnknown(clip, {"name", "stereo", "gain", "length", "loop", "tempo", "voices", "tracks", "filter", "echo"},
                    r.name, "the clip");
        r.stereo = Flag(clip, "stereo", false, "");
        r.loop = Flag(clip, "loop", false, "");
        r.gain = Number(clip, "gain", 1.f, 0.f, 4.f, "");
        r.length = Number(clip, "length", -1.f, 0.001f, kMaxSeconds, "");
        r.tempo = Number(clip, "tempo", 120.f, 10.f, 400.f, "");
        r.filter = ParseFilter(clip, r.name, "the clip");
        r.echo = ParseEcho(clip, r.name, "the clip");
        if (auto v = clip.find("voices"); v != clip.end()) {
            if (!v->is_array()) Fail("", "'voices' must be an array");
            // Messages count from 1, so "voice 1" is the first in the array; tracks do the same.
            for (size_t i = 0; i < v->size(); ++i)
                r.voices.push_back(ParseVoice((*v)[i], r.name, "voice " + std::to_string(i + 1)));
        }
        if (auto t = clip.find("tracks"); t != clip.end()) {
            if (!t->is_array()) Fail("", "'tracks' must be an array");
            for (size_t i = 0; i < t->size(); ++i)
                r.tracks.push_back(ParseTrack((*t)[i], r.name, "track " + std::to_string(i + 1)));
        }
        if (r.voices.empty() && r.tracks.empty()) Fail("", "the clip has no voices and no tracks");
        // Each field is bounded, but sums are not: 1000 repeats of a long voice pass every single
        // check. It can only run once all voices and tracks are in.
        if (ClipLength(r) > kMaxSeconds) Fail("", "the clip would be longer than 300 s");
        // Reached by a looped clip whose only voice has duration 0, for instance, as its music
        // ends at 0 s.
        if (ClipLength(r) * 44100.f < 1.f) Fail("", "the clip is shorter than one sample");
        return r;
    } catch (const RecipeError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// The latest end among voices and tracks, tails included. The clip-wide echo is added once, after
// the maximum, while instrument echoes count within each part.
float NaturalLength(const ClipRecipe& r) {
    float end = 0.f, spb = 60.f / r.tempo;
    for (auto& v : r.voices) end = std::max(end, VoiceEnd(v));
    for (auto& t : r.tracks)
        end = std::max(end, t.atSeconds + (t.atBeats + TrackBeats(t)) * spb + t.instrument.envelope.release +
                                EchoTail(t.instrument.echo));
    return end + EchoTail(r.echo);
}

// A given length wins, even if it cuts the sound short. A loop leaves out the tails so that it
// comes round on the beat: a 2 s voice with a 0.5 s release lasts 2 s looped and 2.5 s otherwise.
float ClipLength(const ClipRecipe& r) {
    if (r.length > 0) return r.length;
    if (r.loop) return MusicEnd(r);
    return NaturalLength(r);
}

}  // namespace qv
