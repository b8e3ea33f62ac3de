/*
 * Turns touches and presses of the unlock button into page changes, cell selections and paid
 * spins. A touch runs from OnPointerDown through OnDrag to OnPointerUp, which judges taps and
 * hands a dragged strip to AutoScroll; SnapFor then picks the page and GoToPage tweens to it. A
 * press on unlock draws and stores the winner first, then UnlockBow, Update and
 * EndRandomBowCompleteBlackList walk the frame to it in turn, and ShowWinner closes the spin.
 * While spinning_ is set, new drags, cell presses and button refreshes are refused;
 * isRandomAccessory covers the walking part alone.
 */
#include "frontend/super_scroll_ui.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/application.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/accessory_ui.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/info_char_store_ui.hpp"
#include "frontend/store_cell.hpp"
#include "match/tween_ui.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_manager.hpp"

namespace {

// The search starts at n itself and climbs, so a press on a child deep inside a cell still finds
// that cell; null means no cell holds the node.
StoreCell* CellAbove(qv::Node* n) {
    for (; n; n = n->parent())
        if (auto* c = n->GetComponent<StoreCell>()) return c;
    return nullptr;
}

void SetScale(qv::Node* n, float s) {
    if (n) n->SetLocalScale({s, s, 1.f});
}

}  // namespace

// ---------------------------------------------------------------- rules

SuperScrollUI::Snap SuperScrollUI::SnapFor(float x, float d, int sizeX, int pages) {
    // The margins of an eighth of a page make a short drag fall back. With sizeX 620 and page 1 at
    // rest (x = -620), a pull right of 50 gives x = -570, page 0 and r = 570, past 542.5, so the
    // strip returns to page 1 over 50 units; a pull of 100 gives r = 520 and goes to page 0. To
    // the left from page 0, 50 is under 77.5 and falls back, while 100 goes on to page 1.
    Snap s;
    if (sizeX <= 0 || pages <= 0) return s;
    // Pulled before the first page: the strip springs back by itself.
    if (x > 0.f) return s;
    const int last = pages - 1;
    const int ax = static_cast<int>(-x);
    int page = ax / sizeX;
    int r = ax % sizeX;
    // A long drag past the last page still names a page there is.
    if (page > last) {
        // With 2 pages of 620, x = -1300 would name page 2; it becomes page 1 with r = 680, so r
        // can exceed a page's width from here on.
        page = last;
        r = ax - last * sizeX;
    }
    s.page = page;
    auto go = [&](int k, bool refresh) {
        // Callers pass page + 1 even when page is already the last, so the clamp keeps the tween's
        // target on an existing page.
        k = std::clamp(k, 0, last);
        s.move = true;
        s.page = k;
        s.distance = std::fabs(-static_cast<float>(k * sizeX) - x);
        s.refresh = refresh;
    };
    const float size = static_cast<float>(sizeX);
    if (d >= 0.f) {
        if (static_cast<float>(r) >= 0.875f * size)
            go(page + 1, false);
        else
            go(page, true);
    } else {
        if (static_cast<float>(r) < 0.125f * size)
            go(page, false);
        else if (page >= last)
            return s;  // no forward snap from the last page; it springs back
        else
            go(page + 1, true);
    }
    return s;
}

// Range leaves out its upper end, so 4 candidates give 8 to 11 steps. These are n consecutive
// numbers, so steps % n reaches each candidate with the same chance, and the frame makes at least
// two full rounds.
int SuperScrollUI::DrawSteps(int n) { return n > 1 ? qv::Random::Range(2 * n, 3 * n) : 0; }

// ---------------------------------------------------------------- geometry

int SuperScrollUI::pageCount() const { return std::max(1, static_cast<int>(scrollHorizontal.size())); }

float SuperScrollUI::ContentX() const {
    qv::Node* c = contentScroll.get();
    auto* r = c ? c->GetComponent<qv::UIRect>() : nullptr;
    return r ? r->anchoredPosition().x : 0.f;
}

void SuperScrollUI::SetContentX(float x) {
    qv::Node* c = contentScroll.get();
    if (auto* r = c ? c->GetComponent<qv::UIRect>() : nullptr) r->SetAnchoredPosition({x, r->anchoredPosition().y});
}

// Screen pixels per canvas unit. The touch code divides by the result, so a zero or negative scale
// is replaced by 1.
float SuperScrollUI::CanvasScale() const {
    const float s = qv::Canvas::ScaleFor(static_cast<float>(qv::Screen::width), static_cast<float>(qv::Screen::height));
    return s > 0.f ? s : 1.f;
}

void SuperScrollUI::ColourDots() {
    for (size_t i = 0; i < scrollHorizontal.size(); ++i)
        if (qv::Image* dot = scrollHorizontal[i].get()) dot->color = static_cast<int>(i) == curContent ? isContent : notContent;
}

// The tween covers one page width a second: 520 units of a 620 page take about 0.84 s. With no
// distance left the position is set directly and no tween is made.
void SuperScrollUI::GoToPage(int page, float distance) {
    curContent = std::clamp(page, 0, pageCount() - 1);
    qv::Node* c = contentScroll.get();
    if (!c) return;
    // The old tween goes before snapping_ is set, because its OnKill handler clears that flag;
    // cleared too late, it would let Update's spring pull against the new tween.
    qv::Tweens::Kill(c);
    const float target = -static_cast<float>(curContent * sizeX);
    const float seconds = sizeX > 0 ? distance / static_cast<float>(sizeX) : 0.f;
    if (seconds <= 0.f) {
        SetContentX(target);
    } else {
        snapping_ = true;
        qv::Ref<SuperScrollUI> self(this);
        qv::Tweens::To([self] { return self ? self->ContentX() : 0.f; },
                       [self](float x) {
                           if (SuperScrollUI* s = self.get()) s->SetContentX(x);
                       },
                       target, seconds, c)
            .SetEase(qv::Ease::Linear)
            .OnComplete([self] {
                if (SuperScrollUI* s = self.get()) s->snapping_ = false;
            })
            .OnKill([self] {
                if (SuperScrollUI* s = self.get()) s->snapping_ = false;
            });
    }
    ColourDots();
}

void SuperScrollUI::AutoScroll(float posMouseUpX) {
    const Snap s = SnapFor(ContentX(), posMouseUpX - startPosXScroll, sizeX, pageCount());
    if (!s.move) {
        // Dragged before the first page or on past the last: the page stays and the strip
        // springs back to it.
        curContent = std::clamp(s.page, 0, pageCount() - 1);
        return;
    }
    GoToPage(s.page, s.distance);
    // This reads curContent, so it has to follow GoToPage. A snap back to the page just left skips
    // it, as the candidates and the button still fit that page.
    if (s.refresh) SetValueContentScroll();
}

// OnDrag calls this for every move it accepts, but the sound and the start position belong to the
// first one of a touch; OnPointerDown rearms it. Despite its name, isClick records that the strip
// was dragged and that the release has to go through AutoScroll.
void SuperScrollUI::OnValueScrollChanged(float pointerX) {
    if (!scrollChanged_) {
        scrollChanged_ = true;
        UIManager::PlayOther(&SoundAndAudioManager::scroll);
        startPosXScroll = pointerX;
    }
    isClick = true;
}

// ---------------------------------------------------------------- touches

void SuperScrollUI::OnEnable() {
    isClick = false;
    isClickBtn = false;
    curTime = 0.f;
    rdAccessory = 0;
    curAccessory = 0;
    dragging_ = false;
    // The page in view is marked from the first look, not only after a swipe.
    ColourDots();
}

void SuperScrollUI::OnPointerDown(const qv::PointerEventData& e) {
    mousePos = {e.position.x, e.position.y, 0.f};
    isClick = false;
    scrollChanged_ = false;
    isClickBtn = false;
    isInfoObjActive = false;
    // A new touch stops the strip where it is.
    if (qv::Node* c = contentScroll.get()) qv::Tweens::Kill(c);
    snapping_ = false;
    // The cells wait while a spin runs.
    if (spinning_) return;
    qv::Node* hit = e.pressRaycast.get();
    if (!hit) return;
    if (hit->tag == "HetTenDep") {
        if (StoreCell* cell = CellAbove(hit)) {
            isClickBtn = true;
            curUiClicked = cell;
            SetScale(cell->node(), 0.9f);
            UIManager::PlayOther(&SoundAndAudioManager::clickButtonInfoScroll);
        }
    } else if (hit->tag == "Info") {
        isClickBtn = true;
        // The bubble and the last cell tapped shrink together; isInfoObjActive tells OnPointerUp
        // to restore both and to open the details.
        if (InfoCharStoreUI* bubble = infoObj.get()) SetScale(bubble->node(), 0.9f);
        if (StoreCell* cell = curUIOfInfo.get()) SetScale(cell->node(), 0.9f);
        isInfoObjActive = true;
        UIManager::PlayOther(&SoundAndAudioManager::scroll);
    }
}

// A drag refused here leaves dragging_ false, so OnDrag ignores the rest of it and the release
// does not snap the strip.
void SuperScrollUI::OnBeginDrag(const qv::PointerEventData&) {
    if (!scroll || spinning_) return;
    dragging_ = true;
    dragStartContentX_ = ContentX();
}

void SuperScrollUI::OnDrag(const qv::PointerEventData& e) {
    if (!dragging_) return;
    OnValueScrollChanged(e.position.x);
    // The content keeps the point the finger took hold of under the finger; past either end it
    // gives way reluctantly.
    float x = dragStartContentX_ + (e.position.x - e.pressPosition.x) / CanvasScale();
    // With 3 pages of 620 the last page lies at -1240. A finger pulling the strip to -1340 is 100
    // units beyond, of which 35 are granted, so the content stops at -1275.
    const float minX = -static_cast<float>((pageCount() - 1) * sizeX);
    if (x > 0.f) x *= 0.35f;
    if (x < minX) x = minX + (x - minX) * 0.35f;
    SetContentX(x);
}

// The release is handled in OnPointerUp, which ends taps and drags alike.
void SuperScrollUI::OnEndDrag(const qv::PointerEventData&) {}

void SuperScrollUI::OnPointerUp(const qv::PointerEventData& e) {
    // The pressed look is undone before the touch is judged, so a press that wandered too far to
    // be a tap does not leave a cell shrunken.
    if (StoreCell* cell = curUiClicked.get()) SetScale(cell->node(), 1.f);
    if (isInfoObjActive) {
        if (InfoCharStoreUI* bubble = infoObj.get()) SetScale(bubble->node(), 1.f);
        if (StoreCell* cell = curUIOfInfo.get()) SetScale(cell->node(), 1.f);
    }
    // Both positions are in pixels, and the division makes the tap limit independent of the
    // resolution: at a scale of 2, 30 pixels are 15 units and still a tap.
    const float moved = qv::Vec2::Distance(e.position, {mousePos.x, mousePos.y}) / CanvasScale();
    UIManager* ui = UIManager::instance;
    if (moved >= kTapDistance) {
        isInfoObjActive = false;
    } else if (isClickBtn && ui) {
        if (isInfoObjActive) {
            isInfoObjActive = false;
            isOutfit ? ui->PressedInfoBtnOutfitPanel() : ui->PressedInfoBtnBowStorePanel();
        } else if (StoreCell* cell = curUiClicked.get()) {
            // Remembered so that a later press on the bubble can shrink this cell along with it.
            curUIOfInfo = cell;
            if (isOutfit)
                ui->PressedOutfitBtnOutfitPanel(*cell);
            else if (auto* bow = dynamic_cast<BowUI*>(cell))
                ui->PressedBowBtnBowStorePanel(*bow);
        }
    }
    isClickBtn = false;
    dragging_ = false;
    if (isClick) AutoScroll(e.position.x);
    isClick = false;
}

// ---------------------------------------------------------------- the page's spin

void SuperScrollUI::BuildCandidates(int page, std::vector<qv::Ref<StoreCell>>& out) const {
    // Six cells make a page. Bow ids start at 0 and outfit ids at 1, so page 1 takes bows 6 to 11
    // but outfits 7 to 12. Emptying the list first means that a lacking UIManager yields no
    // candidates instead of old ones.
    out.clear();
    const UIManager* ui = UIManager::instance;
    if (!ui) return;
    if (isOutfit) {
        // The page's outfits not owned yet (ids from 1).
        for (const qv::Ref<AccessoryUI>& ref : ui->outfitLockeds)
            if (AccessoryUI* cell = ref.get(); cell && cell->ID > page * 6 && cell->ID <= page * 6 + 6)
                out.emplace_back(static_cast<StoreCell*>(cell));
        return;
    }
    for (const qv::Ref<BowUI>& ref : ui->bowUI) {
        BowUI* cell = ref.get();
        if (!cell) continue;
        // Stopping here relies on bowUI being in ascending ID order; in another order, later cells
        // of this page would be missed.
        if (cell->ID >= page * 6 + 6) break;
        if (cell->ID >= page * 6) out.emplace_back(static_cast<StoreCell*>(cell));
    }
}

// Does nothing during a spin; ShowWinner calls it again once the spin is over, which brings the
// candidates and the button up to date.
void SuperScrollUI::SetValueContentScroll() {
    if (isRandomAccessory || spinning_) return;
    BuildCandidates(curContent, listAccessoryLockeds);
    qv::Button* button = unlock.get();
    if (listAccessoryLockeds.empty()) {
        if (button) UIManager::SetShown(button->node(), false);
        return;
    }
    // SetUnlockBtn can hide the button but does not show it, so it is shown here first and hidden
    // again there if the page has no price.
    if (button) UIManager::SetShown(button->node(), true);
    const int price = curContent >= 0 && curContent < static_cast<int>(valueAccessory.size())
                          ? valueAccessory[static_cast<size_t>(curContent)]
                          : 0;
    if (qv::Text* t = valueUnlock.get()) t->text = std::to_string(price);
    SetUnlockBtn();
}

void SuperScrollUI::SetUnlockBtn() {
    qv::Button* button = unlock.get();
    if (!button) return;
    qv::Node* n = button->node();
    const int price = curContent >= 0 && curContent < static_cast<int>(valueAccessory.size())
                          ? valueAccessory[static_cast<size_t>(curContent)]
                          : 0;
    if (price <= 0) {
        UIManager::SetShown(n, false);
        return;
    }
    const GameController* gc = GameController::instance;
    const bool affordable = gc && gc->gold >= price;
    // The pulse loops without end, so the running one is killed and the scale reset before the
    // gold is looked at again. Otherwise pulses would pile up on the node, and the button would go
    // on beating after the gold ran short.
    qv::DOKill(n);
    n->SetLocalScale({1.f, 0.8f, 1.f});
    auto* group = n->GetComponent<qv::CanvasGroup>();
    if (!group) group = n->AddComponent<qv::CanvasGroup>();
    group->alpha = affordable ? 1.f : 0.15f;
    button->interactable = affordable;
    // The button's animation: a pulse while it can be pressed.
    if (affordable) qv::DOScale(n, qv::Vec3{1.06f, 0.86f, 1.f}, 0.6f).SetEase(qv::Ease::InOutSine).SetLoops(-1, qv::LoopType::Yoyo);
}

// The steps run in the order check, draw, store, show. Nothing is charged until a winner is known,
// and what follows the transaction is display, so cutting it short loses nothing.
void SuperScrollUI::PressedUnlockBowBtn() {
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    // One spin at a time: a second tap in the same frame finds this one running.
    if (!gc || !ui || spinning_ || isRandomAccessory) return;
    const int price = curContent >= 0 && curContent < static_cast<int>(valueAccessory.size())
                          ? valueAccessory[static_cast<size_t>(curContent)]
                          : 0;
    if (price <= 0 || gc->gold < price) return;
    std::vector<qv::Ref<StoreCell>> candidates;
    BuildCandidates(curContent, candidates);
    if (candidates.empty()) {
        qv::Log::Warning("store: page " + std::to_string(curContent) + " has nothing to spin for; nothing is charged");
        return;
    }
    const int n = static_cast<int>(candidates.size());
    rdAccessory = DrawSteps(n);
    // With 4 candidates and 9 steps the winner is index 1. Update walks the same list with
    // curAccessory % n, so the frame comes to rest on this cell.
    StoreCell* winner = candidates[static_cast<size_t>(rdAccessory % n)].get();
    if (!winner) return;
    spinning_ = true;
    // The walk needs the list in the order the winner was drawn from, so the spin keeps its own
    // copy, apart from the public list that SetValueContentScroll rebuilds.
    spinCandidates_ = candidates;
    listAccessoryLockeds = candidates;
    spinWinner_ = winner;
    {
        // The charge and what it buys are stored together.
        qv::PrefsTransaction tx;
        UIManager::ChangeGold(-price);
        if (isOutfit)
            ui->StoreOutfitCopy(*winner);
        else if (auto* bow = dynamic_cast<BowUI*>(winner))
            ui->StoreBowCopy(*bow);
    }
    ++spins;
    if (InfoCharStoreUI* bubble = infoObj.get()) bubble->Hide();
    scroll = false;
    if (qv::Button* b = unlock.get()) UIManager::SetShown(b->node(), false);
    if (!isOutfit)
        for (const auto& c : spinCandidates_)
            if (StoreCell* cell = c.get()) cell->SetColorBeforeRandom();
    // A tween left on the frame is stopped before its colour is set, or it could go on changing
    // the colour during the new spin.
    if (qv::Image* frame = randomSpin.get()) {
        qv::Tweens::Kill(frame);
        frame->color = qv::Color::White();
    }
    curAccessory = 0;
    curTime = 0.f;
    spinRoutine_ = StartCoroutine(UnlockBow());
}

// Setting isRandomAccessory after the pause is what makes Update start moving the frame.
qv::Routine SuperScrollUI::UnlockBow() {
    co_await qv::WaitForSeconds(0.3f);
    isRandomAccessory = true;
}

void SuperScrollUI::Update() {
    if (isRandomAccessory) {
        const int n = static_cast<int>(spinCandidates_.size());
        // Steps 0 to rdAccessory inclusive are shown, one more than the number drawn: 9 over 4
        // cells lights 0, 1, 2, 3, 0, 1, 2, 3, 0, 1 and ends on the winner, index 1. An empty list
        // has to end here, since the step below takes a remainder by n.
        if (n == 0 || rdAccessory < curAccessory) {
            // Cleared before the routine starts, so the next frame cannot start a second one.
            isRandomAccessory = false;
            endRoutine_ = StartCoroutine(EndRandomBowCompleteBlackList());
        } else {
            curTime += qv::Time::deltaTime;
            if (curTime > kStepSeconds) {
                StoreCell* cell = spinCandidates_[static_cast<size_t>(curAccessory % n)].get();
                if (qv::Image* frame = randomSpin.get(); frame && cell) {
                    // The frame sits on the cell, a little larger, drawn over it.
                    qv::Node* f = frame->node();
                    f->SetParent(cell->node(), false);
                    if (auto* r = f->GetComponent<qv::UIRect>()) {
                        r->Stretch(-8.f);
                        r->SetAnchoredPosition({0.f, 0.f});
                    }
                    UIManager::SetShown(f, true);
                }
                // The surplus over kStepSeconds is dropped, so a long frame moves the highlight by
                // one cell and is not caught up later.
                curTime = 0.f;
                curAccessory += 1;
                UIManager::PlayOther(&SoundAndAudioManager::spin);
            }
        }
    }
    // Let go past either end, the strip springs back to it.
    if (!dragging_ && !snapping_) {
        const float x = ContentX();
        const float minX = -static_cast<float>((pageCount() - 1) * sizeX);
        // pageCount is at least 1, so with a non-negative sizeX minX does not exceed 0, as
        // std::clamp requires of its bounds.
        const float bound = std::clamp(x, minX, 0.f);
        if (bound != x) {
            // At 60 frames a second the strip closes a fifth of the gap per frame. The cap of 1
            // stops a long frame from overshooting, and the last half unit is jumped because
            // shrinking the gap by a fraction would take very long to close it.
            const float next = x + (bound - x) * std::min(1.f, qv::Time::deltaTime * 12.f);
            SetContentX(std::fabs(next - bound) < 0.5f ? bound : next);
        }
    }
}

// The frame rests on the winner for 0.25 s, and the announcement follows 1.5 s after the blink is
// started. FinishSpinNow may stop the routine at either wait and call ShowWinner itself.
qv::Routine SuperScrollUI::EndRandomBowCompleteBlackList() {
    isRandomAccessory = false;
    curAccessory = 0;
    co_await qv::WaitForSeconds(0.25f);
    if (qv::Image* frame = randomSpin.get())
        if (auto* blink = frame->node()->GetComponent<TweenUI>()) blink->OnStartTweenColor();
    co_await qv::WaitForSeconds(1.5f);
    ShowWinner();
}

void SuperScrollUI::ShowWinner() {
    if (!spinning_) return;
    if (qv::Image* frame = randomSpin.get()) {
        qv::Tweens::Kill(frame);
        UIManager::SetShown(frame->node(), false);
        // The walk made the frame a child of a cell; it returns to the strip, hidden, until the
        // next spin moves it again.
        frame->node()->SetParent(node(), false);
    }
    UIManager* ui = UIManager::instance;
    StoreCell* winner = spinWinner_.get();
    if (ui && winner) {
        if (isOutfit) {
            ui->ShowOutfitSpinWon(*winner);
        } else if (auto* bow = dynamic_cast<BowUI*>(winner)) {
            ui->ShowNewBowGetNewWeaponPanel(*bow);
            bow->SetInfoBow();
        }
    }
    // Must be cleared before SetValueContentScroll, which returns at once while it is set and
    // would leave the unlock button hidden.
    spinning_ = false;
    spinWinner_.reset();
    SetValueContentScroll();
    if (!isOutfit)
        for (const auto& c : spinCandidates_)
            if (StoreCell* cell = c.get()) cell->SetColorBow();
    spinCandidates_.clear();
    scroll = true;
}

void SuperScrollUI::FinishSpinNow() {
    if (!spinning_) return;
    // Both routines are stopped because the spin may be in its opening pause or in its end. Left
    // running, the first would set isRandomAccessory again after the spin had closed, and the
    // second could call ShowWinner in the middle of a later spin.
    StopCoroutine(spinRoutine_);
    StopCoroutine(endRoutine_);
    isRandomAccessory = false;
    curAccessory = 0;
    ShowWinner();
}

// The caller still has to fill valueAccessory: a page without a price reads as 0, which hides the
// button and makes a press on it do nothing.
SuperScrollUI* SuperScrollUI::BuildOn(qv::Node& panel, qv::Node& stripNode, const qv::Ref<qv::Node>& content,
                                      bool isOutfit, int sizeX, qv::Color isContent, qv::Color notContent,
                                      const char* bubbleName, qv::Ref<InfoCharStoreUI>& bubble) {
    using namespace UIBind;
    auto* strip = stripNode.AddComponent<SuperScrollUI>();
    strip->isOutfit = isOutfit;
    strip->contentScroll = content;
    strip->sizeX = sizeX;
    strip->isContent = isContent;
    strip->notContent = notContent;
    strip->scrollHorizontal.clear();
    // The dots fix the number of pages. Children without an Image do not count, and with no dots
    // at all pageCount falls back to 1.
    if (qv::Node* dots = At(&panel, "Pages"))
        for (const auto& d : dots->children())
            if (auto* img = d->GetComponent<qv::Image>()) strip->scrollHorizontal.emplace_back(img);
    strip->unlock = Get<qv::Button>(&panel, "unlock");
    strip->valueUnlock = Get<qv::Text>(&panel, "unlock/valueUnlock");
    strip->randomSpin = Get<qv::Image>(&stripNode, "randomSpin");
    if (qv::Image* frame = strip->randomSpin.get()) frame->node()->AddComponent<TweenUI>();
    if (qv::Node* b = At(&stripNode, bubbleName)) {
        auto* info = b->AddComponent<InfoCharStoreUI>();
        bubble = info;
        strip->infoObj = info;
    }
    qv::Ref<SuperScrollUI> s(strip);
    OnClick(&panel, "unlock", [s] {
        if (SuperScrollUI* p = s.get()) p->PressedUnlockBowBtn();
    });
    return strip;
}
