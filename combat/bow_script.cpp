/*
 * Runs a fighter's bow from nocking to release. OnStart nocks an arrow, ContinueBowDraw poses
 * shaft, head, arms and string for each drag, and FireArrow launches the arrows and starts a
 * routine that ends in EndOfShot, which empties the slots and nocks again for a living player.
 * These steps share three arrow slots, the pull in diffToLineBow and the drawingBow flag that
 * decides how the string is drawn. ReleaseBow and OnEndGame deal with arrows that have not flown
 * when the fighter or the match ends.
 */
#include "combat/bow_script.hpp"
#include "core/stored_numbers.hpp"

#include <cmath>

#include "combat/arrow.hpp"
#include "combat/bow_rules.hpp"
#include "combat/node_frames.hpp"
#include "combat/pose_rules.hpp"
#include "combat/stick_man.hpp"
#include "combat/stick_man_animation.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/bow_record.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"

namespace {

// A missing node counts as the world origin, so the pose code needs no null checks on its anchors.
qv::Vec3 WorldOf(const qv::Ref<qv::Node>& n) { return n ? n->GetPosition() : qv::Vec3{}; }

::Arrow* ArrowOf(const qv::Ref<qv::Node>& n) { return n ? n->GetComponent<::Arrow>() : nullptr; }

// The clip comes as a pointer to member, so it is read only once the manager is known to exist.
void PlayOn(StickMan* s, qv::AudioClipPtr SoundAndAudioManager::*clip) {
    SoundAndAudioManager* sm = SoundAndAudioManager::instance;
    if (sm && s) sm->SetAudioHuman(s->audioSource.get(), sm->*clip);
}

// The body is looked for two levels down, on the first child of the given child. A gap anywhere on
// the way gives zero velocity.
qv::Vec2 BodyVelocityUnder(const qv::Ref<qv::Node>& pivot, int child) {
    if (!pivot) return {};
    qv::Node* c = pivot->GetChild(child);
    qv::Node* cc = c ? c->GetChild(0) : nullptr;
    auto* rb = cc ? cc->GetComponent<qv::Rigidbody2D>() : nullptr;
    return rb ? rb->velocity() : qv::Vec2{};
}

}  // namespace

// Overwrites damage with the record's value, so a record has to be applied before OnStart scales
// it. Arrows already nocked are not touched.
void BowScript::ApplyRecord(const BowRecord& r) {
    idAnim = r.idAnim;
    damage = r.damage;
    range = r.range;
    maxAngle = r.maxAngle;
    ratioPerForce = r.ratioPerForce;
    maxForce = r.maxForce;
    diffYToTrippleArrow = r.diffYToTrippleArrow;
    diffAngleToTrippleArrow = r.diffAngleToTrippleArrow;
    isTrippleArrowTogether = r.isTrippleArrowTogether;
    isDoubleArrowTogether = r.isDoubleArrowTogether;
    isTrippleArrowDiscrete = r.isTrippleArrowDiscrete;
    isDoubleArrowDiscrete = r.isDoubleArrowDiscrete;
    isFireArrow = r.isFireArrow;
    isIceArrow = r.isIceArrow;
    isBombArrow = r.isBombArrow;
    timeFreeze = r.timeFreeze;
    isAddItem = r.isAddItem;
}

// A bow without a fighter counts as facing right.
bool BowScript::facesRight() const {
    StickMan* s = stickMan.get();
    return !s || s->facesRight();
}

float BowScript::AimAngle(qv::Vec3 diff, bool isAuto) const {
    return BowRules::AimAngle(diff, facesRight(), isAuto, maxAngle);
}

int BowScript::ArrowsPerShot() const {
    return BowRules::ArrowCount(
        BowRules::KindOf(isTrippleArrowTogether, isTrippleArrowDiscrete, isDoubleArrowTogether, isDoubleArrowDiscrete));
}

// ---------------------------------------------------------------- set-up

void BowScript::OnStart() {
    // Without a game controller bow 0 is looked up, and without an upgrade manager the level is 0,
    // which leaves the damage unchanged.
    const int bowId = GameController::instance ? GameController::instance->currentBow : 0;
    const int level = UpgradeManager::instance ? UpgradeManager::instance->BowLevelOf(bowId) : 0;
    // Expects the base damage in the field and replaces it with the upgraded one: 10 at level 2
    // becomes 16.
    OnStart(BowRules::UpgradedDamage(damage, level));
}

void BowScript::OnStart(float dmg) {
    damage = dmg;
    // Set before BeginBowDraw, because SetBeginFire reads it to choose startPos.
    isInitial = true;
    // Measured once: later the shaft stands wherever the last pose put it on its circle.
    if (radiusBowRotate == 0.f && BowShaft && centre) radiusBowRotate = BowShaft->localPosition().x - centre->localPosition().x;
    if (StickMan* s = stickMan.get()) s->SyncFacing();
    // Comes after the radius is measured: nocking puts the shaft in its rest pose with that
    // radius.
    BeginBowDraw(false);
}

// The arrow becomes a child of the shaft and so moves with it. Without a shaft there is none, and
// the slot stays empty.
qv::Node* BowScript::SpawnArrow() {
    if (!BowShaft) return nullptr;
    if (qv::ObjectPool* pool = qv::ObjectPool::instance) return pool->Spawn(Arrow, BowShaft.get());
    return qv::Instantiate(Arrow, BowShaft.get());
}

void BowScript::SetOwner(qv::Node* arrow) {
    if (!arrow) return;
    if (::Arrow* a = arrow->GetComponent<::Arrow>())
        a->ownArrow = (stickMan && stickMan->isPlayer) ? OwnArrow::Player : OwnArrow::Enemy;
}

// The slot must be filled before SetBeginFire, which sets the owner, the visibility and the place
// of whatever currentArrow holds.
void BowScript::BeginBowDraw(bool isDrawlingBow) {
    currentArrow = SpawnArrow();
    if (::Arrow* a = ArrowOf(currentArrow)) a->OnPreStart(stickMan ? stickMan->ID : 0);
    SetBeginFire(isDrawlingBow, isAddItem);
}

// Puts the shaft on a circle about the centre and turns it by the same angle. With radius 1, an
// angle of 30 degrees gives an offset of (0.87, 0.5). The angle is in radians, the rotation in
// degrees.
void BowScript::PlaceShaft(float angle) {
    if (!BowShaft) return;
    const qv::Vec3 c = centre ? centre->localPosition() : qv::Vec3{};
    BowShaft->SetLocalRotation(angle * qv::kRad2Deg);
    BowShaft->SetLocalPosition({c.x + radiusBowRotate * std::cos(angle), c.y + radiusBowRotate * std::sin(angle), 0.f});
}

// Works from world positions as they stand at the call, so ContinueBowDraw and OnStickManIdle pose
// the shaft first.
void BowScript::PoseBowArm() {
    StickMan* s = stickMan.get();
    if (!s || !s->armToBowParent || !armFollow) return;
    qv::Node* arm = s->armToBowParent.get();
    arm->SetRotation(PoseRules::BowArmRotation(arm->GetPosition().xy(), armFollow->GetPosition().xy(), facesRight()));
}

// Readies the nocked arrow in one of two ways: when a draw is beginning, the arrow is hidden until
// ContinueBowDraw shows it; otherwise bow, head and arms go to their rest pose with the arrow
// visible.
void BowScript::SetBeginFire(bool isDrawlingBow, bool addItem) {
    StickMan* s = stickMan.get();
    if (s) s->SyncFacing();
    // Cleared first, because the arm and string code below take a zero pull to mean an undrawn
    // bow.
    diffToLineBow = {};
    SetOwner(currentArrow.get());
    if (isDrawlingBow) {
        ShowArrow(currentArrow, false);
    } else {
        ShowArrow(currentArrow, true);
        if (BowShaft) {
            const qv::Vec3 c = centre ? centre->localPosition() : qv::Vec3{};
            BowShaft->SetLocalRotation(BowRules::kRestAngleDeg);
            BowShaft->SetLocalPosition({c.x + radiusBowRotate * BowRules::kRestCos, c.y + radiusBowRotate * BowRules::kRestSin, c.z});
        }
        if (s && s->headParent) s->headParent->SetLocalRotation(0.f);
        // This is a world rotation, so it is mirrored by hand for the facing, while the shaft's
        // local one above is the same both ways.
        if (s && s->armToBowParent) s->armToBowParent->SetRotation(facesRight() ? -BowRules::kRestAngleDeg : BowRules::kRestAngleDeg);
        if (currentArrow) currentArrow->SetLocalRotation(0.f);
        CaculateArmToLineBow();
    }
    // A zero pull gives the rest nock at MinDrawAnchor, or 0.1 above it for a pair fired together.
    if (currentArrow) currentArrow->SetPosition(GetArrowPositionForDraw({}));
    // A fresh start has no drag origin yet; otherwise the drag is measured from the pointer's
    // present place. Without a camera the old origin stays.
    if (isInitial) {
        startPos = {};
    } else if (qv::Camera* cam = qv::Camera::main) {
        const qv::Vec2 m = qv::Input::mousePosition();
        startPos = cam->ScreenToWorldPoint({m.x, m.y, 0.f});
    }
    // Extras hang on the main arrow and the together pair shifts it, so this follows the placing
    // above, which would otherwise undo the shift.
    if (addItem) AddItemToArrow(false);
    drawingBow = isDrawlingBow;
    RenderBowString();
}

void BowScript::ShowArrow(const qv::Ref<qv::Node>& arrow, bool on) {
    if (qv::Node* n = arrow.get()) n->SetActive(on);
}

// Adds the second and third arrows as children of the main one, so they follow it until FireArrow
// parts them, then marks all of them with the bow's effect.
void BowScript::AddItemToArrow(bool /*isDrawlingBow*/) {
    using K = BowRules::MultiArrowKind;
    const K kind = BowRules::KindOf(isTrippleArrowTogether, isTrippleArrowDiscrete, isDoubleArrowTogether, isDoubleArrowDiscrete);
    qv::Node* main = currentArrow.get();
    const int id = stickMan ? stickMan->ID : 0;
    // The local place is set after the change of parent, since it is meant relative to the main
    // arrow. Gives null when there is no main arrow or no shaft, and the slot stays empty.
    auto extra = [&](qv::Vec3 local) -> qv::Node* {
        if (!main) return nullptr;
        qv::Node* a = SpawnArrow();
        if (!a) return nullptr;
        if (::Arrow* arrow = a->GetComponent<::Arrow>()) arrow->OnPreStart(id);
        a->SetParent(main, false);
        a->SetLocalPosition(local);
        a->SetLocalRotation(0.f);
        a->SetLocalScale({1, 1, 1});
        if (::Arrow* arrow = a->GetComponent<::Arrow>()) arrow->ID = id;
        SetOwner(a);
        return a;
    };
    switch (kind) {
        case K::TrippleTogether:
            currentArrow1 = extra({0, diffYToTrippleArrow, 0});
            currentArrow2 = extra({0, -diffYToTrippleArrow, 0});
            break;
        case K::TrippleDiscrete:
            // Arrows fired one after another wait at the main arrow's own place, so no spacing is
            // needed.
            currentArrow1 = extra({});
            currentArrow2 = extra({});
            break;
        case K::DoubleTogether:
            // Centres the pair: with a spacing of 0.2 the main arrow sits at 0.1 and, unturned and
            // unscaled, its partner at -0.1.
            if (main) main->SetLocalPosition({main->localPosition().x, 0.5f * diffYToTrippleArrow, 0.f});
            currentArrow1 = extra({0, -diffYToTrippleArrow, 0});
            break;
        case K::DoubleDiscrete:
            currentArrow1 = extra({});
            break;
        case K::Single:
            break;
    }
    // The effect: the first flag wins, fire before ice before bomb.
    auto flag = [&](bool ::Arrow::*member) {
        for (const qv::Ref<qv::Node>* n : {&currentArrow1, &currentArrow2, &currentArrow})
            if (::Arrow* a = ArrowOf(*n)) {
                // The flag goes on before OnAddItem, so the arrow already carries its effect
                // during that call. Empty slots are skipped.
                a->*member = true;
                a->OnAddItem();
            }
    };
    if (isFireArrow)
        flag(&::Arrow::isFireArrow);
    else if (isIceArrow)
        flag(&::Arrow::isIceArrow);
    else if (isBombArrow)
        flag(&::Arrow::isBombArrow);
}

// ---------------------------------------------------------------- pose

qv::Vec3 BowScript::GetArrowPositionForDraw(qv::Vec3 v) {
    return BowRules::ArrowPositionForDraw(WorldOf(MinDrawAnchor), WorldOf(MaxDrawAnchor), v, isDoubleArrowTogether);
}

// Poses the string arm from shoulder to hand. It reads diffToLineBow, so a draw must store the new
// pull before calling this.
void BowScript::CaculateArmToLineBow() {
    StickMan* s = stickMan.get();
    if (!s || !s->armToLineBowLowerParent || !s->armToLineBowUpperParent) return;
    const qv::Vec2 shoulder = s->armToLineBowLowerParent->GetPosition().xy();
    qv::Vec2 hand;
    // With a pull the hand goes 0.2 below the string's drawn point; without one it rests midway
    // between the string's ends.
    if (!BowRules::IsZero(diffToLineBow)) {
        hand = BowRules::StringPulledPoint(WorldOf(MinDrawAnchor), diffToLineBow, 1.f).xy();
        hand.y -= 0.2f;
    } else {
        hand = ((WorldOf(TopAnchor) + WorldOf(BottomAnchor)) * 0.5f).xy();
    }
    const PoseRules::TwoBone arm = PoseRules::SolveStringArm(shoulder, hand, s->r0, facesRight());
    // The names run crosswise to the solver's: the "Upper" parent is placed at the joint and takes
    // lowerDeg, while the "Lower" one stands at the shoulder and takes upperDeg.
    qv::Node* forearm = s->armToLineBowUpperParent.get();
    forearm->SetPosition({arm.joint.x, arm.joint.y, forearm->GetPosition().z});
    forearm->SetRotation(arm.lowerDeg);
    s->armToLineBowLowerParent->SetRotation(arm.upperDeg);
}

void BowScript::RenderBowString() {
    qv::LineRenderer* line = bowStringLine.get();
    if (!line) return;
    // Both tests matter: a release clears drawingBow but leaves the last pull in diffToLineBow, so
    // the flag alone makes the string spring straight.
    if (drawingBow && !BowRules::IsZero(diffToLineBow)) {
        line->useWorldSpace = true;
        const qv::Vec3 pts[3] = {WorldOf(TopAnchor), BowRules::StringPulledPoint(WorldOf(MinDrawAnchor), diffToLineBow, 1.f),
                                 WorldOf(BottomAnchor)};
        line->SetPositions(pts, 3);
    } else {
        line->useWorldSpace = false;
        // The straight string runs down from the line's own origin: ends 1.5 apart give (0, 0) and
        // (0, -1.5).
        const float len = qv::Vec3(WorldOf(TopAnchor) - WorldOf(BottomAnchor)).Length();
        const qv::Vec3 pts[2] = {{0, 0, 0}, {0, -len, 0}};
        line->SetPositions(pts, 2);
    }
}

void BowScript::PoseAt(float angle) {
    StickMan* s = stickMan.get();
    if (s) s->SyncFacing();
    PlaceShaft(angle);
    // The head turns against the angle's sign and stops at its limit: an aim of -40 degrees tilts
    // it by +25.
    if (s && s->headParent) s->headParent->SetLocalRotation(-BowRules::HeadTilt(angle) * qv::kRad2Deg);
}

// Follows one step of a drag. One too short to count leaves the pose as it was and only redraws
// the string.
void BowScript::ContinueBowDraw(qv::Vec3 diff, bool isAuto) {
    if (BowRules::IsPull(diff)) {
        StickMan* s = stickMan.get();
        // The count stays above zero until FireArrow resets it, so the sound plays once per draw
        // and not on each step.
        if (countKeoCung == 0) PlayOn(s, &SoundAndAudioManager::keoCung);
        ++countKeoCung;
        // The factor 5 matches the nock's range: a drag of 0.4 becomes 2 of 5, which is 40 % of
        // the way. The string offset below takes the plain 0.4 and also comes to 40 %, so arrow
        // and string agree.
        const qv::Vec3 nock = GetArrowPositionForDraw(diff * 5.f);
        ShowArrow(currentArrow, true);
        if (isTrippleArrowTogether) {
            ShowArrow(currentArrow1, true);
            ShowArrow(currentArrow2, true);
        } else if (isDoubleArrowTogether) {
            ShowArrow(currentArrow1, true);
        }
        // The nock was worked out before the shaft turns, so the arrow is placed now and then
        // carried round by PoseAt as the shaft's child.
        if (currentArrow) currentArrow->SetPosition(nock);
        const float a = AimAngle(diff, isAuto);
        PoseAt(a);
        if (currentArrow) {
            const float bowScale = node()->localScale().x;
            const float fighterScale = s ? s->node()->localScale().x : 1.f;
            // A negative x scale on bow or fighter flips the turn, and two cancel out: 30 degrees
            // at scales 1 and -1 becomes -30.
            currentArrow->SetRotation(a * qv::kRad2Deg * bowScale * fighterScale);
        }
        // Taken after PoseAt, so that the offset comes from where the anchors stand in the new
        // pose.
        diffToLineBow = BowRules::StringPullOffset(WorldOf(MinDrawAnchor), WorldOf(MaxDrawAnchor), BowRules::Magnitude(diff));
        PoseBowArm();
        CaculateArmToLineBow();
        // True in Mode::Endless, and also when no game controller exists.
        const bool campaign = !GameController::instance || GameController::instance->modePlay == Mode::Endless;
        if (campaign && s && s->isPlayer) CaculateHintFire(diff, a);
    }
    RenderBowString();
}

// Poses bow and arms for a given angle without a drag. The nocked arrow needs no step of its own,
// being the shaft's child.
void BowScript::OnStickManIdle(float angle) {
    PoseAt(angle);
    PoseBowArm();
    CaculateArmToLineBow();
}

// ---------------------------------------------------------------- firing

void BowScript::CountArrows(int n) {
    // Only the player's arrows enter the stored counter and the tracker.
    if (n <= 0 || !stickMan || !stickMan->isPlayer) return;
    StoredNumbers::AddToCounter(GamePlayVariable::arrowShootedCount, n);
    if (auto* tracker = PelmarCoiLamCCGiKoBiet::instance) tracker->OnFireArrow(n);
}

// Sends one arrow off. An empty slot is skipped and not counted, and the speeds are written before
// OnStart so that they are in place when the flight begins.
void BowScript::Launch(qv::Node* arrow, float horizontal, float vertical) {
    ::Arrow* a = arrow ? arrow->GetComponent<::Arrow>() : nullptr;
    if (!a) return;
    arrow->SetActive(true);
    a->horizontalSpeed = horizontal;
    a->verticalSpeed = vertical;
    a->OnStart(damage, timeFreeze);
    // Counting here, arrow by arrow, means a triple shot cut short adds only the arrows that left.
    CountArrows(1);
}

// Works out the speeds at the moment of launch, so a delayed arrow uses the facing the fighter has
// by then.
void BowScript::LaunchAt(const qv::Ref<qv::Node>& arrow, float angle, float force, float verticalExtra) {
    const BowRules::LaunchSpeeds s = BowRules::BaseSpeeds(angle, force, ratioPerForce, facesRight());
    Launch(arrow.get(), s.horizontal, s.vertical + verticalExtra);
}

// Releases the shot: the extras are parted from the main arrow, which leaves first, and the others
// go with it or follow in a routine, depending on the kind.
void BowScript::FireArrow(qv::Vec3 diff, bool isAuto) {
    if (!BowRules::IsPull(diff)) {
        // Too short to count: the arrow stays nocked and the next touch starts a fresh drag.
        isInitial = true;
        RenderBowString();
        countKeoCung = 0;
        return;
    }
    drawingBow = false;
    PlayOn(stickMan.get(), &SoundAndAudioManager::fire);
    using K = BowRules::MultiArrowKind;
    const K kind = BowRules::KindOf(isTrippleArrowTogether, isTrippleArrowDiscrete, isDoubleArrowTogether, isDoubleArrowDiscrete);
    auto toShaft = [&](const qv::Ref<qv::Node>& a) {
        // While they are children of the main arrow the extras would fly along with it, so they
        // move to the shaft first, keeping their place in the world.
        if (qv::Node* n = a.get(); n && BowShaft) SetParentKeepingWorld(*n, BowShaft.get());
    };
    if (kind == K::TrippleTogether || kind == K::TrippleDiscrete) {
        toShaft(currentArrow1);
        toShaft(currentArrow2);
    } else if (kind == K::DoubleTogether || kind == K::DoubleDiscrete) {
        toShaft(currentArrow1);
    }
    const float a = AimAngle(diff, isAuto);
    const float f = BowRules::PullForce(diff, maxForce);
    const BowRules::LaunchSpeeds base = BowRules::BaseSpeeds(a, f, ratioPerForce, facesRight());
    Launch(currentArrow.get(), base.horizontal, base.vertical);
    qv::RoutineHandle routine;
    switch (kind) {
        case K::TrippleTogether:
            // The spread is added to the vertical speed and is no angle: a base of 3 with 0.5
            // gives 3.5, 3 and 2.5.
            Launch(currentArrow1.get(), base.horizontal, base.vertical + diffAngleToTrippleArrow);
            Launch(currentArrow2.get(), base.horizontal, base.vertical - diffAngleToTrippleArrow);
            routine = StartCoroutine(FireArrow());
            break;
        case K::TrippleDiscrete:
            routine = StartCoroutine(FireTrippleArrowDiscrete(a, f));
            break;
        case K::DoubleTogether:
            // The lower arrow of a pair alone is changed: a base of 3 with 0.5 gives 3 and 2.25.
            Launch(currentArrow1.get(), base.horizontal, base.vertical - 1.5f * diffAngleToTrippleArrow);
            routine = StartCoroutine(FireArrow());
            break;
        case K::DoubleDiscrete:
            routine = StartCoroutine(FireDoubleArrowDiscrete(a, f));
            break;
        case K::Single:
            routine = StartCoroutine(FireArrow());
            break;
    }
    // Kept so that ReleaseBow can stop launches still to come.
    fireArrowDicrete = routine;
    // Blocks another shot until EndOfShot. The routine waits 0.1 s before anything could set it
    // back.
    if (stickMan) stickMan->canFire = false;
    ClearHintFire();
    RenderBowString();
    countKeoCung = 0;
}

qv::Routine BowScript::FireArrow() {
    co_await qv::WaitForSeconds(0.1f);
    EndOfShot();
}

// The second arrow leaves 0.1 s after the first, and the shot ends at 0.2 s.
qv::Routine BowScript::FireDoubleArrowDiscrete(float angle, float force) {
    co_await qv::WaitForSeconds(0.1f);
    LaunchAt(currentArrow1, angle, force, 0.f);
    co_await qv::WaitForSeconds(0.1f);
    EndOfShot();
}

// The followers leave at 0.1 and 0.2 s and the shot ends at 0.3 s. Each slot is emptied once its
// arrow is away, so that a shot broken off midway leaves only waiting arrows in the slots.
qv::Routine BowScript::FireTrippleArrowDiscrete(float angle, float force) {
    currentArrow = nullptr;
    co_await qv::WaitForSeconds(0.1f);
    LaunchAt(currentArrow1, angle, force, 0.f);
    currentArrow1 = nullptr;
    co_await qv::WaitForSeconds(0.1f);
    LaunchAt(currentArrow2, angle, force, 0.f);
    currentArrow2 = nullptr;
    co_await qv::WaitForSeconds(0.1f);
    EndOfShot();
}

void BowScript::EndOfShot() {
    StickMan* s = stickMan.get();
    if (s) {
        s->canFire = true;
        s->isClick = false;
    }
    // The slots only let go of the arrows, which may still be flying.
    currentArrow = currentArrow1 = currentArrow2 = nullptr;
    // Only a living player gets the next arrow here; for other fighters the slots stay empty.
    if (s && s->isPlayer && !s->isDie) {
        BeginBowDraw(false);
        if (StickManAnimation* anim = s->stickManAnimation.get()) {
            anim->stateStickMan = StateStickMan::Idle;
            anim->OnIdle();
        }
        isInitial = true;
    }
}

// ---------------------------------------------------------------- end of a fighter or match

qv::Routine BowScript::ReleaseBow() {
    // A dead archer's bow shoots no more: what is still on the string falls with it.
    if (fireArrowDicrete) {
        // This also keeps EndOfShot from running, so no new arrow is nocked and canFire is not set
        // again.
        StopCoroutine(fireArrowDicrete);
        fireArrowDicrete = {};
    }
    co_await qv::WaitForSeconds(0.1f);
    drawingBow = false;
    StickMan* s = stickMan.get();
    // Read after the wait, so these are the speeds the arm's bodies have by then. The first pushes
    // the bow, the second the loose arrows.
    const qv::Vec2 armUpper = s ? BodyVelocityUnder(s->armToBowParent, 0) : qv::Vec2{};
    const qv::Vec2 armLower = s ? BodyVelocityUnder(s->armToBowParent, 1) : qv::Vec2{};
    if (qv::Rigidbody2D* rb = rigid.get()) {
        // The body is made dynamic and simulated before the push, since a force does not move a
        // static or kinematic one.
        rb->SetBodyType(qv::RigidbodyType2D::Dynamic);
        rb->SetConstraints(qv::RigidbodyConstraints2D::None);
        rb->SetSimulated(true);
        rb->AddForce(armUpper);
    }
    RenderBowString();
    for (qv::Ref<qv::Node>* slot : {&currentArrow, &currentArrow1, &currentArrow2}) {
        ::Arrow* a = ArrowOf(*slot);
        // An arrow that has already left the string keeps its flight.
        if (a && a->isNocked()) a->DropLoose(armLower * 10.f);
    }
}

void BowScript::OnEndGame() {
    for (qv::Ref<qv::Node>* slot : {&currentArrow, &currentArrow1, &currentArrow2}) {
        qv::Node* n = slot->get();
        ::Arrow* a = ArrowOf(*slot);
        // Only arrows that never took off are removed; those in the air are left alone.
        if (n && a && !a->isFly) n->scene()->Destroy(n);
    }
}

// Makes a plain copy under the given parent, without the pool or the shaft that BowScript's
// version uses.
qv::Node* BowScriptUI::SpawnArrow(qv::Node* parent) { return qv::Instantiate(arrow, parent); }
