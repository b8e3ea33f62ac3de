// The black list's panels built from content/ui (the list, the completion panel and its trade
// dialog, the card template), the main panel's button, and the list panel: one card per target
// of the run, those already beaten stamped one after another.
#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "core/language_manager.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/black_list_look.hpp"
#include "frontend/black_list_pictures.hpp"
#include "frontend/black_list_ui.hpp"
#include "frontend/bow_store_art.hpp"
#include "frontend/complete_black_list_anim.hpp"
#include "frontend/outfit_ui_art.hpp"
#include "match/tween_ui.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_fit_text.hpp"
#include "match/ui_manager.hpp"

namespace {

using qv::Node;
using UIBind::At;
using UIBind::Get;
using UIBind::OnClick;

// In C++ the remainder takes the sign of a, so -1 % 5 is -1; adding n turns it into 4. n must be
// positive.
int PositiveMod(int a, int n) {
    const int r = a % n;
    return r < 0 ? r + n : r;
}

// The card's layout, read once (every opening makes three to five cards).
const nlohmann::json* CardLayout() {
    // The static keeps the result of the first read, a failed one included: after a failure no
    // card can be made until the program restarts. It also keeps the returned pointer valid for
    // the callers.
    static const std::optional<nlohmann::json> doc = ContentFiles::ReadJson(ContentFiles::Path(UIManager::kBlackListCardLayout));
    return doc ? &*doc : nullptr;
}

// Applies effects, text fitting and the current language to a whole loaded tree. A null root, as a
// layout that failed to load gives, is passed over.
void Finish(Node* root) {
    if (!root) return;
    UIEffect::AttachAll(root);
    FitText::AttachTo(root);
    LanguageManager::Localise(root);
}

}  // namespace

// ---------------------------------------------------------------- building

void UIManager::BuildBlackList() {
    // The two layouts are loaded and bound independently, so one that fails leaves the other
    // working; the bind functions and Finish accept the null root. The main panel has to be bound
    // before this runs, or its button gets no handler here.
    const BlackListLook& look = BlackListLook::Get();
    goldBonus = look.goldBonus;
    Node* list = qv::UILayout::Load(ContentFiles::Path("ui/black_list.json"), node());
    Node* complete = qv::UILayout::Load(ContentFiles::Path("ui/complete_black_list.json"), node());
    if (!list) qv::Log::Error("interface: ui/black_list.json could not be built; there is no black-list panel");
    if (!complete) qv::Log::Error("interface: ui/complete_black_list.json could not be built; a finished run pays no prize");
    BindBlackListPanel(list);
    BindCompleteBlackListPanel(complete);
    Finish(list);
    Finish(complete);

    // The main panel's button and its bar.
    if (Node* main = mainPanel.get()) {
        blackListBtnMainPanel = At(main, "BlackListBtn");
        progressBlackListMainPanel = Get<qv::Image>(main, "BlackListBtn/Progress/Fill");
        qv::Ref<UIManager> self(this);
        OnClick(main, "BlackListBtn", [self] {
            if (UIManager* u = self.get()) u->PressedBlackListBtnMainPanel();
        });
    }
}

void UIManager::BindBlackListPanel(Node* root) {
    if (!root) return;
    blackListPanel = At(root, "blackListPanel");
    contentParentBlackList = At(root, "blackListPanel/contentParentBlackList");
    rewardBtnBlackList = At(root, "blackListPanel/rewardBtnBlackList");
    // The click handler holds a reference and tests it at the click, instead of capturing a bare
    // this pointer that might no longer be valid by then.
    qv::Ref<UIManager> self(this);
    OnClick(root, "blackListPanel/Back", [self] {
        if (UIManager* u = self.get()) u->PressedBackBtnBlackListPanel();
    });
}

void UIManager::BindCompleteBlackListPanel(Node* root) {
    if (!root) return;
    Node* panel = At(root, "completeBlackListPanel");
    if (!panel) return;
    completeBlackListPanel = panel;
    contentCompleteBlackList = At(panel, "Card/contentCompleteBlackList");
    // The three lists are emptied first, so binding again replaces the slots instead of adding
    // five more.
    gift.clear();
    giftRewardedImg.clear();
    goldBonusTxt.clear();
    for (int i = 0; i < 5; ++i) {
        const std::string slot = "Card/Wheel/Prize" + std::to_string(i);
        qv::Image* frame = Get<qv::Image>(panel, (slot + "/gift").c_str());
        if (frame) frame->node()->AddComponent<TweenUI>();
        // The entry is added even when the slot's picture was not found, so that an index into
        // gift or giftRewardedImg stays the number of the prize slot.
        gift.emplace_back(frame);
        giftRewardedImg.emplace_back(At(panel, (slot + "/Taken").c_str()));
        // Slots 0 to 3 carry a coin amount and slot 4 holds the bow, so goldBonusTxt has four
        // entries where gift and giftRewardedImg have five.
        if (i < 4) goldBonusTxt.emplace_back(Get<qv::Text>(panel, (slot + "/goldBonusTxt").c_str()));
    }
    bowCompleteBlackList = At(panel, "Card/Wheel/Prize4/bowCompleteBlackList");
    spinCompleteBlackList = At(panel, "Card/spinCompleteBlackList");
    claimCompleteBlackList = At(panel, "Card/spinCompleteBlackList/claimCompleteBlackList");
    spinAgain = At(panel, "Card/spinAgain");
    refreshCompleteBlackList = At(panel, "Card/refreshCompleteBlackList");
    freeRefreshCompleteBlackList = At(panel, "Card/refreshCompleteBlackList/freeRefreshCompleteBlackList");
    watchAdsRefreshCompleteBlackList = At(panel, "Card/refreshCompleteBlackList/watchAdsRefreshCompleteBlackList");
    backCompleteBlackList = At(panel, "Card/backCompleteBlackList");

    // The dialog is looked up inside the completion panel, and the paths that follow start at the
    // dialog, not at the panel.
    Node* trade = At(panel, "tradeCompleteBlackList");
    tradeCompleteBlackList = trade;
    coinFromTrade = At(trade, "Dialog/From/coinFromTrade");
    coinFromTradeTxt = Get<qv::Text>(trade, "Dialog/From/coinFromTrade/Amount");
    bowFromTrade = At(trade, "Dialog/From/bowFromTrade");
    coinToTrade = At(trade, "Dialog/To/coinToTrade");
    coinToTradeTxt = Get<qv::Text>(trade, "Dialog/To/coinToTrade/Amount");
    bowToTradeParent = At(trade, "Dialog/To/bowToTradeParent");
    bowToTrade = At(trade, "Dialog/To/bowToTradeParent/bowToTrade");

    const BlackListLook& look = BlackListLook::Get();
    auto* anim = panel->AddComponent<CompleteBlackListAnim>();
    // The animation gets its own references to the two buttons, so these must have been looked up
    // before this point.
    anim->claim = claimCompleteBlackList;
    anim->refresh = refreshCompleteBlackList;
    anim->buttonsInSeconds = look.buttonsInSeconds;
    anim->eventSeconds = look.autoSpinSeconds;
    panel->AddComponent<UIEffect>();
    animCompleteBlackList = anim;

    qv::Ref<UIManager> self(this);
    // Wires one button to one UIManager method. The inner handler copies self and op because it
    // lives on after this function returns, when the locals that bind itself refers to are gone.
    auto bind = [&](Node* from, const char* path, void (UIManager::*op)()) {
        OnClick(from, path, [self, op] {
            if (UIManager* u = self.get()) (u->*op)();
        });
    };
    bind(panel, "Card/spinCompleteBlackList/claimCompleteBlackList", &UIManager::PressedClaimBtnCompleteBlackList);
    bind(panel, "Card/spinAgain", &UIManager::PressedSpinAgainCompleteBlackListPanel);
    bind(panel, "Card/refreshCompleteBlackList", &UIManager::PressedRefreshBtnCompleteBlackListPanel);
    bind(panel, "Card/backCompleteBlackList", &UIManager::PressedBackBtnCompleteBlackListPanel);
    bind(trade, "Dialog/Yes", &UIManager::PressedYesTrade);
    bind(trade, "Dialog/No", &UIManager::PressedNoTrade);
}

// ---------------------------------------------------------------- cards

int UIManager::BlackListTargets(int startLv, int endLv, size_t bows, size_t outfits) {
    // The number of cards is what the level range, the bows and the outfits can all supply: levels
    // 6 to 10 with 5 bows and 4 outfits give 4. A reversed range returns 0 before the cast to
    // size_t, which would turn a negative span into a huge count.
    const long span = static_cast<long>(endLv) - static_cast<long>(startLv) + 1;
    if (span <= 0) return 0;
    return static_cast<int>(std::min({static_cast<size_t>(span), bows, outfits}));
}

// The level's place in the run is the number of targets beaten. For levels 6 to 10, level 8 gives
// 2; level 11 wraps round to 0, and level 5 to 4. The limit on span keeps its cast to int in
// range, and the minimum stops the count from passing the cards there are.
int UIManager::BlackListDefeated(int level, int startLv, int endLv, int targets) {
    const long span = static_cast<long>(endLv) - static_cast<long>(startLv) + 1;
    if (targets <= 0 || span <= 0 || span > 1000000) return 0;
    return std::min(PositiveMod(level - startLv, static_cast<int>(span)), targets);
}

// Returns null when the layout cannot be read or yields no node, so callers must test the result.
// outfitIndex is a position in outfitOfPlayers, while the figure is dressed by the id stored in
// that record. A missing outfit or bow picture is logged and the card is still made.
BlackListUI* UIManager::MakeBlackListCard(Node* parent, int bowId, int outfitIndex) {
    if (!parent) return nullptr;
    const nlohmann::json* doc = CardLayout();
    Node* n = doc ? qv::UILayout::LoadJson(*doc, parent, contentBlackList) : nullptr;
    if (!n) {
        qv::Log::Error("black list: the card template " + contentBlackList + " makes no card");
        return nullptr;
    }
    // Its labels keep inside the poster in every language ("WANTED" is much longer in Russian).
    FitText::AttachTo(n);
    LanguageManager::Localise(n);
    auto* card = n->AddComponent<BlackListUI>();
    card->anim = n->Find("Content");
    card->defeatRect = n->Find("Content/Defeat/Stamp");
    card->audio = n->AddComponent<qv::AudioSource>();
    const BlackListLook& look = BlackListLook::Get();
    card->stampStartScale = look.stampStartScale;
    card->slideFrom = look.cardSlideFrom;
    // The poster is moved to its starting x as soon as the card exists, so it does not stand in
    // its place before the card is started.
    if (Node* poster = card->anim.get())
        if (auto* r = poster->GetComponent<qv::UIRect>()) r->SetAnchoredPosition({look.cardSlideFrom, 0.f});
    if (auto* src = card->audio.get()) {
        // Without a sound manager the card keeps an audio source that has no clip.
        if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) {
            src->clip = sm->scroll;
            sm->SetAudio(src);
        }
    }
    GameController* gc = GameController::instance;
    // The index is checked against the catalogue because it comes from the caller's list, which
    // may name an outfit that is not there; outfit is then null, the figure gets id 0 and the name
    // stays empty.
    const OutfitRecord* outfit = gc && outfitIndex >= 0 && outfitIndex < static_cast<int>(gc->outfitOfPlayers.size())
                                     ? &gc->outfitOfPlayers[static_cast<size_t>(outfitIndex)]
                                     : nullptr;
    if (!outfit) qv::Log::Warning("black list: a target wears outfit " + std::to_string(outfitIndex) + ", which the catalogue has not; its card shows the bare figure");
    // The menu's stick figure dressed in the target's outfit and tinted with its skin.
    OutfitUIArt::Put(n->Find("Content/Figure"), outfit ? outfit->id : 0);
    if (Node* place = n->Find("Content/Bow")) {
        const std::string tmpl = BowStoreArt::BowTemplateName(bowId);
        // The template is looked up before use, so a bow without a picture costs a log entry and
        // an empty place on the card.
        if (qv::Templates::Has(tmpl))
            qv::Instantiate(qv::Template(tmpl), place);
        else
            qv::Log::Warning("black list: no picture of bow " + std::to_string(bowId) + " for its card");
    }
    if (qv::Text* name = n->Find("Content/Name") ? n->Find("Content/Name")->GetComponent<qv::Text>() : nullptr)
        name->text = outfit ? outfit->nameOutfit : std::string();
    return card;
}

namespace {
// Cards side by side, centred on their parent.
void PlaceCard(Node* card, int j, int count, float pitch, float scale) {
    if (!card) return;
    card->SetLocalScale({scale, scale, 1.f});
    if (auto* r = card->GetComponent<qv::UIRect>()) {
        r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // Half of count - 1 shifts the row so that its middle falls on the parent's centre: 4
        // cards at a pitch of 100 stand at -150, -50, 50 and 150, and a single card at 0.
        r->SetAnchoredPosition({(static_cast<float>(j) - 0.5f * static_cast<float>(count - 1)) * pitch, 0.f});
    }
}

}  // namespace

// ---------------------------------------------------------------- the list panel

void UIManager::PressedBlackListBtnMainPanel() {
    // Tested before the main panel is hidden, so a list that could not be built leaves the player
    // on the main panel and not on an empty screen.
    if (!blackListPanel) {
        qv::Log::Warning("black list: the panel was not built");
        return;
    }
    SetShown(mainPanel, false);
    OnStartBlackListPanel(false);
}

void UIManager::OnStartBlackListPanel(bool) {
    GameController* gc = GameController::instance;
    SetShown(blackListPanel, true);
    SetShown(rewardBtnBlackList, false);
    Node* parent = contentParentBlackList.get();
    // The old cards are cleared before new ones are made, so opening the panel again does not
    // stack a second row on the first.
    BlackListPictures::Clear(parent);
    if (!gc || !parent) return;
    const int m = gc->endLv - gc->startLv;
    const int targets = BlackListTargets(gc->startLv, gc->endLv, bowBlackLists.size(), outfitBlackLists.size());
    // A full run from startLv to endLv has m + 1 targets; a difference means that a list is too
    // short or the range is reversed, and the panel goes on with what it has.
    if (targets != m + 1)
        qv::Log::Warning("black list: the run " + std::to_string(gc->startLv) + " to " + std::to_string(gc->endLv) + " has " +
                         std::to_string(bowBlackLists.size()) + " bows and " + std::to_string(outfitBlackLists.size()) +
                         " outfits; " + std::to_string(targets) + " cards are shown");
    const int d = BlackListDefeated(gc->level, gc->startLv, gc->endLv, targets);
    const float pitch = BlackListLook::Get().cardPitch;
    for (int j = 0; j < targets; ++j) {
        BlackListUI* card = MakeBlackListCard(parent, bowBlackLists[static_cast<size_t>(j)], outfitBlackLists[static_cast<size_t>(j)]);
        // A card that could not be made leaves a gap: the others keep their places and delays,
        // since both are worked out from j.
        if (!card) continue;
        PlaceCard(card->node(), j, targets, pitch, 1.f);
        if (j < d)
            card->SetBossDefeat(static_cast<float>(m + 2) * kCardStepSeconds + static_cast<float>(j) * kCardStepSeconds);
        else
            card->HideDefeat();
        card->OnStartBlackList(static_cast<float>(j) * kCardStepSeconds);
    }
    if (qv::Text* t = Get<qv::Text>(blackListPanel.get(), "Progress")) {
        const LanguageManager* lm = LanguageManager::instance;
        std::string word = lm ? lm->GetText("blackListDefeated") : std::string();
        // The English word stands in when there is no language manager or its text is empty, so
        // the line reads, for example, "Defeated 2/5".
        if (word.empty()) word = "Defeated";
        t->text = word + " " + std::to_string(d) + "/" + std::to_string(targets);
    }
}

// The cards are made anew at each opening, so closing the panel discards them.
void UIManager::PressedBackBtnBlackListPanel() {
    SetShown(blackListPanel, false);
    BlackListPictures::Clear(contentParentBlackList.get());
    SetShown(mainPanel, true);
    OnHome();
}

// The completion panel's cards: the finished run, all stamped, the last one arriving.
void UIManager::BuildCompleteBlackListCards() {
    Node* parent = contentCompleteBlackList.get();
    BlackListPictures::Clear(parent);
    // The two lists belong together by index, so the shorter one sets the number of cards and
    // neither is read past its end.
    const int k = static_cast<int>(std::min(oldBowBlackLists.size(), oldOutfitBlackLists.size()));
    const BlackListLook& look = BlackListLook::Get();
    for (int j = 0; j < k; ++j) {
        BlackListUI* card = MakeBlackListCard(parent, oldBowBlackLists[static_cast<size_t>(j)], oldOutfitBlackLists[static_cast<size_t>(j)]);
        if (!card) continue;
        // The pitch is scaled along with the cards, which keeps the gaps between them in
        // proportion.
        PlaceCard(card->node(), j, k, look.cardPitch * look.completeCardScale, look.completeCardScale);
        if (j < k - 1)
            card->ShowDefeat();
        else
            card->SetEndBossDefeat(static_cast<float>(k + 1) * kCardStepSeconds);
        card->OnStartBlackList(static_cast<float>(j) * kCardStepSeconds);
    }
    if (k == 0) {
        // No card to end the stamping (a damaged finished run): the panel's animation still
        // comes, when the last card's would have.
        qv::Log::Warning("black list: the finished run has no targets to show; the prize is offered all the same");
        StartCoroutine(StartCompleteBlackListAnimAfter(static_cast<float>(k + 1) * kCardStepSeconds + BlackListUI::kStampSeconds +
                                                       BlackListUI::kCompleteWait));
    }
}

// The sound plays even if the animation component is gone by the end of the wait; in that case
// nothing else happens.
qv::Routine UIManager::StartCompleteBlackListAnimAfter(float seconds) {
    co_await qv::WaitForSeconds(seconds);
    PlayOther(&SoundAndAudioManager::blackListComplete);
    if (CompleteBlackListAnim* a = animCompleteBlackList.get()) {
        a->SetBool("IsRun", true);
        a->Restart();
    }
}

// True means that the key was used up here, and false leaves it to the caller. The completion
// panel is asked first, and while it is shown it takes the key even when nothing happens, so the
// key cannot close the list panel beneath it.
bool UIManager::BackKeyBlackList() {
    if (IsShown(completeBlackListPanel)) {
        // Back appears only once nothing is owed; before that the panel waits for its buttons.
        if (IsShown(backCompleteBlackList)) PressedBackBtnCompleteBlackListPanel();
        return true;
    }
    if (!IsShown(blackListPanel)) return false;
    PressedBackBtnBlackListPanel();
    return true;
}
