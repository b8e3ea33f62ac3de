// Putting the daily features into the game scene: the manager, its authored values
// (content/daily_bonus.json), the mission files, the calendar panel and the mission panels.
#include <string>

#include "core/content_files.hpp"
#include "core/language_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_fit_text.hpp"
#include "match/ui_manager.hpp"

// Creates the manager on its own node and fills it in a fixed order: authored coins and mission
// content first, panels after. The order matters because binding the calendar writes each day's
// coin amount into its slot once, from the values held at that moment. A null interface skips the
// panels but still returns the manager. A failed load is not fatal: built-in coins stay,
// hasMissionContent stays false, or the panel references stay empty, and the daily check and the
// day step test for these later.
DailyBonusManager* DailyBonusManager::Build(qv::Scene& scene, UIManager* ui) {
    qv::Node* n = scene.CreateNode("DailyBonusManager");
    auto* dm = n->AddComponent<DailyBonusManager>();
    dm->LoadAuthored();
    dm->LoadMissionContent();
    if (ui) {
        dm->BuildCalendarPanel(ui);
        dm->BuildMissionPanel(ui);
        dm->BuildScoreReward(ui);
    }
    return dm;
}

void DailyBonusManager::LoadAuthored() {
    const std::optional<nlohmann::json> doc = ContentFiles::ReadJson(ContentFiles::Path("daily_bonus.json"));
    if (!doc || !doc->is_object()) {
        qv::Log::Warning("daily bonus: content/daily_bonus.json unreadable; the built-in coins and colours are used");
        return;
    }
    const std::string where = "daily_bonus.json";
    if (auto it = doc->find("goldBonus"); it != doc->end() && it->is_array()) {
        const std::vector<int> coins = JsonFields::WholeNumbers(*it, where + ": goldBonus", 1, 100000);
        if (coins.size() != goldBonus.size())
            qv::Log::Warning(where + ": goldBonus needs 4 amounts (days 1 to 4); the missing ones keep the built-in amount");
        // Stops at the shorter list, so amounts 30, 60, 90 leave day 4 on its built-in 100, and a
        // fifth amount is ignored.
        for (size_t i = 0; i < goldBonus.size() && i < coins.size(); ++i) goldBonus[i] = coins[i];
    }
    JsonFields f(*doc, where);
    defaultColor = f.Colour("defaultColor", defaultColor);
    selectedColor = f.Colour("selectedColor", selectedColor);
}

void DailyBonusManager::LoadMissionContent() {
    std::optional<MissionContent> content = MissionContent::LoadFromContent();
    // Set before the early return, so a refused load is recorded too; SetNewMission reads this
    // flag before it draws from the pools.
    hasMissionContent = content.has_value();
    if (!content) return;
    missionListAsset = std::move(content->missionListAsset);
    weekMissionListAsset = std::move(content->weekMissionListAsset);
}

void DailyBonusManager::BuildCalendarPanel(UIManager* ui) {
    qv::Node* parent = ui ? ui->node() : nullptr;
    qv::Node* root = parent ? qv::UILayout::Load(ContentFiles::Path("ui/daily_bonus.json"), parent) : nullptr;
    // Also reached with a null interface. dailyBonusPanel then stays empty, and UpdateDateData
    // hands over without offering a gift or storing its markers.
    if (!root) {
        qv::Log::Error("daily bonus: the calendar (ui/daily_bonus.json) could not be built");
        return;
    }
    BindCalendarPanel(root);
    UIEffect::AttachAll(root);
    FitText::AttachTo(root);
    LanguageManager::Localise(root);
}

void DailyBonusManager::BindCalendarPanel(qv::Node* root) {
    if (!root) return;
    dailyBonusPanel = qv::UILayout::Find(root, "dailyBonusPanel");
    for (int i = 0; i < kCalendarDays; ++i) {
        // Slot names count from 1 and the arrays from 0: gift[0] is Slot1, day 1.
        const std::string slot = "dailyBonusPanel/Card/Slots/Slot" + std::to_string(i + 1);
        gift[static_cast<size_t>(i)] = qv::UILayout::Find<qv::Image>(root, slot);
        check[static_cast<size_t>(i)] = qv::UILayout::Find(root, slot + "/check");
        // Only days 1 to 4 have coins, so day 5's slot gets no amount. With the built-in base of
        // 25, day 1 reads "+50".
        if (i < static_cast<int>(goldBonus.size()))
            if (auto* t = qv::UILayout::Find<qv::Text>(root, slot + "/Amount")) t->text = "+" + std::to_string(GoldOfDay(i + 1));
    }
    const std::string last = "dailyBonusPanel/Card/Slots/Slot" + std::to_string(kCalendarDays);
    bowDailyBonus = qv::UILayout::Find(root, last + "/bowDailyBonus");
    coinDailyBonus = qv::UILayout::Find(root, last + "/coinDailyBonus");
    if (qv::Node* b = qv::UILayout::Find(root, "dailyBonusPanel/Card/okBtn")) {
        okBtn = b->GetComponent<qv::Button>();
        // The listener keeps a Ref and tests it on each click, so a click that finds no manager
        // does nothing.
        qv::Ref<DailyBonusManager> self(this);
        if (qv::Button* btn = okBtn.get())
            btn->onClick.AddListener([self] {
                if (DailyBonusManager* m = self.get()) m->GetGiftDaily();
            });
        // Hidden until EndDailyBonus shows it, half a second after a gift is offered.
        UIManager::SetShown(b, false);
    }
}
