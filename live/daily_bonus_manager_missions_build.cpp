// Building the mission panel (content/ui/daily_mission.json with a tab and a row layout placed
// seven and six times) and the main panel's mission button (content/ui/mission_button.json).
#include <string>

#include "core/content_files.hpp"
#include "core/language_manager.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/skeleton_graphic.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_fit_text.hpp"
#include "match/ui_manager.hpp"

namespace {

// The tabs' centres are this far apart, the first one this far from the left.
constexpr float kTabStep = 126.f, kTabFirst = 62.f;
// Row r hangs at y = -74 * r under the Rows node, so the first row sits at 0 and the sixth (r = 5)
// at -370.
constexpr float kRowStep = 74.f;

// A missing node, or one without a Button, is passed over in silence. A renamed node in the layout
// therefore leaves its control dead, with nothing in the log.
void OnClick(qv::Node* n, std::function<void()> fn) {
    if (auto* b = n ? n->GetComponent<qv::Button>() : nullptr) b->onClick.AddListener(std::move(fn));
}

}  // namespace

// The animation and the graphic that shows it go on the same holder, and the animation is returned
// so that the score code can switch it later between "idle" and "in-time". A missing holder gives
// null. A failed load is only logged, and the component is still returned.
qv::SkeletonAnimation* DailyBonusManager::AddGiftBox(qv::Node* holder, float scale) {
    if (!holder) return nullptr;
    auto* anim = holder->AddComponent<qv::SkeletonAnimation>();
    anim->drawnByOwner = true;
    if (!anim->Load("giftbox")) qv::Log::Warning("missions: the gift box animation \"giftbox\" is missing");
    anim->SetAnimation(0, "idle", true);
    auto* g = holder->AddComponent<SkeletonGraphic>();
    g->skeleton = anim;
    g->scale = scale;
    g->offset = {0.f, 14.f};
    return anim;
}

// Two layouts are built in turn: the panel, then the main panel's button that opens it. If the
// first fails, the second is not tried, so no button is left that leads to a missing panel. If the
// second fails, the panel stays built but nothing here opens it.
void DailyBonusManager::BuildMissionPanel(UIManager* ui) {
    qv::Node* parent = ui ? ui->node() : nullptr;
    // A null ui gives a null parent and so a null root, which lets one error path cover both a
    // missing UI manager and an unreadable layout.
    qv::Node* root = parent ? qv::UILayout::Load(ContentFiles::Path("ui/daily_mission.json"), parent) : nullptr;
    if (!root) {
        qv::Log::Error("missions: the mission panel (ui/daily_mission.json) could not be built");
        return;
    }
    // The listeners capture this Ref and test get() at each call. A bare this would give them no
    // way to notice that the manager is gone.
    qv::Ref<DailyBonusManager> self(this);
    dailyMissionPanel = qv::UILayout::Find(root, "dailyMissionPanel");
    // Each of the two layouts is read once and instantiated many times below. When one cannot be
    // read, only its own loop is skipped: the rest of the panel is still built, and the members
    // that loop would fill stay unset.
    const std::optional<nlohmann::json> tabDoc = ContentFiles::ReadJson(ContentFiles::Path("ui/daily_mission_tab.json"));
    const std::optional<nlohmann::json> rowDoc = ContentFiles::ReadJson(ContentFiles::Path("ui/daily_mission_row.json"));
    if (!tabDoc || !rowDoc) qv::Log::Error("missions: ui/daily_mission_tab.json or ui/daily_mission_row.json could not be read");
    qv::Node* tabs = qv::UILayout::Find(root, "dailyMissionPanel/Card/Week/Tabs");
    for (int d = 0; d < kMissionDays && tabs && tabDoc; ++d) {
        qv::Node* tab = qv::UILayout::LoadJson(*tabDoc, tabs, "ui/daily_mission_tab.json");
        if (!tab) continue;
        tab->name = "day" + std::to_string(d + 1);
        // Day 1 is centred at 62 and day 7 at 62 + 126 * 6 = 818. A tab that failed to load leaves
        // a gap, because d still advances and the later tabs keep their own day.
        if (auto* r = tab->GetComponent<qv::UIRect>()) r->SetAnchoredPosition({kTabFirst + kTabStep * static_cast<float>(d), 0.f});
        // The word and the day's number, written whenever the panel shows a board.
        if (auto* label = qv::UILayout::Find<qv::Text>(tab, "Label")) label->textKey.clear();
        // ShowBoardOf reaches the tab through the parent of notDay, so in the layout notDay has to
        // stay a direct child of the tab.
        notDay[static_cast<size_t>(d)] = qv::UILayout::Find(tab, "notDay");
        notiGiftMission[static_cast<size_t>(d)] = qv::UILayout::Find(tab, "notiGiftMission");
        // A tab only shows its day's stored states; the judging of today's rows happens in
        // LoadDataMissionCurDay, when the panel is opened. The call also sets curMissionDay, which
        // later claims go by.
        OnClick(tab, [self, d] {
            if (DailyBonusManager* m = self.get()) m->LoadDataMission(d);
        });
    }
    qv::Node* rows = qv::UILayout::Find(root, "dailyMissionPanel/Card/Rows");
    for (int r = 0; r < kMissionRows && rows && rowDoc; ++r) {
        qv::Node* row = qv::UILayout::LoadJson(*rowDoc, rows, "ui/daily_mission_row.json");
        if (!row) continue;
        row->name = "row" + std::to_string(r + 1);
        if (auto* rect = row->GetComponent<qv::UIRect>()) rect->SetAnchoredPosition({0.f, -kRowStep * static_cast<float>(r)});
        const size_t i = static_cast<size_t>(r);
        contentMission[i] = qv::UILayout::Find<qv::Text>(row, "contentMission");
        contentGoldMission[i] = qv::UILayout::Find<qv::Text>(row, "contentGoldMission");
        // Despite its name this is the cover over the claim button, not the button: SetRowLook
        // shows it in every state except done. The click is wired to the "Claim" node below.
        btnGetGiftMission[i] = qv::UILayout::Find(row, "btnGetGiftMission");
        lockMission[i] = qv::UILayout::Find(row, "lockMission");
        unLockMission[i] = qv::UILayout::Find(row, "unLockMission");
        // Only the row is bound here. The day is taken from curMissionDay at the moment of the
        // press, which is how the same six rows serve all seven days.
        OnClick(qv::UILayout::Find(row, "Claim"), [self, r] {
            if (DailyBonusManager* m = self.get()) m->PressedGetGoldMission(r);
        });
    }
    // LoadDataMissionCurDay fills this with (cycle day - 1) / 6, so the bar is empty on day 1 and
    // full on day 7.
    progressDay = qv::UILayout::Find<qv::Image>(root, "dailyMissionPanel/Card/Week/Track/progressDay");
    OnClick(qv::UILayout::Find(root, "dailyMissionPanel/Card/Back"), [self] {
        if (DailyBonusManager* m = self.get()) m->PressedBackBtnDailyMissionPanel();
    });

    // The board's score beside the rows: the box that is the big gift's button, the bar and the
    // seven-day gift icon with its bubble.
    const std::string score = "dailyMissionPanel/Card/Score/";
    // SetRewardButton looks for the Button on this image's own node to make it clickable or not,
    // so both components have to stay on the same node.
    rewardBtn = qv::UILayout::Find<qv::Image>(root, score + "rewardBtn");
    OnClick(qv::UILayout::Find(root, score + "rewardBtn"), [self] {
        if (DailyBonusManager* m = self.get()) m->PressedRewardButton();
    });
    giftBoxAnimMissionPanel = AddGiftBox(qv::UILayout::Find(root, score + "rewardBtn/giftBoxAnimMissionPanel"), 0.95f);
    progressReward = qv::UILayout::Find<qv::Image>(root, score + "Bar/progressReward");
    progressRewardTxt = qv::UILayout::Find<qv::Text>(root, score + "progressRewardTxt");
    infoGiftCompleteMission = qv::UILayout::Find(root, score + "infoGiftCompleteMission");
    // Down and up are used in place of a click because the bubble is shown only while the icon is
    // held.
    if (auto* icon = qv::UILayout::Find<qv::Button>(root, score + "gift7Day")) {
        icon->onDown.AddListener([self] {
            if (DailyBonusManager* m = self.get()) m->OnPointerDownGiftMission7Day();
        });
        icon->onUp.AddListener([self] {
            if (DailyBonusManager* m = self.get()) m->OnPointerUpGiftMission7Day();
        });
    }
    // These three are given the whole root, so they come after the tabs and rows have been added
    // to it.
    UIEffect::AttachAll(root);
    FitText::AttachTo(root);
    LanguageManager::Localise(root);

    // The main panel's button and its badge.
    qv::Node* menu = ui->mainPanel.get();
    // ui cannot be null by now, since a null one gives no root and has already returned above.
    qv::Node* btn = menu ? qv::UILayout::Load(ContentFiles::Path("ui/mission_button.json"), menu) : nullptr;
    if (!btn) {
        qv::Log::Error("missions: the main panel's mission button (ui/mission_button.json) could not be built");
        return;
    }
    // The badge is not set here. UpdateMissionIconOnHome shows or hides it from the stored board.
    haveGiftMission = qv::UILayout::Find(btn, "haveGiftMission");
    OnClick(btn, [self] {
        if (DailyBonusManager* m = self.get()) m->PressedBtnMissionMainPanel();
    });
    UIEffect::AttachAll(btn);
    FitText::AttachTo(btn);
    LanguageManager::Localise(btn);
}
