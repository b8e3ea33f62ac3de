// The mission panel: today's board evaluated and shown, other days' boards, claims, the day
// tabs' dots, the main panel's badge and the seven-day gift's bubble.
#include <algorithm>
#include <string>
#include <vector>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/bow_ui.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"

namespace {

int CurrentLanguage() { return LanguageManager::instance ? LanguageManager::instance->CurrentLanguage() : 0; }

std::string TextOf(const char* key, const char* fallback) {
    std::string s = LanguageManager::instance ? LanguageManager::instance->GetText(key) : std::string();
    return s.empty() ? fallback : s;
}

// The weekly pools hold only these kinds; a row of another kind on a weekly board is shown but
// never judged.
bool JudgedOnWeeklyBoard(DailyMission kind) {
    switch (kind) {
        case DailyMission::UnlockBow:
        case DailyMission::WinAbsoluteNTime:
        case DailyMission::UseNShield:
        case DailyMission::UseNHeal:
        case DailyMission::CompleteAllMission:
        case DailyMission::PassNLevel:
        case DailyMission::WatchAdsNTimes: return true;
        default: return false;
    }
}

bool Judged(DailyMission kind, bool firstWeek) { return firstWeek || JudgedOnWeeklyBoard(kind); }

// " (value/target)" in red while the row is not done, in green once it is.
std::string Progress(bool done, int value, int target) {
    return std::string(done ? " <color=green>(" : " <color=red>(") + std::to_string(value) + "/" + std::to_string(target) + ")</color>";
}

// Rows 0 ... 4 of a day's states that are done or claimed.
int RowsDone(const std::vector<int>& states) {
    return static_cast<int>(std::count_if(states.begin(), states.begin() + kCompleteAllRow, [](int s) { return s > kMissionNotDone; }));
}

std::string BowName(int id) {
    if (const UIManager* ui = UIManager::instance)
        if (const BowUI* cell = ui->BowCellOf(id)) return cell->nameBow;
    if (const GameController* gc = GameController::instance)
        if (id >= 0 && id < static_cast<int>(gc->bows.size())) return gc->bows[static_cast<size_t>(id)].nameBow;
    return "#" + std::to_string(id);
}

// " <bow name> bow" for the day's bow of a weekly board.
std::string DayBowSuffix(int day) {
    const std::vector<int> bows = MissionStore::ReadDayBows();
    return " " + BowName(bows[static_cast<size_t>(std::clamp(day, 0, kMissionDays - 1))]) + " " + TextOf("missionBowWord", "bow");
}

int TodayOfBoard() { return std::clamp(MissionStore::TodayIndex(MissionStore::ReadDayMission()), 0, kMissionDays - 1); }

void SetText(const qv::Ref<qv::Text>& t, const std::string& s) {
    if (qv::Text* text = t.get()) text->text = s;
}

// The row's description with where it stands, as today's board shows it: the progress in red
// while not done and in green once done.
std::string DescriptionWithProgress(const DailyBonusManager& dm, const MissionConvertlanguage& m, int day, int state,
                                    const std::vector<int>& states, bool firstWeek, bool countBowLevels) {
    const bool done = state > kMissionNotDone;
    std::string s = m.Description(CurrentLanguage());
    switch (m.dailyMission) {
        case DailyMission::UnlockBow:
            if (!firstWeek) s += DayBowSuffix(day);
            [[fallthrough]];
        case DailyMission::UnlockOutfit:
            return s + Progress(done, done ? 1 : 0, 1);
        case DailyMission::CompleteAllMission:
            if (!firstWeek) s += " " + std::to_string(day + 1);
            return s + Progress(done, done ? kCompleteAllRow : RowsDone(states), kCompleteAllRow);
        case DailyMission::None:
            return s;  // always done: nothing to count
        default: {
            // A count past its target reads as the target reached.
            const int target = dm.TargetMission(m, day);
            const int value = done ? target : std::clamp(dm.CurrentValueMission(m, day, countBowLevels), 0, std::max(0, target));
            return s + Progress(done, value, target);
        }
    }
}

// The row's looks for its state: not done (cover, not-done look), done (the claim button
// free, done look), claimed (cover, done look).
void SetRowLook(DailyBonusManager& dm, int row, int state) {
    if (row < 0 || row >= kMissionRows) return;
    const size_t r = static_cast<size_t>(row);
    UIManager::SetShown(dm.btnGetGiftMission[r], state != kMissionDone);
    UIManager::SetShown(dm.lockMission[r], state == kMissionNotDone);
    UIManager::SetShown(dm.unLockMission[r], state != kMissionNotDone);
    // The cover's own word: claimed rows say so, rows not done show the claim greyed.
    if (qv::Node* cover = dm.btnGetGiftMission[r].get())
        if (qv::Node* label = cover->Find("Label"))
            if (auto* t = label->GetComponent<qv::Text>())
                t->text = state == kMissionClaimed ? TextOf("missionClaimed", "Done") : TextOf("claim", "Claim");
}

// The tab of the day on show marked, and the title of the board (first week or weekly).
void ShowBoardOf(DailyBonusManager& dm, int day, bool firstWeek) {
    for (int d = 0; d < kMissionDays; ++d)
        if (qv::Node* mark = dm.notDay[static_cast<size_t>(d)].get())
            if (qv::Node* tab = mark->parent())
            {
                if (qv::Node* sel = tab->Find("Selected")) sel->SetActive(d == day);
                if (qv::Node* label = tab->Find("Label"))
                    if (auto* t = label->GetComponent<qv::Text>()) t->text = TextOf("missionDay", "Day") + " " + std::to_string(d + 1);
            }
    if (qv::Node* panel = dm.dailyMissionPanel.get())
        if (qv::Node* title = panel->Find("Card/Ribbon/Title"))
            if (auto* t = title->GetComponent<qv::Text>()) t->text = TextOf(firstWeek ? "dailyMissions" : "weeklyMissions", "Missions");
}

// A row of the board waits to be claimed, or one of today's would be done at the next opening.
bool HasMissionToClaim(const DailyBonusManager& dm) {
    if (!dm.hasMissionContent) return false;
    const int today = TodayOfBoard();
    for (int d = 0; d < kMissionDays; ++d) {
        const std::vector<int> states = MissionStore::ReadStates(d);
        if (std::find(states.begin(), states.end(), kMissionDone) != states.end()) return true;
    }
    // Today's rows that would become done at the next opening.
    const bool firstWeek = MissionStore::IsFirstWeek(MissionStore::ReadDayMission());
    const std::vector<int> states = MissionStore::ReadStates(today);
    for (int r = 0; r < kMissionRows; ++r) {
        const MissionConvertlanguage* m = dm.MissionRecordOf(today, r);
        if (!m || states[static_cast<size_t>(r)] != kMissionNotDone || !Judged(m->dailyMission, firstWeek)) continue;
        const bool met = m->dailyMission == DailyMission::CompleteAllMission ? RowsDone(states) >= kCompleteAllRow
                                                                             : dm.IsMissionConditionMet(*m, today);
        if (met) return true;
    }
    return false;
}

}  // namespace

void DailyBonusManager::PressedBtnMissionMainPanel() {
    if (!hasMissionContent) {
        qv::Log::Warning("missions: no mission content was accepted; the mission panel stays closed");
        return;
    }
    UIManager::SetShown(dailyMissionPanel, true);
    UIManager::SetShown(infoGiftCompleteMission, false);
    LoadScoreReward();
    LoadDataMissionCurDay(TodayOfBoard());
}

void DailyBonusManager::LoadDataMissionCurDay(int day) {
    if (!hasMissionContent) return;
    day = std::clamp(day, 0, kMissionDays - 1);
    curMissionDay = day;
    const int dayMission = MissionStore::ReadDayMission();
    const bool firstWeek = MissionStore::IsFirstWeek(dayMission);
    std::vector<int> states = MissionStore::ReadStates(day);
    bool changed = false;
    for (int r = 0; r < kMissionRows; ++r) {
        const MissionConvertlanguage* m = MissionRecordOf(day, r);
        if (!m) continue;
        int& state = states[static_cast<size_t>(r)];
        SetText(contentGoldMission[static_cast<size_t>(r)], std::to_string(m->gold));
        if (!Judged(m->dailyMission, firstWeek)) {
            SetText(contentMission[static_cast<size_t>(r)], m->Description(CurrentLanguage()));
            SetRowLook(*this, r, state);
            continue;
        }
        // Only a row not yet done becomes done: a claimed complete-all row stays claimed (it
        // used to go back to done at every opening and pay again).
        if (state == kMissionNotDone) {
            const bool met = m->dailyMission == DailyMission::CompleteAllMission ? RowsDone(states) >= kCompleteAllRow
                                                                                 : IsMissionConditionMet(*m, day);
            if (met) {
                state = kMissionDone;
                changed = true;
            }
        }
        SetText(contentMission[static_cast<size_t>(r)], DescriptionWithProgress(*this, *m, day, state, states, firstWeek, true));
        SetRowLook(*this, r, state);
    }
    if (changed) MissionStore::WriteStates(day, states);
    if (qv::Image* fill = progressDay.get()) fill->fillAmount = static_cast<float>(MissionStore::CycleDay(dayMission) - 1) / 6.f;
    for (int d = 0; d < kMissionDays; ++d) SetNotiImageGiftMission(d);
    ShowBoardOf(*this, day, firstWeek);
}

void DailyBonusManager::LoadDataMission(int day) {
    if (!hasMissionContent) return;
    day = std::clamp(day, 0, kMissionDays - 1);
    curMissionDay = day;
    const bool firstWeek = MissionStore::IsFirstWeek(MissionStore::ReadDayMission());
    const bool today = day == TodayOfBoard();
    const std::vector<int> states = MissionStore::ReadStates(day);
    for (int r = 0; r < kMissionRows; ++r) {
        const MissionConvertlanguage* m = MissionRecordOf(day, r);
        if (!m) continue;
        const int state = states[static_cast<size_t>(r)];
        SetText(contentGoldMission[static_cast<size_t>(r)], std::to_string(m->gold));
        std::string text;
        if (today && Judged(m->dailyMission, firstWeek)) {
            // Today's counts, as the last evaluation left them (bow pieces without upgrade levels).
            text = DescriptionWithProgress(*this, *m, day, state, states, firstWeek, false);
        } else {
            text = m->Description(CurrentLanguage());
            if (!firstWeek && r == kBowSlot) text += DayBowSuffix(day);
            if (!firstWeek && r == kCompleteAllRow) text += " " + std::to_string(day + 1);
        }
        SetText(contentMission[static_cast<size_t>(r)], text);
        SetRowLook(*this, r, state);
    }
    ShowBoardOf(*this, day, firstWeek);
}

void DailyBonusManager::PressedGetGoldMission(int mission) {
    if (mission < 0 || mission >= kMissionRows) {
        qv::Log::Warning("missions: claim of row " + std::to_string(mission) + ", which no board has; nothing paid");
        return;
    }
    const int day = std::clamp(curMissionDay, 0, kMissionDays - 1);
    std::vector<int> states = MissionStore::ReadStates(day);
    const int state = states[static_cast<size_t>(mission)];
    const MissionConvertlanguage* m = MissionRecordOf(day, mission);
    // The cover keeps a row that is not done, or already claimed, from being pressed; a second
    // tap in the same frame gets here all the same and finds the row claimed.
    if (state != kMissionDone || !m) {
        qv::Log::Info("missions: row " + std::to_string(mission + 1) + " of day " + std::to_string(day + 1) +
                      " is not waiting to be claimed (state " + std::to_string(state) + "); nothing paid");
        SetRowLook(*this, mission, state);
        return;
    }
    UIManager* ui = UIManager::instance;
    const int old = curScoreReward;
    {
        // The row claimed and its coins, together: the board's score is the claimed rows' scores.
        qv::PrefsTransaction tx;
        states[static_cast<size_t>(mission)] = kMissionClaimed;
        MissionStore::WriteStates(day, states);
        UIManager::ApplyGoldChange(m->gold);
    }
    ++missionsClaimed;
    SetRowLook(*this, mission, kMissionClaimed);
    curScoreReward = old + m->score;
    if (scoreRewardRoutine) StopCoroutine(scoreRewardRoutine);
    scoreRewardRoutine = StartCoroutine(SetAnimProgressReward(curScoreReward, old));
    SetNotiImageGiftMission(day);
    if (ui) {
        ui->ShowPaidRewardPanel(m->gold);
        ui->UpdateListOutfitUnlockeds();
        ui->OnHome();
    }
}

void DailyBonusManager::PressedBackBtnDailyMissionPanel() {
    UIManager::SetShown(infoGiftCompleteMission, false);
    UIManager::SetShown(dailyMissionPanel, false);
}

void DailyBonusManager::OnPointerDownGiftMission7Day() { UIManager::SetShown(infoGiftCompleteMission, true); }
void DailyBonusManager::OnPointerUpGiftMission7Day() { UIManager::SetShown(infoGiftCompleteMission, false); }

void DailyBonusManager::SetNotiImageGiftMission(int day) {
    if (day < 0 || day >= kMissionDays) return;
    const std::vector<int> states = MissionStore::ReadStates(day);
    UIManager::SetShown(notiGiftMission[static_cast<size_t>(day)],
                        std::find(states.begin(), states.end(), kMissionDone) != states.end());
}

void DailyBonusManager::UpdateMissionIconOnHome() {
    // Before the first day step there is no board yet (the menu's start-up comes first; the day
    // step refreshes the badge).
    const bool board = qv::PlayerPrefs::GetInt(GamePlayVariable::isFirstMission, 0) != 0;
    UIManager::SetShown(haveGiftMission, board && HasMissionToClaim(*this));
}
