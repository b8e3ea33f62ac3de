// The Christmas event's manager: the menu boxes' timers, openings and daily reset, and the
// falling gifts' drops in campaign matches.
#include "live/noel_manager.hpp"

#include <cmath>
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/time_gift_rules.hpp"
#include "live/gift_noel.hpp"
#include "live/noel_rules.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"

namespace {

using G = GamePlayVariable;

// Made once: the timers are read and written every fixed step.
const std::string& CountKey(int gift) {
    // The three key functions index with gift - 1 and do not check it. Callers must pass 1 to
    // kBoxes, either from a loop over the boxes or after ValidGift.
    static const std::string keys[] = {G::countGiftNoel1, G::countGiftNoel2, G::countGiftNoel3};
    return keys[gift - 1];
}
const std::string& AmountKey(int gift) {
    static const std::string keys[] = {G::giftNoel1, G::giftNoel2, G::giftNoel3};
    return keys[gift - 1];
}
const std::string& TimerKey(int gift) {
    static const std::string keys[] = {G::timeGift1, G::timeGift2, G::timeGift3};
    return keys[gift - 1];
}

// The labels' texts, written every fixed step while the menu shows: made again only when the
// number they show changes.
struct ShownNumber {
    int value = 0;
    // Needed because `value` starts at 0: without it, a first request for 0 would look unchanged
    // and return the empty text.
    bool made = false;
    std::string text;
    template <class F>
    const std::string& For(int v, F&& make) {
        if (!made || v != value) {
            text = make(v);
            value = v;
            made = true;
        }
        return text;
    }
};
// One cache per box and label, since boxes showing different numbers through a shared one would
// rebuild the text at every call. A text is reused while its number stays the same, so the
// function that makes it must depend on nothing else.
ShownNumber g_amountText[NoelManager::kBoxes], g_countdownText[NoelManager::kBoxes];

bool ValidGift(int gift) { return gift >= 1 && gift <= NoelManager::kBoxes; }

// The frame a label sits in, hidden and shown with it.
void ShowLabel(const qv::Ref<qv::Text>& label, bool on) {
    qv::Node* n = label ? label->node() : nullptr;
    if (!n) return;
    // A label without a parent serves as its own frame.
    qv::Node* frame = n->parent() ? n->parent() : n;
    UIManager::SetShown(frame, on);
}

}  // namespace

void NoelManager::Awake() {
    // The first manager keeps the role. A second one finds `instance` taken, and its Start, Update
    // and FixedUpdate return at once, so timers are not counted twice.
    if (instance) return;
    instance = this;
}

void NoelManager::OnGiftExplosion(qv::Node& gift) {
    // A player's arrow that touches a gift bursts it.
    if (GiftNoel* g = gift.GetComponent<GiftNoel>()) g->OnGiftExplosion();
}

void NoelManager::OnDestroy() {
    // Destroying a spare manager must not clear the pointer to the working one.
    if (instance != this) return;
    instance = nullptr;
}

// ---------------------------------------------------------------- start and the day

void NoelManager::Start() {
    if (instance != this) return;
    // Comes before the loop, which decides from the day's counts whether a box is closed; a new
    // day has to set them to 0 first.
    UpdateDate();
    for (int gift = 1; gift <= kBoxes; ++gift) {
        const int i = Index(gift);
        giftNoel[i] = qv::PlayerPrefs::GetInt(AmountKey(gift), 0);
        // A stored 0 means that no amount has been saved yet, so it is replaced without a warning.
        if (giftNoel[i] != 0 && !NoelRules::IsDrawnAmount(gift, giftNoel[i])) {
            qv::Log::Warning(std::string("christmas gifts: stored amount \"") + AmountKey(gift) + "\" = " +
                             std::to_string(giftNoel[i]) + " is not one the box pays; a new one is drawn");
            giftNoel[i] = 0;
        }
        // Drawn here, stored only when the box is opened.
        if (giftNoel[i] == 0) DrawAmount(gift);
        // Cleared so that SetGiftBtnNoel below starts the idle animation instead of taking it as
        // already running.
        isRunGiftAnim[i] = false;
        if (qv::PlayerPrefs::GetInt(CountKey(gift), 0) >= NoelRules::kOpeningsPerDay) {
            ShowBoxClosed(gift);
            if (qv::SkeletonAnimation* a = giftAnim[i].get()) a->SetAnimation(0, "idle", true);
        } else {
            // The stored state at once, before the first step counts.
            SetGiftBtnNoel(false, gift);
        }
    }
}

// Opens a new day when the date has moved on since the last one stored. In this class it runs at
// Start and after each opening, so a box closed for the day does not reopen at midnight by itself.
void NoelManager::UpdateDate() {
    const LocalDate today = LocalDate::Today();
    if (qv::PlayerPrefs::GetInt(G::isFirstGetGiftNoel, 0) == 0) {
        qv::PlayerPrefs::SetInt(G::isFirstGetGiftNoel, 1);
        // The first run counts as one day passed, which leads into the reset below and so stores
        // the first date.
        lastOpenedDays = 1;
    } else {
        const std::string stored = qv::PlayerPrefs::GetString(G::lastOpenDayNoel, today.ToText());
        const std::optional<LocalDate> last = LocalDate::FromText(stored);
        if (!last) {
            // A day that cannot be read starts the count again from today.
            qv::Log::Warning("christmas gifts: \"LastOpenDayNoel\" = \"" + stored + "\" is not a date; today is taken");
            // The counts are left alone, so an unreadable date gives no extra openings; the next
            // later day resets them as usual.
            LocalDate::WritePref(G::lastOpenDayNoel, today);
            lastOpenedDays = 0;
            return;
        }
        // Signed: from the 10th to the 12th gives 2 and resets, while the 9th gives -1 and
        // returns. The stored date is not moved back in that case, so setting the clock back and
        // then forward to the 10th again gains nothing.
        lastOpenedDays = LocalDate::DaysBetween(*last, today);
        // The same day, or the clock set back: nothing changes.
        if (lastOpenedDays <= 0) return;
    }
    // Counts and date are stored together. Were the counts saved without the date, the next start
    // would reset the same day again.
    qv::PrefsTransaction tx;
    // Only the counts are reset; a timer part-way through and the amount on offer carry over into
    // the new day.
    for (int gift = 1; gift <= kBoxes; ++gift) qv::PlayerPrefs::SetInt(CountKey(gift), 0);
    // Marks that no gift has fallen today, which gives the next drop the first-of-the-day wait and
    // chance in Update.
    qv::PlayerPrefs::SetInt(G::countGiftNoelIngame, 0);
    LocalDate::WritePref(G::lastOpenDayNoel, today);
}

void NoelManager::DrawAmount(int gift) {
    // Only the member is set. The amount is first stored by PressedGiftBtnNoel, so until a box's
    // first opening each start may show a different one.
    const NoelRules::AmountRange r = NoelRules::AmountOf(gift);
    giftNoel[Index(gift)] = qv::Random::Range(r.min, r.end);
}

// ---------------------------------------------------------------- menu boxes

void NoelManager::FixedUpdate() {
    if (instance != this) return;
    SetTimeGiftText1();
    SetTimeGiftText2();
    SetTimeGiftText3();
}

float NoelManager::StoredTimer(int gift) {
    bool corrected = false;
    const float elapsed = TimeGiftRules::UsableElapsed(qv::PlayerPrefs::GetFloat(TimerKey(gift), 0.f), corrected);
    if (corrected) {
        qv::Log::Warning(std::string("christmas gifts: the stored timer \"") + TimerKey(gift) +
                         "\" was not a usable time; it starts again from 0");
        // Written back at once, so that the same bad value does not log a warning again at the
        // next step.
        qv::PlayerPrefs::SetFloat(TimerKey(gift), elapsed);
    }
    return elapsed;
}

// Runs at every fixed step while the box is closed, so it must stay repeatable. It leaves the
// animation alone, which lets the last opening play to its end, already greyed.
void NoelManager::ShowBoxClosed(int gift) {
    const int i = Index(gift);
    if (qv::Button* b = giftBtn[i].get()) b->interactable = false;
    if (qv::Image* img = giftBtn[i] ? giftBtn[i]->node()->GetComponent<qv::Image>() : nullptr) img->SetRaycastTarget(false);
    ShowLabel(timeGiftTxt[i], false);
    ShowLabel(giftTxt[i], false);
    // Greyed until a later day.
    if (qv::SkeletonAnimation* a = giftAnim[i].get()) a->tint = qv::Color(0.62f, 0.66f, 0.78f, 0.8f);
}

// One fixed step of one box. The order matters: a closed box returns before its timer counts, so
// the 0 stored by the last opening is still there when a new day reopens it.
void NoelManager::SetTimeGiftText(int gift) {
    if (!ValidGift(gift)) return;
    const int i = Index(gift);
    // 1. Closed for the day.
    if (qv::PlayerPrefs::GetInt(CountKey(gift), 0) >= NoelRules::kOpeningsPerDay) {
        ShowBoxClosed(gift);
        stateGift[i] = StateGift::Idle;
        // After the day's last opening the flag is already false, so this does not cut off the
        // "open" animation. It also leaves the flag false for the next day, when SetGiftBtnNoel
        // has to start an animation again.
        if (isRunGiftAnim[i]) {
            if (qv::SkeletonAnimation* a = giftAnim[i].get()) a->SetAnimation(0, "idle", true);
            isRunGiftAnim[i] = false;
        }
        return;
    }
    // 2.
    if (isGiftCollected[i]) return;
    // 3. The timer counts whatever is shown.
    const float elapsed = StoredTimer(gift) + qv::Time::fixedDeltaTime;
    // The stored value is the only copy of the timer; it is read, advanced and written back each
    // step.
    qv::PlayerPrefs::SetFloat(TimerKey(gift), elapsed);
    // 4.
    UIManager* ui = UIManager::instance;
    // From here on only the display and the ready state are updated, so a hidden menu stops those
    // but not the timer.
    if (!ui || !UIManager::IsShown(ui->mainPanel)) return;
    // 5. to 7.
    const int r = NoelRules::SecondsLeft(timeGift[i], elapsed);
    timeGiftCur[i] = r;
    ShowLabel(timeGiftTxt[i], true);
    ShowLabel(giftTxt[i], true);
    if (qv::SkeletonAnimation* a = giftAnim[i].get()) a->tint = qv::Color::White();
    if (qv::Text* t = giftTxt[i].get())
        t->text = g_amountText[i].For(giftNoel[i], [](int v) { return "+" + std::to_string(v); });
    if (r <= 0) {
        // True only on the step where the box becomes ready: clearing the flag makes
        // SetGiftBtnNoel start the ready animation. On later steps the state is already Open and
        // the animation runs on.
        if (stateGift[i] == StateGift::Idle) isRunGiftAnim[i] = false;
        SetGiftBtnNoel(true, gift);
    } else {
        // Catches a ready box whose time is no longer up. It does not fire after an opening,
        // because PressedGiftBtnNoel has already set Idle, so the opening animation plays out.
        if (stateGift[i] == StateGift::Open) isRunGiftAnim[i] = false;
        SetGiftBtnNoel(false, gift);
    }
    if (qv::Text* t = timeGiftTxt[i].get()) t->text = g_countdownText[i].For(r, NoelRules::CountdownText);
}

// Button and state are set at every call, but the animation only when isRunGiftAnim is false. A
// caller that wants the animation to change must clear that flag first.
void NoelManager::SetGiftBtnNoel(bool isActive, int gift) {
    if (!ValidGift(gift)) return;
    const int i = Index(gift);
    if (qv::Button* b = giftBtn[i].get()) {
        b->interactable = isActive;
        if (auto* img = b->node()->GetComponent<qv::Image>()) img->SetRaycastTarget(isActive);
    }
    stateGift[i] = isActive ? StateGift::Open : StateGift::Idle;
    // Called at every fixed step while the menu shows; setting the animation each time would keep
    // restarting it.
    if (isRunGiftAnim[i]) return;
    if (qv::SkeletonAnimation* a = giftAnim[i].get())
        a->SetAnimation(0, isActive ? NoelRules::InTimeAnimation(gift) : "idle", true);
    isRunGiftAnim[i] = true;
}

void NoelManager::PressedGiftBtnNoel(int gift) {
    if (!ValidGift(gift)) {
        qv::Log::Warning("christmas gifts: there is no box " + std::to_string(gift));
        return;
    }
    const int i = Index(gift);
    // Pays only a box that is ready now: a second press in the same frame finds it waiting.
    if (stateGift[i] != StateGift::Open) return;
    // The state is refreshed only by fixed steps, so count and timer are checked again from the
    // stored values before anything is paid.
    const int count = qv::PlayerPrefs::GetInt(CountKey(gift), 0);
    if (count >= NoelRules::kOpeningsPerDay) return;
    if (NoelRules::SecondsLeft(timeGift[i], StoredTimer(gift)) > 0) return;
    if (!NoelRules::IsDrawnAmount(gift, giftNoel[i])) DrawAmount(gift);
    // Kept apart because giftNoel is overwritten with the next amount before the reward panel
    // shows this one.
    const int payout = giftNoel[i];
    const NoelRules::AmountRange range = NoelRules::AmountOf(gift);
    // The next amount is drawn now and stored with the payout, so after a restart Start offers the
    // same number the label showed.
    const int next = qv::Random::Range(range.min, range.end);
    {
        // The coins and the box's counters together: a kill leaves all of them or none.
        qv::PrefsTransaction tx;
        UIManager::ApplyGoldChange(payout);
        qv::PlayerPrefs::SetInt(CountKey(gift), count + 1);
        qv::PlayerPrefs::SetFloat(TimerKey(gift), 0.f);
        qv::PlayerPrefs::SetInt(AmountKey(gift), next);
    }
    giftNoel[i] = next;
    ++boxesOpened;
    // Waiting again at once. The box plays its opening, then rests.
    if (qv::Button* b = giftBtn[i].get()) {
        b->interactable = false;
        if (auto* img = b->node()->GetComponent<qv::Image>()) img->SetRaycastTarget(false);
    }
    stateGift[i] = StateGift::Idle;
    if (qv::SkeletonAnimation* a = giftAnim[i].get()) {
        a->SetAnimation(0, "open", false);
        a->AddAnimation(0, "idle", true, 0.f);
    }
    // The waiting state's animation is the one just queued.
    isRunGiftAnim[i] = count + 1 < NoelRules::kOpeningsPerDay;
    if (count + 1 >= NoelRules::kOpeningsPerDay) ShowBoxClosed(gift);
    if (UIManager* ui = UIManager::instance)
        ui->ShowPaidRewardPanel(payout);
    // Last on purpose: if the day has changed since the previous check, this sets the count just
    // raised back to 0, and a box closed above is open for counting again at the next step.
    UpdateDate();
}

// ---------------------------------------------------------------- falling gifts

void NoelManager::Update() {
    if (instance != this) return;
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    // Stands before the match test below, which would return in the menu and leave the box in the
    // scene.
    if (ui && UIManager::IsShown(ui->mainPanel)) ClearGiftInPlay();
    // Outside a running match the wait is held, not restarted: curTime keeps its value and goes on
    // from there.
    if (!gc || gc->isPlayTutorial == 0 || gc->modePlay != Mode::Endless || gc->stateGame != StateGame::RunningGame) return;
    const bool firstToday = qv::PlayerPrefs::GetInt(G::countGiftNoelIngame, 0) == 0;
    // 1.
    if (!isCountGiftFall) {
        isCountGiftFall = true;
        curTime = 0.f;
        // Drawn once per wait; the return leaves the counting to the next frame.
        waitTime = firstToday ? NoelRules::kFirstWaitSeconds : qv::Random::Range(NoelRules::kWaitMin, NoelRules::kWaitMax);
        return;
    }
    // 2. One box in the air at a time.
    if (isFalling) {
        GiftNoel* g = currentGift.get();
        if (g && g->inAir() && g->node()->activeInHierarchy()) return;
        // It left play without a word (cannot happen through the box itself; kept for safety).
        OnGiftOnGround();
        return;
    }
    // 3.
    curTime += qv::Time::deltaTime;
    if (curTime < waitTime) return;
    // 4. and 5.
    const float r = qv::Random::Range(0.f, 1.f);
    // Seconds since the game started (game time when headless, so runs repeat).
    const float p = NoelRules::DropChance(firstToday, static_cast<float>(qv::Time::realtimeSinceStartup));
    // With p = 0.3, r = 0.29 drops a gift and r = 0.3 does not. The first test makes a chance of 1
    // certain even if r comes out as exactly 1.
    if (p < 1.f && r >= p) {
        // A failed draw starts a whole new wait; without this the chance would be tried again
        // every frame and a gift would soon fall anyway.
        isCountGiftFall = false;
        return;
    }
    // 6.
    DropGift();
}

void NoelManager::DropGift() {
    qv::Node* from = minX.get();
    qv::Node* to = maxX.get();
    qv::ObjectPool* pool = qv::ObjectPool::instance;
    if (!from || !to || !pool) {
        qv::Log::Warning("christmas gifts: no drop markers or object pool; no gift falls");
        // Starts a new wait, so the warning comes once per wait and not every frame.
        isCountGiftFall = false;
        return;
    }
    // `a` gives the drop height and `b` the ground. With the built-in points and the manager at
    // the origin, a box falls from 11.5 to -7.5, which is 19 units or 1.9 per second over ten
    // seconds.
    const qv::Vec3 a = from->GetPosition();
    const qv::Vec3 b = to->GetPosition();
    const GameController* gc = GameController::instance;
    const float x = NoelRules::SideX(qv::Random::Range(a.x, b.x), gc ? gc->control : 0);
    qv::Node* parent = Manager::instance ? Manager::instance->poolTF.get() : nullptr;
    qv::Node* box = pool->Spawn(giftNoelTemplate, parent);
    GiftNoel* gift = box ? box->GetComponent<GiftNoel>() : nullptr;
    if (!gift) {
        qv::Log::Warning("christmas gifts: the falling gift's template \"" + giftNoelTemplate.name + "\" made no gift");
        // A box without the gift component could never end its own fall, so it goes straight back
        // to the pool.
        if (box) pool->Recycle(box);
        isCountGiftFall = false;
        return;
    }
    // Must come before OnStart, since Fall takes the node's current height as its starting point.
    box->SetPosition({x, a.y, box->GetPosition().z});
    // Set before OnStart, so that whatever the gift reports from then on finds the state already
    // in place.
    isFalling = true;
    currentGift = gift;
    // Noted at the drop and not at a hit, so a first gift that the player misses still uses up the
    // day's first-gift terms.
    qv::PlayerPrefs::SetInt(G::countGiftNoelIngame, 1);
    gift->OnStart(b.y);
}

void NoelManager::OnGiftOnGround() {
    // GiftNoel::LeavePlay calls this once per flight, on landing, burst or switching off. The next
    // wait can therefore begin while a landed box still lies there, and currentGift is kept so
    // that ClearGiftInPlay can still remove that box.
    isFalling = false;
    // The next drop waits its own time from here.
    isCountGiftFall = false;
}

void NoelManager::ClearGiftInPlay() {
    GiftNoel* g = currentGift.get();
    // Emptied before recycling, so later frames in the menu return at the next line.
    currentGift.reset();
    if (!g || !g->node()->activeInHierarchy()) return;
    // Recycling switches the box off, and its OnDisable then reports through OnGiftOnGround, which
    // clears isFalling if it was still in the air.
    if (qv::ObjectPool* pool = qv::ObjectPool::instance) pool->Recycle(g->node());
}
