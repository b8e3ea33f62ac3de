/*
 * Plays both sides of a two-player match by injecting touches, one step per call of BeforeFrame,
 * which the game loop calls before it begins the input frame. Until started_ is set, a call clears
 * panels over the menu or moves the tap on the two-player button along. In a running match
 * PlaySide waits until a fighter is ready and puts its finger down; Continue then drags, holds and
 * lifts it over later frames. Each side keeps its own drag in sides_. Once the match is over,
 * fingers still down are lifted and ended_ tells the caller to stop.
 */
#include "app/autoplay_two_player.hpp"

#include "app/autoplay_aim.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/run_report.hpp"
#include "app/run_stats.hpp"
#include "engine/core/scene.hpp"
#include "combat/arrow.hpp"
#include "combat/ballistic_solution.hpp"
#include "combat/bow_script.hpp"
#include "combat/player_controller.hpp"
#include "core/game_controller.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"

namespace {
float Now() { return qv::Time::time; }

// Keeps a point 2 pixels inside the screen, so a pull that would end beyond the edge is shortened.
qv::Vec2 OnScreen(qv::Vec2 p) {
    return {qv::Mathf::Clamp(p.x, 2.f, static_cast<float>(qv::Screen::width) - 2.f),
            qv::Mathf::Clamp(p.y, 2.f, static_cast<float>(qv::Screen::height) - 2.f)};
}

qv::Vec2 TorsoOf(const StickMan& s) {
    qv::Rigidbody2D* rb = s.bodyPart[static_cast<int>(BodyPart_StickMan::Torso)].get();
    return rb ? rb->node()->GetPosition().xy() : s.node()->GetPosition().xy();
}

}  // namespace

void AutoplayTwoPlayer::PressTwoPlayerButton() {
    UIManager* ui = UIManager::instance;
    qv::Node* button = ui && ui->mainPanel ? ui->mainPanel->Find("Modes/mode2Player") : nullptr;
    if (tapFrames_ >= 0) {
        // tapFrames_ is -1 while no tap is under way and 0 at touch-down, so the fourth call after
        // that lifts the finger.
        if (++tapFrames_ >= 4) {
            qv::Input::InjectTouchUp(kFirstFingerId, tapPoint_);
            tapFrames_ = -1;
            started_ = true;
        }
        return;
    }
    if (!button || !button->activeInHierarchy()) return;
    auto* rect = button->GetComponent<qv::UIRect>();
    if (!rect) return;
    // A moment to read the menu before pressing.
    if (buttonSeenAt_ < 0.f) buttonSeenAt_ = Now() + qv::Random::Range(0.4f, 0.9f);
    // buttonSeenAt_ holds the time the press is due: first seen at 10.0 with a draw of 0.6, the
    // button is pressed from 10.6 on.
    if (Now() < buttonSeenAt_) return;
    tapPoint_ = rect->screenCenter();
    qv::Input::InjectTouchDown(kFirstFingerId, tapPoint_);
    tapFrames_ = 0;
}

void AutoplayTwoPlayer::BeforeFrame() {
    GameController* gc = GameController::instance;
    Manager* m = Manager::instance;
    if (!gc || !m) return;
    if (!started_ || (tapFrames_ >= 0)) {
        if (tapFrames_ < 0 && HandleDayStepPanels()) return;
        // A tap under way goes on even if the game has left StartGame, so its touch-up is still
        // sent.
        if (gc->stateGame == StateGame::StartGame || tapFrames_ >= 0) PressTwoPlayerButton();
        return;
    }
    if (gc->modePlay != Mode::PvP) return;
    if (gc->stateGame == StateGame::EndGame) {
        if (!overLogged_) {
            overLogged_ = true;
            qv::Log::Info("autoplay: two-player match over, " + std::to_string(gc->score1) + " : " + std::to_string(gc->score2));
            char line[160];
            std::snprintf(line, sizeof line, "autoplay: match ended: %d live nodes, %.1f MB resident",
                          gc->node()->scene() ? gc->node()->scene()->liveNodeCount() : 0, RunStats::ResidentMegabytes());
            qv::Log::Info(line);
        }
        // Worked out anew on each end frame: the run counts as ended only once HandleDailyBonus
        // returns false.
        ended_ = !HandleDailyBonus();
        for (int i = 0; i < 2; ++i)
            if (sides_[static_cast<size_t>(i)].down) {
                // A drag cut off by the end of the match would otherwise leave its touch down;
                // clearing the flag sends the lift once.
                qv::Input::InjectTouchUp(kFirstFingerId + i, sides_[static_cast<size_t>(i)].at);
                sides_[static_cast<size_t>(i)].down = false;
            }
        return;
    }
    if (gc->stateGame != StateGame::RunningGame) return;
    PlayerController* p1 = m->player1.get();
    PlayerController* p2 = m->player2.get();
    PlaySide(0, p1, p2);
    PlaySide(1, p2, p1);
}

void AutoplayTwoPlayer::PlaySide(int index, PlayerController* me, PlayerController* other) {
    Side& s = sides_[static_cast<size_t>(index)];
    if (s.down) {
        Continue(index, me, other);
        return;
    }
    BowScript* bow = me ? me->bow.get() : nullptr;
    const bool ready = me && !me->isDie && other && !other->isDie && bow && me->canFire && !me->isClick &&
                       !me->isFreeze && bow->isInitial && bow->currentArrow;
    if (!ready) {
        // A delay already drawn is dropped, so a fighter that becomes ready again waits a full new
        // one.
        s.nextShotAt = -1.f;
        return;
    }
    if (s.nextShotAt < 0.f) {
        s.nextShotAt = Now() + qv::Random::Range(0.25f, 0.7f);
        return;
    }
    // The newest touch is the one a fighter takes: never two touch-downs on one frame.
    if (Now() < s.nextShotAt || qv::Time::frameCount - lastTouchDownFrame_ < 3) return;
    const float w = static_cast<float>(qv::Screen::width), h = static_cast<float>(qv::Screen::height);
    // The half comes from the fighter's world position, not from index: on a 1280-pixel width the
    // finger starts near x = 384 or 896.
    const bool leftHalf = me->node()->GetPosition().x < 0.f;
    qv::Vec2 start = OnScreen({(leftHalf ? 0.3f : 0.7f) * w + qv::Random::Range(-20.f, 20.f), 0.45f * h + qv::Random::Range(-30.f, 30.f)});
    if (qv::UIEventSystem::IsPointerOverUI(start)) start.y -= 120.f;
    s = Side{};
    s.down = true;
    s.start = s.at = start;
    s.moveFrames = qv::Random::Range(9, 16);
    s.holdFrames = qv::Random::Range(3, 7);
    // Each side's hand errs by its own amount, less with every shot.
    s.shots = sides_[static_cast<size_t>(index)].shots + 1;
    s.errorY = qv::Random::Range(-1.6f, 1.6f) * std::max(0.35f, std::pow(0.93f, static_cast<float>(s.shots)));
    qv::Input::InjectTouchDown(kFirstFingerId + index, start);
    // Shared by both sides: after a touch-down on frame 100 neither presses again before frame
    // 103.
    lastTouchDownFrame_ = qv::Time::frameCount;
}

void AutoplayTwoPlayer::Continue(int index, PlayerController* me, PlayerController* other) {
    Side& s = sides_[static_cast<size_t>(index)];
    const int finger = kFirstFingerId + index;
    BowScript* bow = me ? me->bow.get() : nullptr;
    qv::Camera* cam = qv::Camera::main;
    ++s.frame;
    if (!me || me->isDie || !other || other->isDie || !bow || !cam) {
        // Lifted where it went down: too short a pull to fire.
        qv::Input::InjectTouchUp(finger, s.start);
        s.down = false;
        return;
    }
    const qv::Vec2 launch = bow->currentArrow ? bow->currentArrow->GetPosition().xy() : bow->node()->GetPosition().xy();
    // Solved afresh on each frame, so the pull follows a moving target and launch point, while
    // errorY stays fixed for the whole drag.
    const qv::Vec3 d = AutoplayDragFor(*bow, launch, TorsoOf(*other) + qv::Vec2{0.f, s.errorY});
    const qv::Vec3 startWorld = bow->drawingBow ? bow->startPos : cam->ScreenToWorldPoint({s.start.x, s.start.y, 0.f});
    const qv::Vec2 end = OnScreen(cam->WorldToScreenPoint(startWorld + d).xy());
    if (s.frame <= s.moveFrames) {
        const float t = static_cast<float>(s.frame) / static_cast<float>(s.moveFrames);
        // Eases in and out: with moveFrames at 12, frame 3 gives t = 0.25 and about 0.16 of the
        // way, frame 6 half and frame 12 all of it.
        s.at = s.start + (end - s.start) * (t * t * (3.f - 2.f * t));
        qv::Input::InjectTouchMove(finger, s.at);
    } else if (s.frame <= s.moveFrames + s.holdFrames) {
        s.at = end;
        qv::Input::InjectTouchMove(finger, s.at);
    } else {
        qv::Input::InjectTouchUp(finger, end);
        s.down = false;
        s.nextShotAt = -1.f;
    }
}

void AutoplayTwoPlayer::Fill(RunReport& report) const {
    const GameController* gc = GameController::instance;
    if (!gc) return;
    report.twoPlayer = true;
    report.score1 = gc->score1;
    report.score2 = gc->score2;
    report.headshots1 = gc->headShot1;
    report.headshots2 = gc->headShot2;
    // Compares the scores as they stand, so a run stopped before the end panel still gets a
    // result, and equal scores give a draw.
    report.result = gc->score1 > gc->score2 ? "player1" : gc->score2 > gc->score1 ? "player2" : "draw";
    FillDaily(report);
}
