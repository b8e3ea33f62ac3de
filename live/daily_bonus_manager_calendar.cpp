// The five-day calendar: checked at the end of a run's first match; on a new calendar day it
// shows the five slots with today's gift, and OK pays it (coins on days 1 to 4, a piece of a
// bow on day 5). The gift and the markers that record it ("Day", "LastOpenDay",
// "IsFirstGetGift") are stored together when OK is pressed, so a kill before that leaves the
// gift to be offered again and a kill after it leaves it paid.
#include <algorithm>
#include <string>

#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "frontend/bow_ui.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"

using G = GamePlayVariable;

namespace {

// "Day", read as 0 ... 5 (a damaged value with one log line).
int StoredDay() {
    const int day = qv::PlayerPrefs::GetInt(G::day, 0);
    const int clamped = std::clamp(day, 0, DailyBonusManager::kCalendarDays);
    if (clamped != day)
        qv::Log::Warning("daily bonus: stored \"Day\" = " + std::to_string(day) + " is outside 0 ... 5; read as " +
                         std::to_string(clamped));
    return clamped;
}

}  // namespace

void DailyBonusManager::OnStart() {
    if (isCheckingDaily) return;
    isCheckingDaily = true;
    StartCoroutine(OnStartDaily());
}

qv::Routine DailyBonusManager::OnStartDaily() {
    co_await qv::WaitForSeconds(0.5f);
    isCheckingDaily = false;
    if (StoredDay() <= kCalendarDays - 1) {
        UpdateDateData();
        if (qv::Button* b = okBtn.get()) UIManager::SetShown(b->node(), false);
    } else {
        // The calendar is retired, but the first match's hand-over still has to run.
        HandOver();
    }
}

void DailyBonusManager::UpdateDateData() {
    const LocalDate today = LocalDate::Today();
    if (qv::PlayerPrefs::GetInt(G::isFirstGetGift, 0) == 0) {
        lastOpenedDays = 1;
    } else {
        const std::string stored = qv::PlayerPrefs::GetString(G::lastOpenDay, today.ToText());
        const std::optional<LocalDate> last = LocalDate::FromText(stored);
        if (!last) {
            // Read as today; storing today lets the next calendar day count again.
            qv::Log::Warning("daily bonus: stored \"LastOpenDay\" = \"" + stored + "\" is not a date; today is stored");
            LocalDate::WritePref(G::lastOpenDay, today);
            lastOpenedDays = 0;
        } else {
            lastOpenedDays = LocalDate::DaysBetween(*last, today);
        }
        if (lastOpenedDays <= 0) {
            HandOver();
            return;
        }
    }
    UIManager* ui = UIManager::instance;
    if (!ui || !dailyBonusPanel) {
        // Nothing to press OK on: the gift waits for a run that has the panel.
        qv::Log::Warning("daily bonus: no calendar panel; today's gift is left for later");
        HandOver();
        return;
    }

    // Day 5's bow, previewed in its place on the panel.
    if (qv::Node* holder = bowDailyBonus.get())
        if (!holder->children().empty()) {
            qv::Node* old = holder->children().front().get();
            if (old->scene()) old->scene()->Destroy(old);
        }
    rdBowDailyBonus = qv::Random::Range(1, 6);
    UIManager::SetShown(coinDailyBonus, false);
    UIManager::SetShown(bowDailyBonus, true);
    if (qv::Node* holder = bowDailyBonus.get())
        if (rdBowDailyBonus < static_cast<int>(ui->bowUI.size()))
            if (BowUI* cell = ui->bowUI[static_cast<size_t>(rdBowDailyBonus)].get())
                if (qv::Templates::Has(cell->character.name)) qv::Instantiate(cell->character, holder);
    UIManager::SetShown(dailyBonusPanel, true);

    // One step however many days passed; stored with the gift at OK.
    dayOffered = StoredDay() + 1;
    SetGiftSlots(dayOffered);
    StartCoroutine(EndDailyBonus());
}

void DailyBonusManager::SetGiftSlots(int day) {
    for (int i = 0; i < kCalendarDays; ++i) {
        const size_t s = static_cast<size_t>(i);
        const bool taken = i < day;
        if (qv::Image* img = gift[s].get()) img->color = i == day - 1 ? selectedColor : defaultColor;
        UIManager::SetShown(check[s], taken);
    }
}

qv::Routine DailyBonusManager::EndDailyBonus() {
    co_await qv::WaitForSeconds(0.5f);
    if (qv::Button* b = okBtn.get()) UIManager::SetShown(b->node(), true);
}

int DailyBonusManager::GoldOfDay(int day) const {
    if (day < 1 || day > static_cast<int>(goldBonus.size())) return 0;
    return 2 * goldBonus[static_cast<size_t>(day - 1)];
}

void DailyBonusManager::GetGiftDaily() {
    // Pays once per offer: a second tap (or a tap on a panel not offering) finds nothing.
    const int day = dayOffered;
    if (day < 1 || day > kCalendarDays || !UIManager::IsShown(dailyBonusPanel)) return;
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    const LocalDate today = LocalDate::Today();
    auto storeMarkers = [&] {
        qv::PlayerPrefs::SetInt(G::day, day);
        LocalDate::WritePref(G::lastOpenDay, today);
        qv::PlayerPrefs::SetInt(G::isFirstGetGift, 1);
    };

    if (day >= kCalendarDays) {
        BowUI* cell = rdBowDailyBonus >= 0 && rdBowDailyBonus < static_cast<int>(ui->bowUI.size())
                          ? ui->bowUI[static_cast<size_t>(rdBowDailyBonus)].get()
                          : nullptr;
        if (!cell) {
            qv::Log::Warning("daily bonus: no bow store cell " + std::to_string(rdBowDailyBonus) +
                             " for day 5's gift; it is left for later");
            return;
        }
        dayOffered = 0;
        {
            // The piece and the day that paid it, together (the store's own scope joins this one).
            qv::PrefsTransaction tx;
            storeMarkers();
            ui->GetBowUnlockBowStorePanel(*cell);
        }
        qv::Log::Info("daily bonus: day 5, a piece of bow " + std::to_string(cell->ID));
    } else {
        const int amount = GoldOfDay(day);
        dayOffered = 0;
        {
            qv::PrefsTransaction tx;
            storeMarkers();
            UIManager::ApplyGoldChange(amount);
        }
        // The panel shows coins already stored: it only counts the balance up.
        ui->ShowPaidRewardPanel(amount);
        qv::Log::Info("daily bonus: day " + std::to_string(day) + ", " + std::to_string(amount) + " coins");
    }
    ++dailyGifts;
    UIManager::SetShown(dailyBonusPanel, false);
    StartCoroutine(CompleteDailyBonus());
}

qv::Routine DailyBonusManager::CompleteDailyBonus() {
    co_await qv::WaitForSeconds(2.25f);
    HandOver();
}
