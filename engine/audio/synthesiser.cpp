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

// A note being rendered. Its oscillator, filter and envelope are carried from one span to the
// next, so a note rendered in pieces gives exactly the samples it gives rendered at once.
struct NoteVoice;
using SpanFn = void (*)(NoteVoice&, float* out, long base, long upto);

struct NoteVoice {
    const Instrument* in = nullptr;
    NoteSpec n;
    long start = 0;  // first sample, in its part's buffer
    size_t order = 0;  // notes sounding together are summed in the order they were written
    long count = 0;  // samples it may sound (clipped at the buffer's end)
    SpanFn span = nullptr;
    long pos = 0;       // next sample to render, from the note's start
    long blockEnd = 0;  // end of the current control block
    NoiseGen noise{1};
    float noiseValue = 0.f, phase = 0.f, lp = 0.f, coeff = 0.f, env = 0.f, envStep = 0.f, freq = 0.f, dt = 0.f;
    bool done() const { return pos >= count; }
};

// The inner loop, made once per waveform and filter so neither is decided per sample. Pitch,
// envelope and filter sweeps are worked out per control block; the envelope is ramped linearly
// across each block. Renders the note's samples [pos, upto) into out[i - base].
template <Waveform W, FilterMode F>
void RenderSpan(NoteVoice& v, float* out, long base, long upto) {
    const Instrument& in = *v.in;
    const NoteSpec& n = v.n;
    const SineTable& sine = Sine();
    const float totalTime = n.gate + in.envelope.release;
    const bool cutoffSweep = F != FilterMode::None && in.filter.cutoffEnd > 0.f;
    const bool sweep = n.freqStart != n.freqEnd && n.sweepTime > 0.f;
    const float d = in.duty;
    const float pulseOffset = 2.f * d - 1.f, pulseScale = 1.f / (1.f + std::fabs(pulseOffset));
    const float gain = n.gain;
    NoiseGen noise = v.noise;
    float noiseValue = v.noiseValue, phase = v.phase, lp = v.lp, coeff = v.coeff, env = v.env, envStep = v.envStep;
    float freq = v.freq, dt = v.dt;
    upto = std::min(upto, v.count);
    long pos = v.pos;
    while (pos < upto) {
        if (pos == v.blockEnd) {
            const long b = pos, e = std::min(v.count, b + kControlBlock);
            const float t0 = float(b) * kInvRate, t1 = float(e) * kInvRate;
            env = EnvelopeLevel(in.envelope, t0, n.gate);
            const float envEnd = EnvelopeLevel(in.envelope, t1, n.gate);
            if (env <= 0.f && envEnd <= 0.f && t0 >= n.gate) {  // released and silent
                pos = v.count;
                break;
            }
            envStep = (envEnd - env) / float(e - b);
            freq = n.freqEnd;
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
            dt = std::min(freq * kInvRate, 0.5f);
            v.blockEnd = e;
        }
        const long stop = std::min(v.blockEnd, upto);
        for (long i = pos; i < stop; ++i) {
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
            out[i - base] += s * env * gain;
            env += envStep;
        }
        pos = stop;
    }
    v.pos = pos;
    v.noise = noise;
    v.noiseValue = noiseValue;
    v.phase = phase;
    v.lp = lp;
    v.coeff = coeff;
    v.env = env;
    v.envStep = envStep;
    v.freq = freq;
    v.dt = dt;
}

template <Waveform W>
SpanFn SpanFiltered(FilterSpec::Type type) {
    switch (type) {
        case FilterSpec::Type::LowPass: return RenderSpan<W, FilterMode::Low>;
        case FilterSpec::Type::HighPass: return RenderSpan<W, FilterMode::High>;
        default: return RenderSpan<W, FilterMode::None>;
    }
}

SpanFn SpanFor(const Instrument& in) {
    switch (in.wave) {
        case Waveform::Sine: return SpanFiltered<Waveform::Sine>(in.filter.type);
        case Waveform::Square: return SpanFiltered<Waveform::Square>(in.filter.type);
        case Waveform::Triangle: return SpanFiltered<Waveform::Triangle>(in.filter.type);
        case Waveform::Saw: return SpanFiltered<Waveform::Saw>(in.filter.type);
        case Waveform::Pulse: return SpanFiltered<Waveform::Pulse>(in.filter.type);
        case Waveform::Noise: return SpanFiltered<Waveform::Noise>(in.filter.type);
    }
    return SpanFiltered<Waveform::Sine>(in.filter.type);
}

// A note of the instrument from sample `start` of a buffer `bufLen` long (clipped at its end);
// false when none of it falls in the buffer.
bool MakeNote(const Instrument& in, const NoteSpec& n, long bufLen, long start, NoteVoice& v) {
    const long len = ToSamples(n.gate + in.envelope.release);
    const long end = std::min(bufLen, start + len);
    if (start >= end || start < 0) return false;
    v.in = &in;
    v.n = n;
    v.start = start;
    v.count = end - start;
    v.span = SpanFor(in);
    return true;
}

// Sets a note to its first sample.
void StartNote(NoteVoice& v) {
    v.pos = 0;
    v.blockEnd = 0;
    v.noise = NoiseGen(v.n.seed);
    v.noiseValue = v.noise.Next();
    v.phase = v.lp = v.env = v.envStep = v.freq = v.dt = 0.f;
    v.coeff = v.in->filter.type != FilterSpec::Type::None ? FilterCoefficient(v.in->filter.cutoff) : 0.f;
}

// Feedback delay: each echo is the previous one `delay` later, `feedback` quieter. Run over a
// signal in order, a span at a time, it keeps the last `delay` of its output and of its echo.
struct EchoState {
    bool on = false;
    long d = 1;
    float k = 0.f, mix = 0.f;
    std::vector<float> history, ring;
    explicit EchoState(const EchoSpec& e) : on(e.on && e.mix > 0.f) {
        if (!on) return;
        d = std::max(1L, ToSamples(e.delay));
        // With y = x + mix·echo written over x, echo[i] = y[i-d] + (feedback - mix)·echo[i-d].
        k = e.feedback - e.mix;
        mix = e.mix;
        history.assign(static_cast<size_t>(d), 0.f);
        ring.assign(static_cast<size_t>(d), 0.f);
    }
    void Reset() {
        std::fill(history.begin(), history.end(), 0.f);
        std::fill(ring.begin(), ring.end(), 0.f);
    }
    // x[j * stride] holds the signal's sample `from + j`.
    void Run(float* x, long from, long count, int stride) {
        if (!on) return;
        long slot = from % d;
        for (long j = 0; j < count; ++j) {
            float& s = x[j * stride];
            if (from + j >= d) {
                const float echo = history[slot] + k * ring[slot];
                ring[slot] = echo;
                s += mix * echo;
            }
            history[slot] = s;
            if (++slot == d) slot = 0;
        }
    }
};

// A one-pole filter over the whole mix, its cutoff swept over `len` samples.
struct FilterState {
    const FilterSpec* f;
    long len;
    float lp = 0.f, coeff = 0.f;
    FilterState(const FilterSpec& filter, long length) : f(&filter), len(length) { Reset(); }
    void Reset() {
        lp = 0.f;
        coeff = FilterCoefficient(f->cutoff);
    }
    void Run(float* x, long from, long count, int stride) {
        if (f->type == FilterSpec::Type::None) return;
        const bool sweep = f->cutoffEnd > 0.f;
        for (long j = 0; j < count; ++j) {
            const long i = from + j;
            if (sweep && i % kControlBlock == 0)
                coeff = FilterCoefficient(f->cutoff * std::pow(f->cutoffEnd / f->cutoff, float(i) / float(len)));
            float& s = x[j * stride];
            lp += coeff * (s - lp);
            s = f->type == FilterSpec::Type::LowPass ? lp : s - lp;
        }
    }
};

// One voice or track of a recipe: its notes in the order they start. A mono part without echo
// is added straight into the mix; others are made in a buffer of their own, echoed, then mixed
// in (panned, in a stereo clip).
struct Part {
    long s0 = 0;   // mix frame of the part's sample 0
    long len = 0;  // samples of its buffer (for a direct part, the mix from s0 on)
    bool direct = false;
    float left = 1.f, right = 1.f;
    std::vector<NoteVoice> notes;  // every note, as made; started copies sound in `active`
    size_t next = 0;
    std::vector<NoteVoice> active;
    EchoState echo;
    explicit Part(const EchoSpec& e) : echo(e) {}
};

// Equal-power panning, scaled so a centred voice is as loud in each ear as in a mono clip.
void PanGains(float pan, float& left, float& right) {
    const float angle = (pan + 1.f) * 0.25f * 3.14159265f;
    left = std::cos(angle) * 1.41421356f;
    right = std::sin(angle) * 1.41421356f;
}

// A 16-bit sample from the mix. Rounded to nearest by hand (the offset keeps it positive, so
// truncation rounds): std::lround here cost more than all the oscillators.
inline int16_t ToPcm(float value, float scale) {
    float s = std::clamp(value * scale, -32767.f, 32767.f);
    return static_cast<int16_t>(static_cast<int>(s + 32768.5f) - 32768);
}

// The mix of a recipe (before a loop's wrap, a cut's fade and the clip's gain), made in order a
// span at a time: the whole clip at once, or a tune block by block while it plays.
class MixRenderer {
public:
    explicit MixRenderer(std::shared_ptr<const ClipRecipe> recipe);
    int channels() const { return channels_; }
    long frames() const { return frames_; }
    // Frames the mix runs to (the clip and any tails ringing past its end).
    long natural() const { return natural_; }
    // The next `count` frames (interleaved), overwriting out; none past natural().
    void Render(float* out, long count);
    // Back to the first frame.
    void Restart();

private:
    std::shared_ptr<const ClipRecipe> r_;
    int channels_ = 1;
    long frames_ = 0, natural_ = 0, pos_ = 0;
    std::vector<Part> parts_;
    std::vector<float> buffer_;
    std::vector<FilterState> filters_;
    std::vector<EchoState> echoes_;
};

MixRenderer::MixRenderer(std::shared_ptr<const ClipRecipe> recipe) : r_(std::move(recipe)) {
    const ClipRecipe& r = *r_;
    channels_ = r.stereo ? 2 : 1;
    frames_ = ClipFrames(r);
    natural_ = std::max(frames_, ToSamples(NaturalLength(r)) + 1);
    const uint32_t baseSeed = Hash(r.name);
    uint32_t part = 0;

    for (const VoiceSpec& v : r.voices) {
        ++part;
        Part p(v.sound.echo);
        p.s0 = ToSamples(v.at);
        const long len = ToSamples(v.at + RepeatInterval(v) * float(v.repeatCount - 1) + v.duration +
                                   v.sound.envelope.release + EchoTail(v.sound.echo)) - p.s0 + 1;
        p.direct = channels_ == 1 && !v.sound.echo.on;
        p.len = p.direct ? natural_ - p.s0 : std::max(1L, len);
        PanGains(v.sound.pan, p.left, p.right);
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
            NoteVoice note;
            if (MakeNote(v.sound, n, p.len, ToSamples(RepeatInterval(v) * float(k)), note)) p.notes.push_back(note);
            gain *= v.repeatGainStep;
        }
        parts_.push_back(std::move(p));
    }

    const float spb = 60.f / r.tempo;
    for (const TrackSpec& t : r.tracks) {
        ++part;
        Part p(t.instrument.echo);
        const float startSec = t.atSeconds + t.atBeats * spb;
        float beats = 0.f;
        for (auto& e : t.events) beats += e.beats;
        p.s0 = ToSamples(startSec);
        const long len = ToSamples(startSec + beats * float(t.repeat) * spb + t.instrument.envelope.release +
                                   EchoTail(t.instrument.echo)) - p.s0 + 1;
        p.direct = channels_ == 1 && !t.instrument.echo.on;
        p.len = p.direct ? natural_ - p.s0 : std::max(1L, len);
        PanGains(t.instrument.pan, p.left, p.right);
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
                    NoteVoice note;
                    if (MakeNote(t.instrument, n, p.len, ToSamples(at * spb), note)) p.notes.push_back(note);
                }
                at += e.beats;
            }
        }
        parts_.push_back(std::move(p));
    }
    for (auto& p : parts_) {
        for (size_t i = 0; i < p.notes.size(); ++i) p.notes[i].order = i;
        std::stable_sort(p.notes.begin(), p.notes.end(),
                         [](const NoteVoice& a, const NoteVoice& b) { return a.start < b.start; });
    }
    for (int c = 0; c < channels_; ++c) {
        filters_.emplace_back(r.filter, natural_);
        echoes_.emplace_back(r.echo);
    }
}

void MixRenderer::Restart() {
    pos_ = 0;
    for (auto& p : parts_) {
        p.next = 0;
        p.active.clear();
        p.echo.Reset();
    }
    for (auto& f : filters_) f.Reset();
    for (auto& e : echoes_) e.Reset();
}

void MixRenderer::Render(float* out, long count) {
    count = std::min(count, natural_ - pos_);
    if (count <= 0) return;
    std::fill(out, out + count * channels_, 0.f);
    const long to = pos_ + count;
    for (Part& p : parts_) {
        // The part's own samples that fall in this span.
        const long from = std::max(0L, pos_ - p.s0);
        const long upto = std::min(p.len, to - p.s0);
        if (upto <= from) continue;
        while (p.next < p.notes.size() && p.notes[p.next].start < upto) {
            const NoteVoice& note = p.notes[p.next++];
            auto at = std::upper_bound(p.active.begin(), p.active.end(), note.order,
                                       [](size_t order, const NoteVoice& v) { return order < v.order; });
            StartNote(*p.active.insert(at, note));
        }
        float* dst = out;
        long base = pos_ - p.s0;  // part sample held by dst[0]
        if (!p.direct) {
            buffer_.assign(static_cast<size_t>(upto - from), 0.f);
            dst = buffer_.data();
            base = from;
        }
        for (NoteVoice& v : p.active) v.span(v, dst, base - v.start, upto - v.start);
        std::erase_if(p.active, [](const NoteVoice& v) { return v.done(); });
        if (p.direct) continue;
        p.echo.Run(buffer_.data(), from, upto - from, 1);
        float* mixAt = out + (p.s0 + from - pos_) * channels_;
        const long n = upto - from;
        if (channels_ == 1) {
            for (long i = 0; i < n; ++i) mixAt[i] += buffer_[static_cast<size_t>(i)];
        } else {
            for (long i = 0; i < n; ++i) {
                mixAt[2 * i] += buffer_[static_cast<size_t>(i)] * p.left;
                mixAt[2 * i + 1] += buffer_[static_cast<size_t>(i)] * p.right;
            }
        }
    }
    for (int c = 0; c < channels_; ++c) {
        filters_[static_cast<size_t>(c)].Run(out + c, pos_, count, channels_);
        echoes_[static_cast<size_t>(c)].Run(out + c, pos_, count, channels_);
    }
    pos_ = to;
}

// A tune played in a loop, made a block at a time as the device asks for it. Each pass is the
// mix from the start again, with the tails that ring past the end (made once, ahead) added over
// its start, as in the clip made whole.
class LoopReader final : public ClipReader {
public:
    LoopReader(std::shared_ptr<const ClipRecipe> recipe, std::shared_future<std::vector<float>> tail)
        : mix_(recipe), tailOwner_(std::move(tail)), tail_(tailOwner_.get()), scale_(recipe->gain * 32767.f) {
        block_.resize(static_cast<size_t>(kBlock * mix_.channels()));
    }
    int Read(int16_t* out, int frames) override {
        const int ch = mix_.channels();
        const long passLength = mix_.frames(), natural = mix_.natural();
        int done = 0;
        while (done < frames) {
            if (at_ == passLength) {
                mix_.Restart();
                at_ = 0;
            }
            const long n = std::min({static_cast<long>(frames - done), passLength - at_, kBlock});
            mix_.Render(block_.data(), n);
            for (long j = 0; j < n; ++j) {
                for (int c = 0; c < ch; ++c) {
                    float acc = block_[static_cast<size_t>(j * ch + c)];
                    for (long k = at_ + j + passLength; k < natural; k += passLength)
                        acc += tail_[static_cast<size_t>((k - passLength) * ch + c)];
                    out[(done + j) * ch + c] = ToPcm(acc, scale_);
                }
            }
            at_ += n;
            done += static_cast<int>(n);
        }
        return done;
    }

private:
    static constexpr long kBlock = 1024;
    MixRenderer mix_;
    std::shared_future<std::vector<float>> tailOwner_;  // the reader may outlive its source
    const std::vector<float>& tail_;
    float scale_;
    long at_ = 0;
    std::vector<float> block_;
};

class RecipeLoop final : public LoopSource {
public:
    RecipeLoop(std::shared_ptr<const ClipRecipe> recipe, std::launch policy) : recipe_(std::move(recipe)) {
        tail_ = std::async(policy, [r = recipe_] {
                    // The mix past the loop's end, from one pass made a block at a time.
                    MixRenderer mix(r);
                    const long ch = mix.channels(), frames = mix.frames();
                    std::vector<float> tail(static_cast<size_t>((mix.natural() - frames) * ch));
                    std::vector<float> block(static_cast<size_t>(4096 * ch));
                    for (long at = 0; at < mix.natural(); at += 4096) {
                        const long n = std::min(4096L, mix.natural() - at);
                        mix.Render(block.data(), n);
                        for (long j = std::max(at, frames); j < at + n; ++j)
                            for (long c = 0; c < ch; ++c)
                                tail[static_cast<size_t>((j - frames) * ch + c)] = block[static_cast<size_t>((j - at) * ch + c)];
                    }
                    return tail;
                }).share();
    }
    std::unique_ptr<ClipReader> OpenLoop() const override {
        return std::make_unique<LoopReader>(recipe_, tail_);
    }

private:
    std::shared_ptr<const ClipRecipe> recipe_;
    std::shared_future<std::vector<float>> tail_;
};

}  // namespace

int ClipFrames(const ClipRecipe& recipe) { return static_cast<int>(std::max(1L, ToSamples(ClipLength(recipe)))); }

std::vector<int16_t> SynthesiseSamples(const ClipRecipe& r) {
    MixRenderer renderer(std::make_shared<const ClipRecipe>(r));
    const int channels = renderer.channels();
    const long frames = renderer.frames(), natural = renderer.natural();
    std::vector<float> mix(static_cast<size_t>(natural * channels));
    renderer.Render(mix.data(), natural);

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
    for (size_t i = 0; i < out.size(); ++i) out[i] = ToPcm(mix[i], scale);
    return out;
}

AudioClipPtr Synthesise(const ClipRecipe& recipe) {
    return std::make_shared<AudioClip>(recipe.name, recipe.stereo ? 2 : 1, SynthesiseSamples(recipe), recipe.loop);
}

std::shared_ptr<const LoopSource> MakeLoopSource(const ClipRecipe& recipe, std::launch policy) {
    return std::make_shared<RecipeLoop>(std::make_shared<const ClipRecipe>(recipe), policy);
}

}  // namespace qv
