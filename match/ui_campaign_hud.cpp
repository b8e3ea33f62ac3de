// The campaign HUD: score, level, experience bar, item buttons and the boss banner.
#include <algorithm>
#include <string>

#include "combat/player_controller.hpp"
#include "core/stored_numbers.hpp"
#include "core/prices.hpp"
#include "combat/stick_man_rules.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/outfit_record.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/manager.hpp"
#include "match/tutorial_hand.hpp"
#include "match/ui_manager.hpp"

namespace {

// One item button: the count (blank at 0), and either usable (white; the price tag only when
// none is owned, a press then buys one) or faded and deaf to touches with its price tag.
void SetItemButton(int count, qv::Text* countTxt, qv::Image* img, qv::Node* priceTag) {
    // A missing controller counts as no gold, so a button with none owned then fades, unless the
    // price is zero or less.
    const GameController* gc = GameController::instance;
    const int gold = gc ? gc->gold : 0;
    if (countTxt) {
        countTxt->text = count > 0 ? std::to_string(count) : std::string();
        // The count's disc goes with it.
        if (qv::Node* badge = countTxt->node()->parent(); badge && badge != (img ? img->node() : nullptr))
            UIManager::SetShown(badge, count > 0);
    }
    // Owning one is enough whatever the gold, and with none owned the gold must cover the price.
    // At a price of 50, a count of 0 with 50 gold stays usable, while 49 gold fades the button.
    const bool usable = count >= 1 || gold >= Prices::Get().itemPrice;
    if (img) {
        img->color = usable ? qv::Color::White() : qv::Color(1, 1, 1, 0.3f);
        img->SetRaycastTarget(usable);
        if (auto* b = img->node()->GetComponent<qv::Button>()) b->interactable = usable;
        // The button's face and icon fade with it.
        if (auto* g = img->node()->GetComponent<qv::CanvasGroup>()) g->alpha = usable ? 1.f : 0.3f;
    }
    // A count of 1 or more always makes the button usable, so the tag in effect follows the count:
    // hidden while one is owned, shown at 0 whether or not the player can pay.
    UIManager::SetShown(priceTag, !usable || count <= 0);
}

}  // namespace

// Sets the HUD up for a fresh start, and the lose panel's restart runs it too. Whatever an earlier
// run left behind has to be put back here: the boss banner, the bar's fill and visibility, the
// item buttons and the tutorial hand.
void UIManager::OnStartModeCampain() {
    GameController* gc = GameController::instance;
    PressedResumeBtnPausePanel();  // a match starts running
    SetCoinCounterTouchable(false);
    SetShown(item, true);
    SetShown(animBoss, false);
    if (qv::Node* bar = item.get()) {
        // The bar is mirrored when control is 1: a start x of 300 becomes -300. The sign is
        // applied to the remembered start position, not the current one, so repeated restarts
        // cannot flip the bar back and forth.
        const float x = (gc && gc->control == 1) ? -startPosItem.x : startPosItem.x;
        if (auto* r = bar->GetComponent<qv::UIRect>())
            r->SetAnchoredPosition({x, startPosItem.y});
        else
            bar->SetLocalPosition({x, startPosItem.y, startPosItem.z});
    }
    // The score comes from the saved value that EffectScoreModeCampain writes at each gain, with 0
    // when nothing is saved.
    SetScoreTxtModeCampain(qv::PlayerPrefs::GetInt(GamePlayVariable::curScore, 0));
    if (qv::Text* t = levelTxtModeCampainPanel.get()) t->text = LevelLine(gc ? gc->level : 1);
    if (qv::Image* bar = progressBarModeCampainPanel.get()) {
        // A fill still running must stop before the bar is emptied, or it would go on raising the
        // bar from 0 to its old target.
        StopCoroutine(progressBarRoutine);
        bar->fillAmount = 0.f;
        // OnBossStartAppear hides the bar's parent, so a run that ended during a boss needs it
        // shown again.
        SetShown(bar->node()->parent(), true);
    }
    SetHealTxtModeCampain();
    SetShieldTxtModeCampain();
    // EndTutorial sets this flag to 1, so from then on the hand stays hidden. Without a controller
    // the hand is shown.
    if (gc && gc->isPlayTutorial == 1) {
        SetShown(animTutorial, false);
        gc->isSpawnSuperHintFire = 1;
    } else if (qv::Node* hand = animTutorial.get()) {
        // The first match: the hand demonstrates the first shot (again, if this is a restart).
        if (auto* h = hand->GetComponent<TutorialHand>()) h->SetEnd(false);
        // A hand that is already active gains nothing from SetActive, so its demonstration is
        // restarted explicitly.
        if (hand->activeSelf()) {
            if (auto* h = hand->GetComponent<TutorialHand>()) h->Restart();
        } else {
            hand->SetActive(true);
        }
    }
}

// Moves the experience bar towards exp / expEnough. A rise is animated by RunProgressBar, while a
// reset to zero is immediate because that routine can only raise the fill.
void UIManager::SetProgressBarLevel(float expEnough) {
    qv::Image* bar = progressBarModeCampainPanel.get();
    if (!bar) return;
    const GameController* gc = GameController::instance;
    const int exp = gc ? gc->exp : 0;
    // Only one fill may run at a time; two would both add to the same fillAmount and double its
    // speed.
    StopCoroutine(progressBarRoutine);
    if (exp == 0) {
        bar->fillAmount = 0.f;
        return;
    }
    // The bar cannot show more than full (a full bar is where the boss is called).
    const float target = expEnough > 0.f ? std::min(1.f, static_cast<float>(exp) / expEnough) : 1.f;
    // With 30 exp of 120 the target is 0.25, and an empty bar goes 0.1, 0.2, 0.25 over three
    // waits. An expEnough of zero or less gives a full bar instead of a division by zero.
    progressBarRoutine = StartCoroutine(RunProgressBar(target));
}

qv::Routine UIManager::RunProgressBar(float target) {
    while (true) {
        qv::Image* bar = progressBarModeCampainPanel.get();
        // A bar already at or above the target is left as it is, so a lower target does not pull
        // it down.
        if (!bar || bar->fillAmount >= target) co_return;
        co_await qv::WaitForSeconds(0.02f);
        // The bar is fetched again because it may have been destroyed during the wait.
        bar = progressBarModeCampainPanel.get();
        if (!bar) co_return;
        bar->fillAmount = std::min(bar->fillAmount + 0.1f, target);
    }
}

void UIManager::SetHealTxtModeCampain() {
    const GameController* gc = GameController::instance;
    SetItemButton(gc ? gc->heal : 0, healTxtModeCampainPanel.get(), healImgModeCampainPanel.get(),
                  valueHealModeCampain.get());
}

void UIManager::SetShieldTxtModeCampain() {
    const GameController* gc = GameController::instance;
    SetItemButton(gc ? gc->shield : 0, shieldTxtModeCampainPanel.get(), shieldImgModeCampainPanel.get(),
                  valueShieldModeCampain.get());
}

void UIManager::PressedHealBtnModeCampain() {
    Manager* m = Manager::instance;
    // Without a manager or a first player the press does nothing.
    if (PlayerController* p = m ? m->player1.get() : nullptr) p->GetHealItem(false);
}

void UIManager::PressedShieldBtnModeCampain() {
    Manager* m = Manager::instance;
    if (PlayerController* p = m ? m->player1.get() : nullptr) p->GetShieldItem(5.f, false);
}

// Keeps shownScore in step with the text, so score changes on the HUD should go through here.
void UIManager::SetScoreTxtModeCampain(int score) {
    shownScore = score;
    if (qv::Text* t = scoreTxtModeCampainPanel.get()) t->text = std::to_string(score);
}

void UIManager::RunEffectScoreModeCampain(int points) { StartCoroutine(EffectScoreModeCampain(points)); }

qv::Routine UIManager::EffectScoreModeCampain(int points) {
    GameController* gc = GameController::instance;
    if (!gc) co_return;
    // The count starts from the score before the gain, so it has to be read before the next line
    // raises it.
    int shown = gc->score;
    gc->score = StoredNumbers::Add(gc->score, points);
    // The new total is saved before the first wait, so a count cut short loses only the animation
    // and not the points.
    qv::PlayerPrefs::SetInt(GamePlayVariable::curScore, gc->score);
    if (gc->score > gc->bestScore) {
        gc->bestScore = gc->score;
        qv::PlayerPrefs::SetInt(GamePlayVariable::bestScore, gc->bestScore);
        SetBestScoreTxtMainPanel();
    }
    // A gain of 25 gives nine steps of 2 and a last one of 7; a gain of 4 gives four steps of 1.
    const std::vector<int> steps = CountUpSteps(points);
    if (steps.empty()) {
        // Not a gain (points are always positive; anything else is shown at once).
        SetScoreTxtModeCampain(gc->score);
        co_return;
    }
    for (int step : steps) {
        co_await qv::WaitForSeconds(kCountUpStepSeconds);
        shown = StoredNumbers::Add(shown, step);
        SetScoreTxtModeCampain(shown);
    }
}

void UIManager::OnBossStartAppear() {
    qv::Node* banner = animBoss.get();
    GameController* gc = GameController::instance;
    if (banner) {
        qv::Node* slider = banner->GetChild(0);
        // OnBossEndAppear hides only this child, so showing the banner alone would leave the
        // sliding part invisible at the next boss.
        SetShown(slider, true);
        SetShown(banner, true);
        // The banner's entrance: the sliding part sweeps in from the far side and settles.
        if (slider) {
            // Ends tweens left from an earlier entrance, which would otherwise pull the slider
            // against the new ones.
            qv::DOKill(slider);
            if (auto* r = slider->GetComponent<qv::UIRect>()) {
                // It comes in from the boss's side.
                const float from = (gc && gc->control == 1) ? -1100.f : 1100.f;
                const float y = r->anchoredPosition().y;
                // The slider must be at its starting side before the tween is made, since the
                // tween runs from the current x to 0. The y read above is kept throughout.
                r->SetAnchoredPosition({from, y});
                // The tween outlives this call, so its callbacks hold a Ref and check it instead
                // of keeping the raw pointer.
                qv::Ref<qv::UIRect> rr(r);
                qv::Tweens::To([rr] { return rr.get() ? rr->anchoredPosition().x : 0.f; },
                               [rr, y](float x) { if (qv::UIRect* p = rr.get()) p->SetAnchoredPosition({x, y}); }, 0.f,
                               0.45f, slider)
                    .SetEase(qv::Ease::OutBack);
            }
            // A punch killed halfway can leave the scale off, so it is reset first. The new punch
            // is delayed by 0.45 s, the length of the sweep, and lands as the slider settles.
            slider->SetLocalScale({1, 1, 1});
            qv::DOPunchScale(slider, qv::Vec3{0.12f, 0.12f, 0.f}, 0.5f, 5, 0.5f).SetDelay(0.45f);
        }
        if (gc && gc->music == 1)
            if (auto* a = banner->GetComponent<qv::AudioSource>()) a->Play();
    }
    if (qv::Text* t = nameBoss.get()) {
        t->text.clear();
        if (gc) {
            const int i = BlackListIndex(gc->level, gc->startLv, gc->endLv);
            // BlackListIndex never returns a negative number, so only the upper end needs
            // checking. When the list is too short, the name stays blank.
            if (i < static_cast<int>(outfitBlackLists.size())) {
                const int o = outfitBlackLists[static_cast<size_t>(i)];
                if (o >= 0 && o < static_cast<int>(gc->outfitOfPlayers.size()))
                    t->text = gc->outfitOfPlayers[static_cast<size_t>(o)].nameOutfit;
                else
                    qv::Log::Warning("boss banner: outfit " + std::to_string(o) + " is not in the catalogue");
            }
        }
    }
    // The experience bar gives way to the boss and comes back when a match starts or the win panel
    // is resumed.
    if (qv::Image* bar = progressBarModeCampainPanel.get()) SetShown(bar->node()->parent(), false);
    if (qv::Image* hp = healthBarModeCampainPanel.get()) hp->fillAmount = 1.f;
}

void UIManager::OnBossEndAppear() {
    if (qv::Node* banner = animBoss.get()) SetShown(banner->GetChild(0), false);
}
