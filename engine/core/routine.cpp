/*
 * Records why a coroutine has paused, so that the scene can later decide when to resume it. Each
 * awaiter stamps the current frame and fixed step into the promise's WaitState, then sets the kind
 * and any deadline or predicate. Awaiting another routine links the two promises instead, and the
 * scene follows that link down to the innermost one.
 */
#include "engine/core/routine.hpp"

#include <exception>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace qv {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the game goes on.
    try {
        // Rethrown only to sort it by type; once logged, the coroutine reaches its final suspend
        // and counts as done.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

// Suspends the parent without resuming the child; control returns to Scene::Advance, which sees
// the Child wait and runs the child itself.
void Routine::await_suspend(Handle awaiting) noexcept {
    awaiting.promise().child = h_;
    h_.promise().parent = awaiting;
    routine_detail::MarkSuspended(awaiting.promise().wait);
    awaiting.promise().wait.kind = WaitKind::Child;
}

namespace routine_detail {
// Must run before an awaiter stores its own predicate, because it clears pred.
void MarkSuspended(WaitState& w) {
    w.frame = Time::frameCount;
    w.fixedStep = Time::fixedStepCount;
    w.pred = nullptr;
}
}  // namespace routine_detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    routine_detail::MarkSuspended(w);
    w.kind = WaitKind::Seconds;
    // Counted on game time (the fixed clock inside a fixed step).
    w.until = Time::timeAsDouble + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    routine_detail::MarkSuspended(w);
    w.kind = WaitKind::Realtime;
    w.until = Time::realtimeSinceStartup + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    routine_detail::MarkSuspended(w);
    w.kind = WaitKind::NextFrame;
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    routine_detail::MarkSuspended(w);
    w.kind = WaitKind::FixedUpdate;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    routine_detail::MarkSuspended(w);
    w.kind = WaitKind::EndOfFrame;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& w = h.promise().wait;
    routine_detail::MarkSuspended(w);
    w.kind = WaitKind::Until;
    // Moved out of the awaiter, so the promise owns the predicate for the whole wait.
    w.pred = std::move(pred);
}

void WaitWhile::await_suspend(Routine::Handle h) {
    auto& w = h.promise().wait;
    routine_detail::MarkSuspended(w);
    w.kind = WaitKind::While;
    w.pred = std::move(pred);
}

}  // namespace qv
