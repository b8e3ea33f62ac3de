/*
 * The shared body of every fighter: health, hits, burning, freezing, items, the health bar,
 * floating feedback and the collapse at death. Arrows, bombs and burn ticks lower curHp, which is
 * then passed through HoldAfterResult before death is decided; a death sets isDie, releases the
 * bow and lets the limbs go limp through Active. Timed effects run as coroutines that look up
 * their objects again after each wait. Subclasses hook in through CaculateBonus and
 * DestroyFighter, while CombatHost supplies the interface, templates and match state.
 */
#include "combat/stick_man.hpp"
#include "core/stored_numbers.hpp"

#include <cmath>

#include "combat/heath_bar.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/stick_man_animation.hpp"
#include "combat/shake_camera.hpp"
#include "combat/stick_man_rules.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/prices.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/ui/image.hpp"

namespace {

// The clip is passed as a pointer to member, so it is read from the manager only once the manager
// is known to exist; without one the call is silent.
void PlayHuman(qv::AudioSource* source, qv::AudioClipPtr SoundAndAudioManager::*clip) {
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudioHuman(source, sm->*clip);
}

void ShowAndPlay(qv::ParticleSystem* ps) {
    if (!ps) return;
    ps->node()->SetActive(true);
    ps->Play();
}

// Takes the object from the pool when there is one and otherwise creates it outright. BarIsPooled
// later tells the two kinds apart.
qv::Node* Spawn(const qv::Template& t, qv::Node* parent) {
    if (qv::ObjectPool* pool = qv::ObjectPool::instance) return pool->Spawn(t, parent);
    return qv::Instantiate(t, parent);
}

void RefreshItemTexts() { CombatHost::Get().RefreshItemTexts(); }

// Makes a particle effect from a template under a holder the first time it is needed.
qv::ParticleSystem* EffectOnce(qv::Ref<qv::ParticleSystem>& slot, const qv::Template& tmpl, qv::Node* holder) {
    if (slot) return slot.get();
    if (!holder || !tmpl.valid()) return nullptr;
    qv::Node* n = qv::Instantiate(tmpl, holder);
    if (!n) return nullptr;
    slot = n->GetComponentInChildren<qv::ParticleSystem>(true);
    return slot.get();
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void StickMan::Awake() {
    curHp = hp;
    // The string arm's bone length is measured once from the distance between its two pivots; r0
    // keeps its earlier value if either is missing.
    if (armToLineBowUpperParent && armToLineBowLowerParent)
        r0 = qv::Vec2::Distance(armToLineBowUpperParent->GetPosition().xy(), armToLineBowLowerParent->GetPosition().xy());
    stickManAnimation = node()->GetComponent<StickManAnimation>();
    if (!audioSource) audioSource = node()->GetComponent<qv::AudioSource>();
}

void StickMan::Start() {
    dirMove = {0, 1, 0};
    canFire = true;
    SyncFacing();
}

void StickMan::Update() {
    if (isMove && !isDie && !isJump) {
        Move(qv::Time::deltaTime * speed);
        // The string is drawn again after each move so that it follows the body.
        if (BowScript* b = bow.get()) b->RenderBowString();
    }
}

void StickMan::Move(float step) {
    qv::Node* body = bodyRoot();
    if (!body) return;
    // The limits are compared with the world height before the step, so the body may pass a limit
    // by up to one step. The direction is set outright rather than flipped, so a body still
    // outside keeps heading back in. With a lower limit of -1 and steps of 0.05, going down from
    // -0.98 reaches -1.03, and the next call moves up again.
    const float y = body->GetPosition().y;
    if (y <= minXAndMinY.y)
        dirMove = {0, 1, 0};
    else if (y >= maxXAndMaxY.y)
        dirMove = {0, -1, 0};
    body->SetLocalPosition(body->localPosition() + dirMove * step);
}

// The body must be the fighter's first child; movement, the bar and the floating texts all take
// their position from it.
qv::Node* StickMan::bodyRoot() const { return node()->GetChild(0); }

int StickMan::PlayerNumber() const {
    // Without a game controller, control counts as 0.
    const int control = GameController::instance ? GameController::instance->control : 0;
    return StickManRules::PlayerNumberAt(node()->GetPosition().x, control);
}

bool StickMan::IsEndGame() const { return CombatHost::Get().IsEndGame(); }

qv::Node* StickMan::InterfaceRoot() const { return CombatHost::Get().InterfaceRoot(); }

void StickMan::SyncFacing() {
    // A left-facing fighter is its right-facing drawing mirrored (negative x scale on the root).
    // The limbs are posed by world rotations and the bow by its own angle convention (negative
    // is up), so their frames undo or add the mirror: arms turn half a turn with it, legs drop it,
    // the bow is flipped upside down in both facings.
    const float sf = node()->GetLossyScale().x < 0.f ? -1.f : 1.f;
    // Nothing is rewritten while the facing is unchanged, so calling this again costs little.
    if (sf == appliedFacing) return;
    appliedFacing = sf;
    // A mismatch between the drawn side and facesRight is only reported; the frames below still
    // follow the drawn side.
    if ((sf < 0.f) == facesRight())
        qv::Log::Warning("fighter \"" + node()->name + "\" faces " + (facesRight() ? "right" : "left") +
                         " but is drawn the other way");
    if (qv::Node* n = armFrame.get()) n->SetLocalScale({1.f, sf, 1.f});
    if (qv::Node* n = stringArmFrame.get()) n->SetLocalScale({1.f, sf, 1.f});
    for (auto& f : legFrames)
        if (qv::Node* n = f.get()) n->SetLocalScale({sf, 1.f, 1.f});
    if (qv::Node* n = bowParent.get()) n->SetLocalScale({sf, 1.f, 1.f});
    if (BowScript* b = bow.get()) b->node()->SetLocalScale({sf, -1.f, 1.f});
}

// ---------------------------------------------------------------- hits

void StickMan::GetHit(float damage, const std::string& part, qv::ParticleSystem* effectBody,
                      qv::ParticleSystem* effectHead, float angle) {
    GameController* gc = GameController::instance;
    const bool isHead = part == "Head";
    const float lost = StickManRules::HitLoss(damage, isHead);
    if (isHead) {
        ShowAndPlay(effectHead);
        if (gc && gc->modePlay == Mode::PvP) {
            // PlayerNumber names the fighter that was hit, so the head shot is counted for the
            // other one: a hit on player 1 raises headShot2.
            const int n = PlayerNumber();
            if (n == 1) ++gc->headShot2;
            else if (n == 2) ++gc->headShot1;
        }
        SpawnHeadShot();
        curHp -= lost;
        // Only computer fighters kick the camera and show damage numbers; a human fighter's loss
        // shows on its bar alone.
        if (!isPlayer) {
            // The view kicks against the arrow's flight.
            if (ShakeCamera* shake = ShakeCamera::instance) shake->Shake(0.2f, 0.1f, angle);
            SpawnDamageGotTxt(StickManRules::kHeadDamageColor, lost);
        }
    } else {
        ShowAndPlay(effectBody);
        curHp -= lost;
        if (!isPlayer) SpawnDamageGotTxt(StickManRules::kBodyDamageColor, lost);
    }
    // Has to come before the bar and the death test, so that both work with the held value.
    curHp = StickManRules::HoldAfterResult(curHp, isPlayer, IsEndGame());
    SetHealthBar(true);
    if (curHp <= 0.f) {
        isDie = true;
        ReleaseBow();
        Active();
        PlayHuman(audioSource.get(), isHead ? &SoundAndAudioManager::headshot : &SoundAndAudioManager::dead);
    } else {
        PlayHuman(audioSource.get(), &SoundAndAudioManager::trungnguoi);
    }
}

void StickMan::GetBomb(float damage) {
    // Blast damage is taken as given, without the body-part rule of HitLoss that arrows go
    // through.
    curHp -= damage;
    if (isBoss) SpawnDamageGotTxt(StickManRules::kBodyDamageColor, damage);
    // Like an arrow or a burn, a blast after the result cannot kill a human fighter.
    curHp = StickManRules::HoldAfterResult(curHp, isPlayer, IsEndGame());
    SetHealthBar(true);
    // The isDie test keeps a blast on a fallen fighter from releasing its bow and limbs a second
    // time.
    if (curHp <= 0.f && !isDie) {
        isDie = true;
        ReleaseBow();
        Active();
    }
}

// Does nothing for a plain fighter; subclasses override it to react to the part that was hit.
// PlayerController uses it to notice its own death.
void StickMan::CaculateBonus(const std::string& /*bodyPart*/) {}

// ---------------------------------------------------------------- burning and freezing

void StickMan::GetFireArrow(float amount) {
    if (qv::ParticleSystem* fire = EffectOnce(effectSmallFire, CombatHost::Get().EffectTemplate(CombatEffect::SmallFire), effectSmallFireParent.get()))
        ShowAndPlay(fire);
    PlayHuman(audioSource.get(), &SoundAndAudioManager::fireGrowSmall);
    // The burn does not depend on the effect having been made. Each fire arrow starts its own
    // burn, so two that overlap both take health.
    StartCoroutine(ActiveFire(amount));
}

qv::Routine StickMan::ActiveFire(float amount) {
    const bool computerBoss = isBoss && !isPlayer;
    // Ticks of game time, whatever the frame rate: each frame burns the ticks its time covers and
    // carries the rest, so the 100 ticks take 2 s and all of them burn (a wait per tick would
    // resume a frame late every time).
    const float tickSeconds = StickManRules::kBurnTickSeconds;
    float owed = 0.f;
    int tick = 0;
    bool burning = true;
    while (burning) {
        co_await qv::NextFrame();
        owed += qv::Time::deltaTime;
        // With the tick at 0.02 s, a frame of 0.05 s burns two ticks and carries 0.01 s over. The
        // small tolerance keeps rounding from pushing a tick that is due into the next frame.
        while (burning && owed + 1e-5f >= tickSeconds) {
            owed -= tickSeconds;
            ++tick;
            curHp -= StickManRules::BurnTickLoss(amount, computerBoss);
            if (curHp > 0.f) {
                SetHealthBar(false);
                // Leaves the inner loop running while ticks remain; the last tick, or health at
                // zero, falls through and ends the burn.
                if (tick < StickManRules::kBurnTicks) continue;
            }
            burning = false;
        }
    }
    if (qv::ParticleSystem* fire = effectSmallFire.get()) fire->Stop();
    if (curHp <= 0.f) {
        if (qv::ParticleSystem* big = EffectOnce(effectDeadFire, CombatHost::Get().EffectTemplate(CombatEffect::BigFire), effectDeadFireParent.get()))
            ShowAndPlay(big);
        PlayHuman(audioSource.get(), &SoundAndAudioManager::fireGrowSmall);
    }
    curHp = StickManRules::HoldAfterResult(curHp, isPlayer, IsEndGame());
    // The fighter may have been killed by an arrow or bomb while it burned; that death has already
    // done these steps.
    if (!isDie && curHp <= 0.f) {
        isDie = true;
        ReleaseBow();
        Active();
        // A burn does not pass through GetHit, so the subclass hook is called here; for a
        // PlayerController this runs Fall and gives the opponent 1 point.
        CaculateBonus("Torso");
        const int control = GameController::instance ? GameController::instance->control : 0;
        // The body is thrown to the left when control is 1 and to the right otherwise, with a
        // slight lift.
        if (qv::Rigidbody2D* torso = torsoBody())
            torso->AddForce({control == 1 ? -45.f : 45.f, 10.f}, qv::ForceMode2D::Impulse);
        // A boss keeps its bar here. For a PlayerController, Fall has already returned it and this
        // call finds nothing left to do.
        if (!isBoss) ReturnHealthBar();
    }
}

void StickMan::GetIceArrow(float timeFreeze) {
    // PlayerController::Update returns early while this is set, so a frozen player neither moves
    // nor takes input.
    isFreeze = true;
    PlayHuman(audioSource.get(), &SoundAndAudioManager::ice);
    qv::SetShown(effectFreeze, true);
    StartCoroutine(DefrostIce(timeFreeze));
}

qv::Routine StickMan::DefrostIce(float timeFreeze) {
    co_await qv::WaitForSeconds(timeFreeze);
    // Overlapping freezes are not merged: the first timer to run out thaws the fighter.
    isFreeze = false;
    qv::SetShown(effectFreeze, false);
}

// ---------------------------------------------------------------- items

void StickMan::GetHealItem(bool isRevive) {
    // Checked before payment, so a dead fighter is not charged for the item.
    if (isDie) return;
    GameController* gc = GameController::instance;
    // An item given with a revive is free: no stock or gold is used and the usage counter stays as
    // it was.
    if (!isRevive) {
        using P = StickManRules::ItemPayment;
        // Without a game controller both the stock and the gold count as 0.
        const P pay = StickManRules::DecideItemPayment(false, gc ? gc->heal : 0, gc ? gc->gold : 0, Prices::Get().itemPrice);
        if (pay == P::Refused) return;
        if (pay == P::Buy) {
            CombatHost::Get().ChangeGold(-Prices::Get().itemPrice);
            RefreshItemTexts();
        } else if (gc) {
            // An item from stock lowers the count and saves it at once; the bought one above costs
            // gold and leaves the stock alone.
            --gc->heal;
            RefreshItemTexts();
            qv::PlayerPrefs::SetInt(GamePlayVariable::heal, gc->heal);
        }
        if (isPlayer) StoredNumbers::AddToCounter(GamePlayVariable::countUseHeal);
    }
    if (isPlayer) CombatHost::Get().OnPlayerHealed();
    curHp = StickManRules::HealedHp(curHp, hp, isPlayer);
    PlayHuman(audioSource.get(), &SoundAndAudioManager::heal);
    // The bar has to be set directly, because the animated version only ever shrinks it and would
    // end at once after a heal.
    SetHealthBar(false);
    ShowAndPlay(effectHeal.get());
}

void StickMan::GetShieldItem(float timeWait, bool isRevive) {
    if (isDie) return;
    GameController* gc = GameController::instance;
    if (!isRevive) {
        using P = StickManRules::ItemPayment;
        const P pay = StickManRules::DecideItemPayment(false, gc ? gc->shield : 0, gc ? gc->gold : 0, Prices::Get().itemPrice);
        if (pay == P::Refused) return;
        if (pay == P::Buy) {
            CombatHost::Get().ChangeGold(-Prices::Get().itemPrice);
            RefreshItemTexts();
        } else if (gc) {
            --gc->shield;
            RefreshItemTexts();
            qv::PlayerPrefs::SetInt(GamePlayVariable::shield, gc->shield);
        }
        if (isPlayer) StoredNumbers::AddToCounter(GamePlayVariable::countUseShield);
    }
    isShield = true;
    qv::SetShown(effectShield, true);
    PlayHuman(audioSource.get(), &SoundAndAudioManager::useShield);
    // A second shield replaces the first one's timer, so it lasts its full time. With 5 s shields,
    // one used 3 s after the first ends at 8 s instead of being cut off at 5 s.
    if (effectItem) StopCoroutine(effectItem);
    effectItem = StartCoroutine(DeactiveShield(timeWait));
}

qv::Routine StickMan::DeactiveShield(float timeWait) {
    co_await qv::WaitForSeconds(timeWait);
    isShield = false;
    qv::SetShown(effectShield, false);
    // Clears the handle of the finished timer, so the next shield has nothing to stop.
    effectItem = {};
}

// ---------------------------------------------------------------- health bar

bool StickMan::BarIsPooled() const {
    qv::Node* n = healthBarObj.get();
    qv::ObjectPool* pool = qv::ObjectPool::instance;
    return n && pool && pool->IsSpawned(n);
}

void StickMan::SpawnHealthBar() {
    // Giving a fighter its bar also fills its health to hp, so a call in the middle of a fight
    // would heal it.
    curHp = hp;
    qv::Node* bar = Spawn(healthBarTemplate, InterfaceRoot());
    if (!bar) {
        qv::Log::Warning("no health bar template \"" + healthBarTemplate.name + "\" for " + node()->name);
        return;
    }
    bar->SetLocalScale({0.5f, 0.6f, 1.f});
    SetPostionHealthBar(*bar);
    healthBarObj = bar;
    // Cleared first, so a bar without a fill image cannot leave this pointing at the previous
    // bar's image.
    healthBar = nullptr;
    if (qv::Node* fill = bar->GetChild(0)) healthBar = fill->GetComponent<qv::Image>();
    if (qv::Image* fill = healthBar.get()) {
        fill->color = healthBarColour;
        fill->gradientColor = healthBarGradient;
    }
    // Marks the bar as this fighter's; ReturnHealthBar checks the mark before it recycles the bar.
    if (HeathBar* hb = bar->GetComponent<HeathBar>()) hb->stickMan = this;
    SetHealthBar(false);
}

void StickMan::SetPostionHealthBar(qv::Node& bar) {
    qv::Node* body = bodyRoot();
    const qv::Vec3 p = body ? body->GetPosition() : node()->GetPosition();
    bar.SetPosition({p.x, p.y - 3.f, 0.f});
}

void StickMan::SetHealthBar(bool isRunAnim) {
    qv::Image* bar = healthBar.get();
    if (!bar) return;
    if (!isRunAnim) {
        // A fighter whose hp is 0 shows an empty bar instead of dividing by zero.
        bar->fillAmount = hp > 0.f ? curHp / hp : 0.f;
        return;
    }
    animHeathBar = StartCoroutine(SetAnimHealthBar());
}

qv::Routine StickMan::SetAnimHealthBar() {
    for (;;) {
        qv::Image* bar = healthBar.get();
        // Worked out again on each step, so damage taken while the bar is shrinking moves the end
        // point with it.
        const float target = hp > 0.f ? curHp / hp : 0.f;
        // Ends when the bar is gone or its fill is no longer above the target. Written as a
        // negated comparison, it also ends if either value is not a number.
        if (!bar || !(bar->fillAmount > target)) co_return;
        bar->fillAmount = StickManRules::NextBarFill(bar->fillAmount, target);
        co_await qv::WaitForSeconds(0.02f);
    }
}

void StickMan::ReturnHealthBar() {
    // Stopped before the bar goes back, so this animation does not go on changing a bar that may
    // by then serve another fighter.
    if (animHeathBar) {
        StopCoroutine(animHeathBar);
        animHeathBar = {};
    }
    if (qv::Node* n = healthBarObj.get()) {
        HeathBar* hb = n->GetComponent<HeathBar>();
        // Only a bar that is still ours and still out of the pool goes back.
        if (BarIsPooled() && (!hb || hb->stickMan.get() == this)) {
            // The owner mark is removed before recycling, so the bar goes into the pool belonging
            // to no one.
            if (hb) hb->stickMan = nullptr;
            qv::ObjectPool::instance->Recycle(n);
        }
    }
    // Both references are dropped even when the bar was not recycled, so a repeated call does
    // nothing and SetHealthBar returns early.
    healthBarObj.reset();
    healthBar.reset();
}

// ---------------------------------------------------------------- floating feedback

void StickMan::SpawnDamageGotTxt(qv::Color color, float dame) {
    qv::Node* txt = Spawn(damageGotTxtTemplate, InterfaceRoot());
    if (!txt) return;
    txt->SetLocalScale({0.05f, 0.05f, 1.f});
    qv::Node* body = bodyRoot();
    const qv::Vec3 base = body ? body->GetPosition() : node()->GetPosition();
    // Each number appears at a random spot up to 1 unit sideways and 0.3 up or down from the body,
    // which keeps the numbers of quick hits from all lying on one point.
    const float dx = qv::Random::Range(-1.f, 1.f);
    const float dy = qv::Random::Range(-0.3f, 0.3f);
    txt->SetPosition({base.x + dx, base.y + dy, 0.f});
    if (auto* t = txt->GetComponentInChildren<qv::TextRenderer>(true)) {
        t->color = color;
        t->text = StickManRules::DamageText(dame);
    }
    CombatHost::Get().AnimateFloatingText(*txt, 3.f);
    // It flies up and backwards, away from the fighter's facing.
    const int vx = facesRight() ? -qv::Random::Range(4, 8) : qv::Random::Range(4, 8);
    const int vy = qv::Random::Range(15, 20);
    if (auto* rb = txt->GetComponent<qv::Rigidbody2D>()) rb->SetVelocity({static_cast<float>(vx), static_cast<float>(vy)});
}

void StickMan::SpawnHeadShot() {
    qv::Node* banner = Spawn(headShotTxtTemplate, InterfaceRoot());
    if (!banner) return;
    if (auto* src = banner->GetComponent<qv::AudioSource>()) {
        const bool on = GameController::instance && GameController::instance->music == 1;
        // The clip is filled in only when the banner has none, so one set in the template is kept.
        if (!src->clip && SoundAndAudioManager::instance) src->clip = SoundAndAudioManager::instance->headshot;
        // The banner's sound follows the music setting: the source is switched on or off at each
        // spawn, because a pooled banner may carry the state of its last use.
        src->SetEnabled(on);
        if (on) src->Play();
    }
    banner->SetLocalScale({0.05f, 0.05f, 1.f});
    qv::Node* body = bodyRoot();
    const qv::Vec3 base = body ? body->GetPosition() : node()->GetPosition();
    // The banner appears in front of the fighter and above it, 3.5 units towards its facing and 3
    // up, while the damage numbers fly off behind.
    banner->SetPosition({base.x + (facesRight() ? 3.5f : -3.5f), base.y + 3.f, 0.f});
    CombatHost::Get().AnimateFloatingText(*banner, 1.f);
    headShottxt = banner;
}

void StickMan::SpawnCoinEffect(int coinAdd) {
    // The coins are the player's as they are earned, so a kill of the game while they fly keeps
    // them; the flying coins only show them arriving.
    GameController::StoreGoldChange(coinAdd);
    qv::Node* parent = CombatHost::Get().PoolParent();
    // Without a parent from the host the coins go under the pool's own node; with no pool either,
    // the parent stays null.
    if (!parent && qv::ObjectPool::instance) parent = qv::ObjectPool::instance->node();
    qv::Node* body = bodyRoot();
    const qv::Vec3 at = body ? body->GetPosition() : node()->GetPosition();
    // One coin flies for each coin earned, each passed on with the value 1, so a reward of 5 makes
    // five objects. A reward of zero makes none.
    for (int i = 0; i < coinAdd; ++i) {
        qv::Node* coin = Spawn(coinEffectTemplate, parent);
        if (!coin) {
            qv::Log::Warning("a killed fighter's coin could not be made; the counter shows the stored coins at once");
            CombatHost::Get().ShowStoredGold();
            // The whole sum was stored above, so stopping early loses no gold; only the remaining
            // flights are left out.
            return;
        }
        coin->SetPosition(at);
        // Coins are thrown forward, towards the fighter's facing, and upwards.
        const int fx = facesRight() ? qv::Random::Range(30, 60) : -qv::Random::Range(30, 60);
        const int fy = qv::Random::Range(50, 70);
        if (auto* rb = coin->GetComponent<qv::Rigidbody2D>()) {
            rb->SetSimulated(true);
            rb->AddForce({static_cast<float>(fx), static_cast<float>(fy)});
        }
        CombatHost::Get().FlyCoin(*coin, 1);
    }
}

// ---------------------------------------------------------------- death

void StickMan::ReleaseBow() {
    // The coroutine is started on the bow and not on this fighter, so it belongs to the bow's own
    // behaviour.
    if (BowScript* b = bow.get()) b->StartCoroutine(b->ReleaseBow());
}

void StickMan::Active() {
    // Death ends a freeze at once. The timer in DefrostIce may still run out later and then only
    // clears the same state again.
    if (isFreeze) {
        isFreeze = false;
        qv::SetShown(effectFreeze, false);
    }
    // Until now the body parts were held by their constraints; lifting them lets physics take over
    // and the figure collapse.
    for (auto& part : bodyPart)
        if (qv::Rigidbody2D* rb = part.get()) rb->SetConstraints(qv::RigidbodyConstraints2D::None);
    if (StickManAnimation* anim = stickManAnimation.get()) anim->OnShooting();
    // The upper pivot takes over the lower one's local rotation before its body starts to be
    // simulated, so the string arm begins its fall from that pose.
    if (armToLineBowUpperParent && armToLineBowLowerParent)
        armToLineBowUpperParent->SetLocalRotation(armToLineBowLowerParent->localRotation());
    // For each arm pivot, the first rigid body found on it or below it begins to be simulated.
    // Pivots that are missing or have no body are passed over.
    for (const qv::Ref<qv::Node>* pivot : {&armToLineBowLowerParent, &armToLineBowUpperParent, &armToBowLowerParent, &armToBowUpperParent})
        if (qv::Node* p = pivot->get())
            if (auto* rb = p->GetComponentInChildren<qv::Rigidbody2D>(true)) rb->SetSimulated(true);
}

// Only starts the removal, in whatever form the subclass gives DestroyFighter; it does not set
// isDie or change curHp.
void StickMan::Die() { StartCoroutine(DestroyFighter()); }
