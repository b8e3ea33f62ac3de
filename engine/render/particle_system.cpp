/*
 * Emits, moves and draws short-lived particles. LateUpdate starts playback if it is pending, then
 * Simulate ages and moves the live particles, removes the expired ones and calls RunEmission,
 * which turns elapsed time into rate and burst emissions through Emit and EmitOne. Draw reads the
 * particles and submits them as one triangle batch. cycleTime_, rateAccum_ and burstFired_ carry
 * the emission state between frames, and Play resets them. World-space particles are transformed
 * once at birth, local ones at each draw.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/render/painter.hpp"

namespace qv {

// Keys must be sorted by t, as the first key at or beyond t ends the search. With keys at 0.2 and
// 0.6, t = 0.3 gives (0.3 - 0.2) / 0.4 = 0.25 of the way. Two keys at the same t make a hard step:
// the earlier one applies at that t, the later one just after it.
Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().t) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].t) {
            float span = keys[i].t - keys[i - 1].t;
            return Color::Lerp(keys[i - 1].color, keys[i].color, span > 1e-9f ? (t - keys[i - 1].t) / span : 1.f);
        }
    return keys.back().color;
}

float FloatCurve::Evaluate(float t) const {
    // A factor of 1 leaves the start size as it is when no curve is set.
    if (keys.empty()) return 1.f;
    if (t <= keys.front().t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].t) {
            float span = keys[i].t - keys[i - 1].t;
            return Mathf::LerpUnclamped(keys[i - 1].value, keys[i].value, span > 1e-9f ? (t - keys[i - 1].t) / span : 1.f);
        }
    return keys.back().value;
}

void ParticleSystem::Play() {
    autoPlayPending_ = false;
    // Calling Play while emitting does not restart the cycle. Once a one-shot cycle has finished
    // emitting, Play starts a new one and keeps the particles still alive.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    // The delay is negative cycle time: neither rate nor bursts act until it reaches 0. Later
    // loops wrap to 0 or above, so the delay applies once.
    cycleTime_ = -std::max(0.f, startDelay);
    rateAccum_ = 0.f;
    burstFired_.assign(bursts.size(), 0);
    RunEmission(0.f);  // bursts at time 0 leave at once
}

void ParticleSystem::Stop(bool clear) {
    // Cancels a pending auto-play too, so a Stop before the first frame holds.
    autoPlayPending_ = false;
    emitting_ = false;
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped, not queued, and no old one is replaced.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Vec2 pos, dir{0, 1};
    float spread = shapeAngle * kDeg2Rad;
    switch (shape) {
        case EmitterShape::Cone: {
            pos = {rng_.Range(-shapeRadius, shapeRadius), 0.f};
            float a = rng_.Range(-spread, spread);
            // The angle is measured from +y, so 0 points straight up and positive values lean
            // towards -x.
            dir = {-std::sin(a), std::cos(a)};
            break;
        }
        case EmitterShape::Circle: {
            float a = rng_.Range(0.f, 2.f * kPi);
            // The square root spreads points evenly by area: a draw of 0.25 gives half the radius,
            // and that inner disc holds a quarter of the area.
            float r = emitFromEdge ? shapeRadius : shapeRadius * std::sqrt(rng_.Value());
            dir = {std::cos(a), std::sin(a)};
            pos = dir * r;
            break;
        }
        case EmitterShape::Box: {
            pos = {rng_.Range(-0.5f, 0.5f) * shapeBox.x, rng_.Range(-0.5f, 0.5f) * shapeBox.y};
            float a = rng_.Range(-spread, spread);
            dir = {-std::sin(a), std::cos(a)};
            break;
        }
    }
    if (shapeRotation != 0) {
        float r = shapeRotation * kDeg2Rad, c = std::cos(r), s = std::sin(r);
        pos = {pos.x * c - pos.y * s, pos.x * s + pos.y * c};
        dir = {dir.x * c - dir.y * s, dir.x * s + dir.y * c};
    }
    Particle p;
    // The floor keeps age / lifetime in Draw from dividing by zero. The order of these picks
    // matters: changing it gives a different effect for the same seed.
    p.lifetime = std::max(1e-3f, startLifetime.Pick(rng_));
    float speed = startSpeed.Pick(rng_);
    p.size = std::max(0.f, startSize.Pick(rng_));
    p.rotation = startRotation.Pick(rng_);
    p.angularVelocity = rotationOverLifetime.Pick(rng_);
    p.color = startColor.Pick(rng_);
    if (simulationSpace == SimulationSpace::World) {
        Mat2D w = node()->WorldMatrix();
        p.position = w.Apply(pos);
        // Normalising removes the node's scale from the direction, so speed stays in world units.
        // Size does follow the scale: 0.2 under a uniform scale of 3 becomes 0.6.
        p.velocity = w.ApplyVector(dir).Normalized() * speed;
        p.size *= std::sqrt(std::fabs(w.Det()));
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::RunEmission(float dt) {
    if (!emitting_) return;
    // bursts may be edited during play; new entries start with nothing fired and the rest keep
    // their counts by index.
    if (burstFired_.size() != bursts.size()) burstFired_.resize(bursts.size(), 0);
    float dur = std::max(0.01f, duration);
    float prev = cycleTime_;
    cycleTime_ += dt;
    // Each pass handles one cycle, so a long frame can cross several. The limit of 64 bounds the
    // work when the duration is tiny.
    for (int guard = 0; guard < 64; ++guard) {
        float from = std::max(prev, 0.f), to = std::min(cycleTime_, dur);
        // Only the part of the step inside the cycle counts. The fraction left in rateAccum_
        // carries over: at 10 per second and 0.016 s steps it gains 0.16 a step, so the seventh
        // reaches 1.12, emits one and keeps 0.12.
        if (to > from && rateOverTime > 0) rateAccum_ += rateOverTime * (to - from);
        int n = static_cast<int>(rateAccum_);
        rateAccum_ -= static_cast<float>(n);
        Emit(n);
        if (cycleTime_ >= 0)
            for (size_t i = 0; i < bursts.size(); ++i) {
                const ParticleBurst& b = bursts[i];
                // burstFired_ makes each repeat fire once per cycle, and a long step catches up on
                // all that are due. With time 0.2, interval 0.1 and 3 cycles the repeats fall at
                // 0.2, 0.3 and 0.4; a duration of 0.35 cuts off the last.
                while (burstFired_[i] < std::max(1, b.cycles)) {
                    float at = b.time + static_cast<float>(burstFired_[i]) * std::max(0.f, b.interval);
                    if (at > cycleTime_ || at > dur) break;
                    Emit(b.minCount >= b.maxCount ? b.minCount : rng_.Range(b.minCount, b.maxCount + 1));
                    ++burstFired_[i];
                }
            }
        if (cycleTime_ < dur) return;
        if (!looping) {
            emitting_ = false;
            return;
        }
        // Keeps the overshoot, so looping does not drift: 1.05 in a 1 second cycle becomes 0.05,
        // and the next pass emits for that part.
        cycleTime_ -= dur;
        prev = 0.f;
        std::fill(burstFired_.begin(), burstFired_.end(), 0);
    }
}

// Existing particles move before new ones are added, so a newly emitted particle is first drawn at
// its start position with age 0.
void ParticleSystem::Simulate(float dt) {
    if (dt > 0 && !particles_.empty()) {
        Vec2 gravity{0.f, -9.81f * gravityModifier};
        // Local particles are turned by the node when drawn, so gravity is taken through the
        // inverse matrix first and still pulls down in the world.
        if (simulationSpace == SimulationSpace::Local && gravity.y != 0)
            gravity = node()->WorldMatrix().Inverse().ApplyVector(gravity);
        // Clamped at 0 so strong drag on a long step stops a particle instead of reversing it.
        // Drag 2 over 0.1 s keeps 0.8 of the velocity.
        float keep = drag > 0 ? std::max(0.f, 1.f - drag * dt) : 1.f;
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity += gravity * dt;
            p.velocity *= keep;
            p.position += p.velocity * dt;
            p.rotation += p.angularVelocity * dt;
        }
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                         particles_.end());
    }
    RunEmission(dt);
    // A one-shot effect counts as playing until its last particle has died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() { autoPlayPending_ = true; }

// Clears live particles as well, so enabling again starts from an empty system.
void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::LateUpdate() {
    // Auto-play waits for the first frame so fields set right after creation count.
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playOnAwake && !playing_) Play();
    }
    Simulate(Time::deltaTime);
}

void ParticleSystem::Draw(DrawList& out, const RenderContext& ctx) {
    if (particles_.empty() || tint.a <= 0) return;
    Mat2D m = simulationSpace == SimulationSpace::World ? ctx.worldToPixels : ctx.worldToPixels * node()->WorldMatrix();
    float scale = std::sqrt(std::fabs(m.Det()));
    static std::vector<DrawVertex> verts;
    static std::vector<int> idx;
    verts.clear();
    idx.clear();
    auto quad = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col) {
        int base = static_cast<int>(verts.size());
        verts.insert(verts.end(), {{a, col}, {b, col}, {c, col}, {d, col}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (const auto& p : particles_) {
        // Simulate has removed expired particles, so u stays below 1.
        float u = p.age / p.lifetime;
        float size = p.size * sizeOverLifetime.Evaluate(u);
        Color col = p.color * colorOverLifetime.Evaluate(u) * tint;
        if (size <= 0 || col.a <= 0.002f) continue;
        Vec2 c = m.Apply(p.position);
        float r = size * 0.5f * scale;
        switch (particleShape) {
            case ParticleShape::Circle: {
                // Below this radius a plain square of side 2r replaces the polygon.
                if (r < 1.25f) {
                    quad(c + Vec2{-r, -r}, c + Vec2{r, -r}, c + Vec2{r, r}, c + Vec2{-r, r}, col);
                    break;
                }
                // Radius 10 gives 8 + 6 = 14 corners; the cap of 28 is reached at 27.5 pixels.
                int seg = std::clamp(static_cast<int>(r * 0.8f) + 6, 6, 28);
                int base = static_cast<int>(verts.size());
                for (int s = 0; s < seg; ++s) {
                    float a = 2 * kPi * s / seg;
                    verts.push_back({{c.x + std::sin(a) * r, c.y - std::cos(a) * r}, col});
                }
                // Zigzag strip from the top point.
                int a = 0, b = 1, lo = 2, hi = seg - 1;
                bool fromHi = true;
                for (int k = 0; k < seg - 2; ++k) {
                    int cc = fromHi ? hi-- : lo++;
                    idx.insert(idx.end(), {base + a, base + b, base + cc});
                    a = b;
                    b = cc;
                    fromHi = !fromHi;
                }
                break;
            }
            case ParticleShape::Square: {
                // cs and sn already include the half size, so ax and ay are half sides. The
                // corners go through the matrix one by one, so the node's rotation and stretch
                // apply.
                float h = size * 0.5f, rr = p.rotation * kDeg2Rad, cs = std::cos(rr) * h, sn = std::sin(rr) * h;
                Vec2 ax{cs, sn}, ay{-sn, cs};
                quad(m.Apply(p.position - ax - ay), m.Apply(p.position + ax - ay), m.Apply(p.position + ax + ay),
                     m.Apply(p.position - ax + ay), col);
                break;
            }
            case ParticleShape::Star: {
                int base = static_cast<int>(verts.size());
                verts.push_back({c, col});
                float h = size * 0.5f;
                for (int i = 0; i < 10; ++i) {
                    // Long and short radii alternate every 36 degrees from straight up, giving
                    // five points; the triangles fan out from the centre because the outline is
                    // not convex.
                    float rad = (i % 2 == 0) ? h : h * 0.42f;
                    float a = (90.f + p.rotation + 36.f * i) * kDeg2Rad;
                    verts.push_back({m.Apply(p.position + Vec2{std::cos(a) * rad, std::sin(a) * rad}), col});
                }
                for (int i = 0; i < 10; ++i) idx.insert(idx.end(), {base, base + 1 + i, base + 1 + (i + 1) % 10});
                break;
            }
            case ParticleShape::Spark: {
                float speed = p.velocity.Length();
                Vec2 dir = speed > 1e-5f ? p.velocity / speed : Vec2{std::cos(p.rotation * kDeg2Rad), std::sin(p.rotation * kDeg2Rad)};
                // At the default stretch of 0.04, speed 10 gives a length of 0.4, while a slow
                // spark is never shorter than its size.
                float len = std::max(size, speed * sparkStretch);
                // The widest point sits 0.4 of a half length ahead of the centre, which is 70% of
                // the way from back to front.
                Vec2 along = dir * (len * 0.5f), across = Vec2{-dir.y, dir.x} * (size * 0.5f);
                // A diamond with its widest point near the front, like a streak of light.
                Vec2 front = p.position + along, back = p.position - along, mid = p.position + along * 0.4f;
                quad(m.Apply(front), m.Apply(mid + across), m.Apply(back), m.Apply(mid - across), col);
                break;
            }
        }
    }
    if (!idx.empty()) out.Triangles(verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace qv
