#include "engine/audio/synthesiser.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace qv {

namespace {

constexpr int kRate = AudioClip::kFrequency;
constexpr float kInvRate = 1.f / kRate;
constexpr float kTwoPi = 6.2831853071795864f;
// Pitch, vibrato and filter sweeps are recomputed every this many samples (about 0.7 ms).
constexpr int kControlBlock = 32;

long ToSamples(float seconds) { return static_cast<long>(std::lround(static_cast<double>(seconds) * kRate)); }

// One period of sine, read with linear interpolation: a fraction of the cost of std::sin and
// well under the 16-bit noise floor.
struct SineTable {
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> v{};
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[i] = static_cast<float>(std::sin(kTwoPi * double(i) / kSize));
    }
    float operator()(float phase) const {  // phase in [0, 1)
        float x = phase * kSize;
        int i = static_cast<int>(x);
        float f = x - float(i);
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};
const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Noise voices keep their own generator so sounds never touch the game's Random.
struct NoiseGen {
    uint32_t s;
    explicit NoiseGen(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) * (2.f / 16777216.f) - 1.f;
    }
};

uint32_t Hash(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// Band-limited step correction (polyBLEP): keeps square, pulse and saw from aliasing harshly.
inline float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

float EnvelopeLevel(const Envelope& e, float t, float gate) {
    auto held = [&](float x) {
        if (x < e.attack) return x / e.attack;
        x -= e.attack;
        if (x < e.decay) return 1.f - (1.f - e.sustain) * (x / e.decay);
        return e.sustain;
    };
    if (t < gate) return held(t);
    if (e.release <= 0.f) return 0.f;
    float r = 1.f - (t - gate) / e.release;
    return r > 0.f ? held(gate) * r : 0.f;
}

float FilterCoefficient(float cutoff) { return 1.f - std::exp(-kTwoPi * cutoff * kInvRate); }

struct NoteSpec {
    float freqStart = 0.f, freqEnd = 0.f;
    bool exponential = true;
    float sweepTime = 0.f;
    float gate = 0.2f;
    float gain = 0.5f;
    uint32_t seed = 1;
};

enum class FilterMode { None, Low, High };

// The inner loop, made once per waveform and filter so neither is decided per sample. Pitch,
// envelope and filter sweeps are worked out per control block; the envelope is ramped linearly
// across each block.
template <Waveform W, FilterMode F>
void RenderNoteLoop(const Instrument& in, const NoteSpec& n, float* out, long count) {
    const SineTable& sine = Sine();
    NoiseGen noise(n.seed);
    float noiseValue = noise.Next();
    float phase = 0.f, lp = 0.f;
    const float totalTime = n.gate + in.envelope.release;
    const bool cutoffSweep = F != FilterMode::None && in.filter.cutoffEnd > 0.f;
    float coeff = F != FilterMode::None ? FilterCoefficient(in.filter.cutoff) : 0.f;
    const bool sweep = n.freqStart != n.freqEnd && n.sweepTime > 0.f;
    const float d = in.duty;
    const float pulseOffset = 2.f * d - 1.f, pulseScale = 1.f / (1.f + std::fabs(pulseOffset));
    for (long b = 0; b < count; b += kControlBlock) {
        const long e = std::min(count, b + kControlBlock);
        const float t0 = float(b) * kInvRate, t1 = float(e) * kInvRate;
        float env = EnvelopeLevel(in.envelope, t0, n.gate);
        const float envEnd = EnvelopeLevel(in.envelope, t1, n.gate);
        if (env <= 0.f && envEnd <= 0.f && t0 >= n.gate) break;  // released and silent
        const float envStep = (envEnd - env) / float(e - b);
        float freq = n.freqEnd;
        if (sweep) {
            float u = std::min(t0 / n.sweepTime, 1.f);
            freq = n.exponential ? n.freqStart * std::pow(n.freqEnd / n.freqStart, u)
                                 : n.freqStart + (n.freqEnd - n.freqStart) * u;
        }
        if (in.vibrato.on && t0 >= in.vibrato.delay && in.vibrato.depth > 0.f)
            freq *= std::exp2(in.vibrato.depth * std::sin(kTwoPi * in.vibrato.rate * (t0 - in.vibrato.delay)) / 12.f);
        if (cutoffSweep)
            coeff = FilterCoefficient(in.filter.cutoff *
                                      std::pow(in.filter.cutoffEnd / in.filter.cutoff, std::min(t0 / totalTime, 1.f)));
        const float dt = std::min(freq * kInvRate, 0.5f);
        const float gain = n.gain;
        for (long i = b; i < e; ++i) {
            float s;
            if constexpr (W == Waveform::Sine) {
                s = sine(phase);
            } else if constexpr (W == Waveform::Triangle) {
                s = 1.f - 4.f * std::fabs(phase - 0.5f);
            } else if constexpr (W == Waveform::Saw) {
                s = 2.f * phase - 1.f - Blep(phase, dt);
            } else if constexpr (W == Waveform::Square || W == Waveform::Pulse) {
                s = phase < d ? 1.f : -1.f;
                s += Blep(phase, dt);
                float p2 = phase + 1.f - d;
                if (p2 >= 1.f) p2 -= 1.f;
                s -= Blep(p2, dt);
                // Centred and scaled so a narrow pulse has no offset and still peaks at 1.
                s = (s - pulseOffset) * pulseScale;
            } else {
                if (freq <= 0.f) noiseValue = noise.Next();
                s = noiseValue;
            }
            phase += dt;
            if (phase >= 1.f) {
                phase -= 1.f;
                if constexpr (W == Waveform::Noise) noiseValue = noise.Next();
            }
            if constexpr (F != FilterMode::None) {
                lp += coeff * (s - lp);
                s = F == FilterMode::Low ? lp : s - lp;
            }
            out[i] += s * env * gain;
            env += envStep;
        }
    }
}

template <Waveform W>
void RenderNoteFiltered(const Instrument& in, const NoteSpec& n, float* out, long count) {
    switch (in.filter.type) {
        case FilterSpec::Type::LowPass: return RenderNoteLoop<W, FilterMode::Low>(in, n, out, count);
        case FilterSpec::Type::HighPass: return RenderNoteLoop<W, FilterMode::High>(in, n, out, count);
        default: return RenderNoteLoop<W, FilterMode::None>(in, n, out, count);
    }
}

// Adds one note of the instrument to `buf` from sample `start` on (clipped at the buffer's end).
void RenderNote(const Instrument& in, const NoteSpec& n, float* buf, long bufLen, long start) {
    const long len = ToSamples(n.gate + in.envelope.release);
    const long end = std::min(bufLen, start + len);
    if (start >= end || start < 0) return;
    float* out = buf + start;
    const long count = end - start;
    switch (in.wave) {
        case Waveform::Sine: return RenderNoteFiltered<Waveform::Sine>(in, n, out, count);
        case Waveform::Square: return RenderNoteFiltered<Waveform::Square>(in, n, out, count);
        case Waveform::Triangle: return RenderNoteFiltered<Waveform::Triangle>(in, n, out, count);
        case Waveform::Saw: return RenderNoteFiltered<Waveform::Saw>(in, n, out, count);
        case Waveform::Pulse: return RenderNoteFiltered<Waveform::Pulse>(in, n, out, count);
        case Waveform::Noise: return RenderNoteFiltered<Waveform::Noise>(in, n, out, count);
    }
}

// Feedback delay: each echo is the previous one `delay` later, `feedback` quieter.
void ApplyEcho(const EchoSpec& e, float* buf, long len, int stride) {
    if (!e.on || e.mix <= 0.f) return;
    const long d = std::max(1L, ToSamples(e.delay));
    // In place, keeping only the last `delay` of echo: with y = x + mix·echo written over x,
    // echo[i] = x[i-d] + feedback·echo[i-d] = y[i-d] + (feedback - mix)·echo[i-d].
    std::vector<float> ring(static_cast<size_t>(d), 0.f);
    const float k = e.feedback - e.mix;
    for (long i = d, slot = 0; i < len; ++i) {
        float echo = buf[(i - d) * stride] + k * ring[slot];
        ring[slot] = echo;
        if (++slot == d) slot = 0;
        buf[i * stride] += e.mix * echo;
    }
}

void ApplyFilter(const FilterSpec& f, float* buf, long len, int stride) {
    if (f.type == FilterSpec::Type::None) return;
    float lp = 0.f, coeff = FilterCoefficient(f.cutoff);
    const bool sweep = f.cutoffEnd > 0.f;
    for (long i = 0; i < len; ++i) {
        if (sweep && i % kControlBlock == 0)
            coeff = FilterCoefficient(f.cutoff * std::pow(f.cutoffEnd / f.cutoff, float(i) / float(len)));
        float& s = buf[i * stride];
        lp += coeff * (s - lp);
        s = f.type == FilterSpec::Type::LowPass ? lp : s - lp;
    }
}

// Mixes a mono part into the (mono or stereo) clip buffer at `at`, with equal-power panning.
void MixPart(const std::vector<float>& part, long at, float pan, int channels, std::vector<float>& out) {
    const long frames = static_cast<long>(out.size()) / channels;
    const long n = std::min<long>(static_cast<long>(part.size()), frames - at);
    if (channels == 1) {
        for (long i = 0; i < n; ++i) out[at + i] += part[i];
        return;
    }
    const float angle = (pan + 1.f) * 0.25f * 3.14159265f;
    // Scaled so a centred voice is as loud in each ear as it is in a mono clip.
    const float l = std::cos(angle) * 1.41421356f, r = std::sin(angle) * 1.41421356f;
    for (long i = 0; i < n; ++i) {
        out[2 * (at + i)] += part[i] * l;
        out[2 * (at + i) + 1] += part[i] * r;
    }
}

}  // namespace

int ClipFrames(const ClipRecipe& recipe) { return static_cast<int>(std::max(1L, ToSamples(ClipLength(recipe)))); }

std::vector<int16_t> SynthesiseSamples(const ClipRecipe& r) {
    const int channels = r.stereo ? 2 : 1;
    const long frames = ClipFrames(r);
    const long natural = std::max(frames, ToSamples(NaturalLength(r)) + 1);
    std::vector<float> mix(static_cast<size_t>(natural * channels), 0.f);
    const uint32_t baseSeed = Hash(r.name);
    uint32_t part = 0;
    std::vector<float> buf;

    for (const VoiceSpec& v : r.voices) {
        ++part;
        const long s0 = ToSamples(v.at);
        const long len = ToSamples(v.at + RepeatInterval(v) * float(v.repeatCount - 1) + v.duration +
                                   v.sound.envelope.release + EchoTail(v.sound.echo)) - s0 + 1;
        // A mono part without echo goes straight into the mix; others need their own buffer.
        const bool direct = channels == 1 && !v.sound.echo.on;
        if (!direct) buf.assign(static_cast<size_t>(std::max(1L, len)), 0.f);
        float* dst = direct ? mix.data() + s0 : buf.data();
        const long dstLen = direct ? natural - s0 : static_cast<long>(buf.size());
        uint32_t seed = v.sound.seed ? *v.sound.seed : baseSeed + part * 7919u;
        float gain = v.sound.gain;
        for (int k = 0; k < v.repeatCount; ++k) {
            NoteSpec n;
            float shift = std::exp2(v.repeatStep * float(k) / 12.f);
            n.freqStart = v.freqStart * shift;
            n.freqEnd = v.freqEnd * shift;
            n.exponential = v.exponentialSweep;
            n.sweepTime = v.sweepTime >= 0.f ? v.sweepTime : v.duration;
            n.gate = v.duration;
            n.gain = gain;
            n.seed = seed + uint32_t(k) * 104729u;
            RenderNote(v.sound, n, dst, dstLen, ToSamples(RepeatInterval(v) * float(k)));
            gain *= v.repeatGainStep;
        }
        if (direct) continue;
        ApplyEcho(v.sound.echo, buf.data(), static_cast<long>(buf.size()), 1);
        MixPart(buf, s0, v.sound.pan, channels, mix);
    }

    const float spb = 60.f / r.tempo;
    for (const TrackSpec& t : r.tracks) {
        ++part;
        const float startSec = t.atSeconds + t.atBeats * spb;
        float beats = 0.f;
        for (auto& e : t.events) beats += e.beats;
        const long s0 = ToSamples(startSec);
        const long len = ToSamples(startSec + beats * float(t.repeat) * spb + t.instrument.envelope.release +
                                   EchoTail(t.instrument.echo)) - s0 + 1;
        const bool direct = channels == 1 && !t.instrument.echo.on;
        if (!direct) buf.assign(static_cast<size_t>(std::max(1L, len)), 0.f);
        float* dst = direct ? mix.data() + s0 : buf.data();
        const long dstLen = direct ? natural - s0 : static_cast<long>(buf.size());
        uint32_t seed = t.instrument.seed ? *t.instrument.seed : baseSeed + part * 7919u;
        float at = 0.f;  // beats from the track's start
        for (int rep = 0; rep < t.repeat; ++rep) {
            for (const NoteEvent& e : t.events) {
                for (int midi : e.notes) {
                    NoteSpec n;
                    n.freqStart = n.freqEnd = NoteFrequency(midi);
                    n.gate = e.beats * spb * t.legato;
                    n.gain = t.instrument.gain;
                    n.seed = seed++;
                    RenderNote(t.instrument, n, dst, dstLen, ToSamples(at * spb));
                }
                at += e.beats;
            }
        }
        if (direct) continue;
        ApplyEcho(t.instrument.echo, buf.data(), static_cast<long>(buf.size()), 1);
        MixPart(buf, s0, t.instrument.pan, channels, mix);
    }

    for (int c = 0; c < channels; ++c) {
        ApplyFilter(r.filter, mix.data() + c, natural, channels);
        ApplyEcho(r.echo, mix.data() + c, natural, channels);
    }

    if (r.loop) {
        // Tails that ring past the loop's end sound again over its start, as they would when looping.
        for (long i = frames; i < natural; ++i)
            for (int c = 0; c < channels; ++c) mix[(i % frames) * channels + c] += mix[i * channels + c];
    } else if (r.length > 0.f && natural > frames) {
        // Cut short by an authored length: fade the last 5 ms so the cut does not click.
        const long fade = std::min(frames, ToSamples(0.005f));
        for (long i = 0; i < fade; ++i)
            for (int c = 0; c < channels; ++c) mix[(frames - 1 - i) * channels + c] *= float(i) / float(fade);
    }

    std::vector<int16_t> out(static_cast<size_t>(frames * channels));
    const float scale = r.gain * 32767.f;
    for (size_t i = 0; i < out.size(); ++i) {
        // Rounded to nearest by hand (the offset keeps it positive, so truncation rounds):
        // std::lround here cost more than all the oscillators.
        float s = std::clamp(mix[i] * scale, -32767.f, 32767.f);
        out[i] = static_cast<int16_t>(static_cast<int>(s + 32768.5f) - 32768);
    }
    return out;
}

AudioClipPtr Synthesise(const ClipRecipe& recipe) {
    return std::make_shared<AudioClip>(recipe.name, recipe.stereo ? 2 : 1, SynthesiseSamples(recipe), recipe.loop);
}

}  // namespace qv
