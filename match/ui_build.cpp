// Builds the game scene's interface from content/ui and binds the fields and buttons of the
// campaign's panels.
#include <functional>
#include <string>

#include "core/content_files.hpp"
#include "core/language_manager.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "match/arena.hpp"
#include "match/end_animation.hpp"
#include "match/firework_controller.hpp"
#include "match/ui_fit_text.hpp"
#include "match/manager.hpp"
#include "match/revive_controller.hpp"
#include "match/tutorial_hand.hpp"
#include "match/tween_ui.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_manager.hpp"
#include "services/moregame_item_ui.hpp"

namespace {

using qv::Color;
using qv::Node;

using UIBind::At;
using UIBind::Get;
using UIBind::OnClick;


// A burst on the overlay layer, drawn above every panel, placed by its user.
qv::ParticleSystem* MakeBurst(qv::Scene& scene, const char* name, Color a, Color b, int count, float speed, float size) {
    // The node is made through the scene, not under the interface root. With playOnAwake off and
    // no steady rate, stars come only from the burst entry, once the user of the system plays it.
    Node* n = scene.CreateNode(name);
    auto* p = n->AddComponent<qv::ParticleSystem>();
    p->sortingLayer = "Overlay";
    p->playOnAwake = false;
    p->looping = false;
    p->duration = 0.2f;
    p->rateOverTime = 0.f;
    p->bursts = {qv::ParticleBurst{0.f, count, count, 1, 0.01f}};
    p->shape = qv::EmitterShape::Circle;
    p->shapeRadius = 0.2f;
    p->startLifetime = {0.5f, 0.9f};
    // The given speed and size are upper limits: a speed of 11 gives stars between 5.5 and 11, and
    // a size of 0.45 gives 0.27 to 0.45.
    p->startSpeed = {speed * 0.5f, speed};
    p->startSize = {size * 0.6f, size};
    p->startColor = {a, b};
    p->gravityModifier = 0.4f;
    p->drag = 1.5f;
    // World space leaves stars already in flight where they are when the node is moved for its
    // next burst.
    p->simulationSpace = qv::SimulationSpace::World;
    p->particleShape = qv::ParticleShape::Star;
    // Stars stay opaque for the first 70 percent of their life and then fade, so one living 0.9
    // seconds begins to fade at 0.63.
    p->colorOverLifetime = qv::ColorGradient({{0.f, Color::White()}, {0.7f, Color::White()}, {1.f, Color(1, 1, 1, 0)}});
    p->sizeOverLifetime = qv::FloatCurve::Linear(1.f, 0.3f);
    return p;
}

// Glory rays behind a prize turn slowly.
void SpinForEver(Node* n, float secondsPerTurn) {
    // Null is accepted, so callers can pass the result of a lookup straight in.
    if (!n) return;
    // FastBeyond360 keeps the full turn, which a shortest-path rotation would reduce to nothing.
    // Linear easing and Restart hide the seam, because -360 and 0 degrees look the same; 10
    // seconds a turn is 36 degrees a second.
    qv::DOLocalRotate(n, -360.f, secondsPerTurn, qv::RotateMode::FastBeyond360)
        .SetEase(qv::Ease::Linear)
        .SetLoops(-1, qv::LoopType::Restart);
}


}  // namespace

// Creates the manager first, then loads and binds the panels one by one, and finishes with passes
// over the whole tree. The order carries dependencies: the tutorial binding puts its markers under
// canvasInGame and points at the heal button found by the HUD binding. The manager is returned
// even when the HUD fails to load, but then no panel is bound, so its fields can be null.
UIManager* UIManager::Build(qv::Scene& scene, const Arena* arena) {
    Node* root = scene.CreateNode("UIManager");
    auto* source = root->AddComponent<qv::AudioSource>();
    UIManager* ui = root->AddComponent<UIManager>();
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->otherSource = source;

    // The interface in the world: fighters' texts and bars, the tutorial markers.
    ui->canvasInGame = scene.CreateNode("CanvasInGame");
    // The drag lines are the arena's.
    if (arena) {
        // Without an arena these fields keep their defaults, and the rest of the interface is
        // built all the same.
        ui->lineHintFire1 = arena->lineHintFire1.get();
        ui->lineHintFire2 = arena->lineHintFire2.get();
        ui->startHintFire1 = arena->startHintFire1;
        ui->endHintFire1 = arena->endHintFire1;
        ui->startHintFire2 = arena->startHintFire2;
        ui->endHintFire2 = arena->endHintFire2;
    }

    Node* hud = qv::UILayout::Load(ContentFiles::Path("ui/hud.json"), root);
    // BindCampaignHud runs only with a loaded HUD. The other panels are passed on without a check
    // here because their binding methods cope with a null root themselves.
    if (!hud) {
        qv::Log::Error("interface: ui/hud.json could not be built");
        return ui;
    }
    ui->canvas = hud;
    ui->BindCampaignHud(hud);
    ui->BindEndPanels(qv::UILayout::Load(ContentFiles::Path("ui/end_panels.json"), root));
    ui->BindRevivePanel(qv::UILayout::Load(ContentFiles::Path("ui/revive.json"), root));
    // The item tutorial goes under the HUD, the hand over it.
    Node* tutorialItem = qv::UILayout::Load(ContentFiles::Path("ui/tutorial_item.json"), root);
    // The item panel is loaded in a statement of its own because C++ does not fix the order in
    // which arguments are evaluated; with both loads inside this call, either could end up on top.
    // The hand's root comes first in the arguments although it is loaded second.
    ui->BindTutorial(qv::UILayout::Load(ContentFiles::Path("ui/tutorial.json"), root), tutorialItem);
    ui->BindRewardPanel(qv::UILayout::Load(ContentFiles::Path("ui/reward.json"), root));
    ui->BindNewWeaponPanel(qv::UILayout::Load(ContentFiles::Path("ui/new_weapon.json"), root));
    ui->BindRatePanel(qv::UILayout::Load(ContentFiles::Path("ui/rate.json"), root));
    ui->BindPausePanel(qv::UILayout::Load(ContentFiles::Path("ui/pause.json"), root));
    ui->BuildCharacterPreviews();

    ui->goldEffectMainPanel = MakeBurst(scene, "goldEffectMainPanel", Color(1.f, 0.86f, 0.25f, 1.f),
                                        Color(1.f, 0.62f, 0.1f, 1.f), 14, 5.f, 0.35f);
    ui->effectGoldGoldGift = MakeBurst(scene, "effectGoldGoldGift", Color(1.f, 0.9f, 0.3f, 1.f),
                                       Color(1.f, 1.f, 0.85f, 1.f), 40, 9.f, 0.5f);

    // These passes receive the root, so they come after the panels have been loaded under it; a
    // panel added below this point would miss them.
    UIEffect::AttachAll(root);
    FitText::AttachTo(root);
    LanguageManager::Localise(root);
    return ui;
}

// The paths must match the node names in ui/hud.json. Renaming or moving a node there leaves the
// field null and its button without a handler, while the rest still binds.
void UIManager::BindCampaignHud(Node* hud) {
    goldPanel = At(hud, "goldPanel");
    goldTxtMainPanel = Get<qv::Text>(hud, "goldPanel/goldTxtMainPanel");
    goldMainPanel = At(hud, "goldPanel/goldMainPanel");

    modeCampainPanel = At(hud, "modeCampainPanel");
    levelTxtModeCampainPanel = Get<qv::Text>(hud, "modeCampainPanel/LevelBox/levelTxtModeCampainPanel");
    progressBarModeCampainPanel = Get<qv::Image>(hud, "modeCampainPanel/LevelBox/ExpBar/Fill");
    scoreTxtModeCampainPanel = Get<qv::Text>(hud, "modeCampainPanel/ScoreBox/scoreTxtModeCampainPanel");
    animBoss = At(hud, "modeCampainPanel/animBoss");
    nameBoss = Get<qv::Text>(hud, "modeCampainPanel/animBoss/BossBar/nameBoss");
    healthBarModeCampainPanel = Get<qv::Image>(hud, "modeCampainPanel/animBoss/BossBar/BossHealth/Fill");
    if (Node* banner = animBoss.get()) {
        auto* a = banner->AddComponent<qv::AudioSource>();
        // The list keeps the address of the sound manager's member, not the clip in it, so binding
        // does not depend on the clip being loaded yet.
        panelSounds.push_back({a, &SoundAndAudioManager::dongDau});
    }

    item = At(hud, "modeCampainPanel/item");
    healImgModeCampainPanel = Get<qv::Image>(hud, "modeCampainPanel/item/HealBtn");
    healTxtModeCampainPanel = Get<qv::Text>(hud, "modeCampainPanel/item/HealBtn/Badge/healTxtModeCampainPanel");
    valueHealModeCampain = At(hud, "modeCampainPanel/item/HealBtn/valueHealModeCampain");
    shieldImgModeCampainPanel = Get<qv::Image>(hud, "modeCampainPanel/item/ShieldBtn");
    shieldTxtModeCampainPanel = Get<qv::Text>(hud, "modeCampainPanel/item/ShieldBtn/Badge/shieldTxtModeCampainPanel");
    valueShieldModeCampain = At(hud, "modeCampainPanel/item/ShieldBtn/valueShieldModeCampain");
    // The handlers hold this reference and test it at each press, so a press that comes after the
    // manager is gone does nothing.
    qv::Ref<UIManager> self(this);
    for (const qv::Ref<qv::Image>& b : {healImgModeCampainPanel, shieldImgModeCampainPanel})
        if (qv::Image* img = b.get()) img->node()->AddComponent<qv::CanvasGroup>();
    OnClick(hud, "modeCampainPanel/item/HealBtn", [self] { if (UIManager* u = self.get()) u->PressedHealBtnModeCampain(); });
    OnClick(hud, "modeCampainPanel/item/ShieldBtn", [self] { if (UIManager* u = self.get()) u->PressedShieldBtnModeCampain(); });
}

// A null root leaves the end panels' fields unset and their buttons unwired, and returns before
// anything is added.
void UIManager::BindEndPanels(Node* end) {
    if (!end) return;
    qv::Ref<UIManager> self(this);
    // Wires one button to one member function. The outer lambda may capture by reference because
    // it is used only during this call; the inner one lives on in the button and therefore copies
    // self and op.
    auto bind = [&](const char* path, void (UIManager::*op)()) {
        OnClick(end, path, [self, op] { if (UIManager* u = self.get()) (u->*op)(); });
    };
    endLoseModeCampainPanel = At(end, "endLoseModeCampainPanel");
    // A promoted game's icon in the free corner of each end panel.
    for (const char* promo : {"endLoseModeCampainPanel/moregameItem", "endWinModeCampainPanel/moregameItem"})
        if (Node* n = At(end, promo)) n->AddComponent<MoregameItemUi>();
    scoreTxtEndLoseGameModeCampain = Get<qv::Text>(end, "endLoseModeCampainPanel/Card/scoreTxtEndLoseGameModeCampain");
    levelTxtEndLoseGameModeCampain = Get<qv::Text>(end, "endLoseModeCampainPanel/Card/levelTxtEndLoseGameModeCampain");
    watchAdsLoseGame = At(end, "endLoseModeCampainPanel/watchAdsLoseGame");
    bind("endLoseModeCampainPanel/Card/shareEndLose", &UIManager::PressedShareBtnLoseGameModeCampain);
    bind("endLoseModeCampainPanel/watchAdsLoseGame", &UIManager::PressedAdsBtnLoseGameModeCampain);
    bind("endLoseModeCampainPanel/Card/replayEndLose", &UIManager::PressedRestartLoseGameModeCampain);
    bind("endLoseModeCampainPanel/Card/menuEndLose", &UIManager::PressedHomeLoseGameModeCampain);

    endWinModeCampainPanel = At(end, "endWinModeCampainPanel");
    scoreTxtEndWinGameModeCampain = Get<qv::Text>(end, "endWinModeCampainPanel/Card/scoreTxtEndWinGameModeCampain");
    levelTxtEndWinGameModeCampain = Get<qv::Text>(end, "endWinModeCampainPanel/Card/levelTxtEndWinGameModeCampain");
    bestScoreValueEndWin = Get<qv::Text>(end, "endWinModeCampainPanel/Card/bestScoreValueEndWin");
    nameNextBossEndWinGameModeCampain =
        Get<qv::Text>(end, "endWinModeCampainPanel/Card/NextBoss/nameNextBossEndWinGameModeCampain");
    animEndWinGame = At(end, "endWinModeCampainPanel/Card/NextBoss/animEndWinGame");
    // Both video buttons get a TweenUI further down with its default flags, so enabling them
    // neither scales nor moves them. The pulse begins only when one of its start methods is
    // called.
    watchAdsWinGame = At(end, "endWinModeCampainPanel/watchAdsWinGame");
    fxWin = At(end, "endWinModeCampainPanel/fxWin");
    bind("endWinModeCampainPanel/Card/shareEndWin", &UIManager::PressedShareBtnWinGameModeCampain);
    bind("endWinModeCampainPanel/watchAdsWinGame", &UIManager::PressedAdsBtnWinGameModeCampain);
    bind("endWinModeCampainPanel/Card/nextLevel", &UIManager::PressedResumeWinGameModeCampain);
    bind("endWinModeCampainPanel/Card/menuEndWin", &UIManager::PressedHomeWinGameModeCampain);

    // The video buttons pulse while they can pay.
    for (const qv::Ref<Node>& b : {watchAdsLoseGame, watchAdsWinGame})
        if (Node* n = b.get()) n->AddComponent<TweenUI>();

    // Fireworks over a win without a scratch: each spot bursts in turn.
    if (Node* fx = fxWin.get()) {
        // Colour pairs for the bursts, taken in rotation: the fourth spot uses the first pair
        // again. A change in the number of pairs must be matched in the modulo below.
        const Color colours[][2] = {{Color(1.f, 0.82f, 0.25f), Color(1.f, 0.4f, 0.3f)},
                                    {Color(0.4f, 0.8f, 1.f), Color(0.75f, 0.5f, 1.f)},
                                    {Color(0.5f, 1.f, 0.5f), Color(1.f, 1.f, 0.6f)}};
        int i = 0;
        // The spots are whatever children the layout gives fxWin, so more can be added there
        // without a change here. The bursts are created through the scene and not as children of
        // fx, which leaves the list being walked unchanged.
        for (const auto& child : fx->children()) {
            auto* fw = child->AddComponent<FireWorkController>();
            const Color* c = colours[i % 3];
            fw->fireWork1 = MakeBurst(*fx->scene(), ("FireWork" + std::to_string(i)).c_str(), c[0], c[1], 60, 11.f, 0.45f);
            // Only the first spot has this flag set.
            fw->isPlayOnFirst = i == 0;
            // The values spread the spots out in time: spot 0 gets 1.4 and a clock at 0, spot 1
            // gets 1.75 and -0.45, spot 2 gets 2.1 and -0.9. Equal values would make them burst
            // together.
            fw->maxTimeSpawn = 1.4f + 0.35f * static_cast<float>(i);
            fw->curTime = -0.45f * static_cast<float>(i);
            auto* a = child->AddComponent<qv::AudioSource>();
            panelSounds.push_back({a, &SoundAndAudioManager::arrowExplosion});
            fw->audio = a;
            ++i;
        }
    }
}

void UIManager::BindRevivePanel(Node* canvasRoot) {
    Node* panel = At(canvasRoot, "revivePanel");
    // This check covers a missing canvas too, because At returns null for a null root; canvasRoot
    // can be used freely after it.
    if (!panel) return;
    revivePanel = panel;
    // On the panel's canvas, which stays switched on: the offer is there to be made from the start.
    auto* r = canvasRoot->AddComponent<ReviveController>();
    r->revivePanel = panel;
    r->noThankBtn = At(panel, "Card/noThankBtn");
    r->level = Get<qv::Text>(panel, "Card/level");
    r->time = Get<qv::Text>(panel, "Card/Ring/timeTxt");
    r->progress = Get<qv::Image>(panel, "Card/Ring/progress");
    auto* a = canvasRoot->AddComponent<qv::AudioSource>();
    panelSounds.push_back({a, &SoundAndAudioManager::upgrade});
    r->audio = a;
    // These buttons call the revive controller directly and not the manager, so the reference
    // tested at each press is the controller's.
    qv::Ref<ReviveController> rc(r);
    OnClick(panel, "Card/continueBtn", [rc] { if (ReviveController* c = rc.get()) c->PressedReviveBtn(); });
    OnClick(panel, "Card/noThankBtn", [rc] { if (ReviveController* c = rc.get()) c->NoThanksBtn(); });
}

// Binds two independent halves: a missing hand does not stop the item hints from being bound, and
// a missing item root leaves the hand working. It must follow BindCampaignHud, and canvasInGame
// must exist by then, or the markers are not created.
void UIManager::BindTutorial(Node* handRoot, Node* itemRoot) {
    if (Node* hand = At(handRoot, "animTutorial")) {
        animTutorial = hand;
        // The markers the fighter follows live in the world.
        Node* world = canvasInGame.get();
        Node* t0 = world ? world->CreateChild("tay0") : nullptr;
        Node* t1 = world ? world->CreateChild("tay1") : nullptr;
        // Both markers start hidden because a visible one is a signal in itself: tay1 means the
        // finger is down, tay0 that it has been lifted.
        if (t0) t0->SetActive(false);
        if (t1) t1->SetActive(false);
        // The manager and the TutorialHand refer to the same two nodes, so what the hand shows,
        // hides or moves is seen through the manager's fields as well.
        tay0 = t0;
        tay1 = t1;
        // UIEffect has to sit on the same node as TutorialHand, which looks for it there when the
        // demonstration finishes; without it the hand only sets its own End flag.
        hand->AddComponent<UIEffect>();
        auto* h = hand->AddComponent<TutorialHand>();
        h->hand = At(hand, "Hand");
        h->howToPlay = At(hand, "howToPlay");
        h->killHim = At(hand, "killHim");
        h->tay0 = t0;
        h->tay1 = t1;
    }
    if (!itemRoot) return;
    Node* bg = At(itemRoot, "bgTutorialItem");
    Node* panel = At(itemRoot, "tutorialItem");
    Node* hint1 = At(itemRoot, "tutorialItem/tutorialItem1");
    Node* hint2 = At(itemRoot, "tutorialItem/tutorialItem2");
    if (hint1) {
        // The hint also looks for UIEffect on its own node when its time is up. Without this
        // component the wait would end and nobody would be told.
        hint1->AddComponent<UIEffect>();
        hint1->AddComponent<TutorialItemHint>()->card = At(hint1, "Card");
    }
    if (hint2)
        if (Node* pointer = At(hint2, "Pointer")) {
            auto* p = pointer->AddComponent<TutorialPointer>();
            // The target is the heal button bound with the HUD. If that is missing the target
            // stays null, and the pointer's LateUpdate leaves it where the layout put it.
            p->target = healImgModeCampainPanel.get() ? healImgModeCampainPanel->node() : nullptr;
            p->bob = At(pointer, "Arrow/Sway");
        }
    // The order is a contract with BindTutorialItemToManager, which reads the entries by index:
    // background, panel, first hint, second hint. Entries that were not found stay null.
    tutorialItemRoots = {bg, panel, hint1, hint2};
    BindTutorialItemToManager();
}

// Hands the stored roots to the match manager. With no manager yet it does nothing, but the roots
// remain in tutorialItemRoots, so a later call can still deliver them.
void UIManager::BindTutorialItemToManager() {
    Manager* m = Manager::instance;
    if (!m) return;
    m->bgTutorialItem = tutorialItemRoots[0];
    m->tutorialItem = tutorialItemRoots[1];
    m->tutorialItem1 = tutorialItemRoots[2];
    m->tutorialItem2 = tutorialItemRoots[3];
}

void UIManager::BindRewardPanel(Node* root) {
    Node* panel = At(root, "EffectGoldGiftPanel");
    if (!panel) return;
    EffectGoldGiftPanel = panel;
    goldAddEffectGoldGift = Get<qv::Text>(panel, "Card/Amount/goldAddEffectGoldGift");
    // The end animation gets its parts from here. Card, chest and amount are looked up separately,
    // so one missing part does not keep the others from being set.
    auto* anim = panel->AddComponent<EndAnimation>();
    anim->card = At(panel, "Card");
    anim->chest = At(panel, "Card/Chest");
    anim->amount = At(panel, "Card/Amount");
    SpinForEver(At(panel, "Card/Rays"), 10.f);
}

void UIManager::BindNewWeaponPanel(Node* root) {
    Node* panel = At(root, "getNewWeaponPanel");
    if (!panel) return;
    getNewWeaponPanel = panel;
    newBowPanel = At(panel, "Card/newBowPanel");
    effectNewBow = At(panel, "Card/effectNewBow");
    newBowGetNewWeaponPanel = At(panel, "Card/newBowPanel/newBowGetNewWeaponPanel");
    animGetNewWeapon = At(panel, "Card/animGetNewWeapon");
    nameNewWeapon = Get<qv::Text>(panel, "Card/nameNewWeapon");
    // One turn in 14 seconds is about 26 degrees a second, slower than the rays of the reward
    // panel.
    SpinForEver(effectNewBow.get(), 14.f);
    qv::Ref<UIManager> self(this);
    OnClick(panel, "Card/equip", [self] { if (UIManager* u = self.get()) u->PressedEquipGetNewWeaponPanel(); });
    OnClick(panel, "Card/noThank", [self] { if (UIManager* u = self.get()) u->PressedNoThankGetNewWeaponPanel(); });
}

// Without the panel nothing is bound and ratePanel stays unset. Both answers go to the manager
// through the same checked reference as the other panels' buttons.
void UIManager::BindRatePanel(Node* root) {
    Node* panel = At(root, "ratePanel");
    if (!panel) return;
    ratePanel = panel;
    qv::Ref<UIManager> self(this);
    OnClick(panel, "Card/RateNow", [self] { if (UIManager* u = self.get()) u->PressedRateNowRatePanel(); });
    OnClick(panel, "Card/Later", [self] { if (UIManager* u = self.get()) u->PressedLaterNowRatePanel(); });
}
