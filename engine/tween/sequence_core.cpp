/*
 * Builds a timeline of tweens and callbacks and plays it by moving a cursor along it. The building
 * calls give each item a start time and stretch the duration to cover it; they work only until the
 * sequence starts, when Startup sorts the items. From then on ApplyLoop turns a loop number and
 * time into a timeline position, and MoveTo walks the items between the last position and the new
 * one. Nested tweens receive their local time there, and callbacks that were crossed fire.
 */
#include "engine/tween/sequence_core.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace qv {

bool SequenceCore::Editable(const char* what) const {
    if (started_ || killed_) {
        Log::Warning(std::string("tween: Sequence.") + what + " after the sequence started is ignored");
        return false;
    }
    return true;
}

// Callers must do this before they measure the tween: ResetForSequence makes an endless tween
// finite. Once marked as sequenced, the tween ignores Advance, Restart, Rewind and Complete, so
// the sequence alone moves it.
void SequenceCore::Adopt(const std::shared_ptr<TweenCore>& t) {
    if (t->started())
        Log::Warning("tween: a tween that already ran was put into a sequence; it restarts there");
    if (t->loops < 0)
        Log::Warning("tween: an endless tween inside a sequence plays its loop once");
    t->ResetForSequence();
    t->MarkSequenced();
}

// The duration grows only when the new item ends later than the rest. With a duration of 2,
// inserting at 1.5 a tween with 0.5 delay and 1 second of play gives max(2, 1.5 + 1.5) = 3. A
// refused tween is left unmarked and goes on as a free one.
bool SequenceCore::Insert(double at, std::shared_ptr<TweenCore> tween) {
    if (!tween || tween->killed() || tween.get() == this) return false;
    if (tween->sequenced()) {
        Log::Warning("tween: a tween can be in one sequence only");
        return false;
    }
    if (!Editable("Insert")) return false;
    Adopt(tween);
    at = std::max(0.0, at);
    double len = tween->SequencedLength();
    items_.push_back({at, std::move(tween), {}, nextOrder_++});
    duration = static_cast<float>(std::max(static_cast<double>(duration), at + len));
    return true;
}

bool SequenceCore::Append(std::shared_ptr<TweenCore> tween) {
    // Read before Insert, which moves the end. A refused tween leaves lastAppendStart_ alone, so a
    // later Join still lines up with the last tween that was accepted.
    double at = duration;
    if (!Insert(at, std::move(tween))) return false;
    lastAppendStart_ = at;
    return true;
}

// Join leaves lastAppendStart_ as it is, so several joins in a row share one start time.
bool SequenceCore::Join(std::shared_ptr<TweenCore> tween) { return Insert(lastAppendStart_, std::move(tween)); }

void SequenceCore::Shift(double by) {
    for (auto& it : items_) it.start += by;
    lastAppendStart_ += by;
    duration = static_cast<float>(duration + by);
}

bool SequenceCore::Prepend(std::shared_ptr<TweenCore> tween) {
    if (!tween || tween->killed() || tween->sequenced() || tween.get() == this) return false;
    if (!Editable("Prepend")) return false;
    Adopt(tween);
    double len = tween->SequencedLength();
    double keepAppend = lastAppendStart_;
    Shift(len);
    lastAppendStart_ = keepAppend + len;
    items_.push_back({0, std::move(tween), {}, nextOrder_++});
    return true;
}

bool SequenceCore::AppendInterval(double seconds) {
    if (!Editable("AppendInterval")) return false;
    // The gap is no item, just a later end for the next Append to start from. A negative interval
    // counts as zero.
    duration = static_cast<float>(duration + std::max(0.0, seconds));
    return true;
}

bool SequenceCore::PrependInterval(double seconds) {
    if (!Editable("PrependInterval")) return false;
    Shift(std::max(0.0, seconds));
    return true;
}

bool SequenceCore::InsertCallback(double at, std::function<void()> fn) {
    if (!fn || !Editable("InsertCallback")) return false;
    at = std::max(0.0, at);
    items_.push_back({at, nullptr, std::move(fn), nextOrder_++});
    duration = static_cast<float>(std::max(static_cast<double>(duration), at));
    return true;
}

bool SequenceCore::PrependCallback(std::function<void()> fn) {
    if (!fn || !Editable("PrependCallback")) return false;
    items_.push_back({0, nullptr, std::move(fn), nextOrder_++});
    return true;
}

void SequenceCore::KillChildren() {
    for (auto& it : items_)
        if (it.tween) it.tween->KillQuietly();
}

void SequenceCore::Startup() {
    // Start order: by start time, then the order they were added (so chained moves of one value
    // take over from each other).
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.start != b.start ? a.start < b.start : a.order < b.order;
    });
    // A position below zero lets callbacks at time 0 pass the `start > from` test on the first
    // move.
    lastU_ = -1;
    lastLoop_ = 0;
}

// In the second loop of a yoyo sequence lasting 2 seconds, 0.5 seconds in gives position 1.5. The
// eased path needs no such mirroring here because EasedFraction already does it.
double SequenceCore::SequenceTime(int loop, double timeInLoop) const {
    if (duration <= 0.f) return 0;
    if (ease == Ease::Linear && !customEase) {
        // Straight time, without a trip through a float fraction.
        double t = std::clamp(timeInLoop, 0.0, static_cast<double>(duration));
        return loopType == LoopType::Yoyo && (loop % 2) == 1 ? duration - t : t;
    }
    return static_cast<double>(EasedFraction(loop, timeInLoop)) * duration;
}

void SequenceCore::MoveTo(double u, bool jump) {
    const double from = lastU_;
    // Stored before the walk, because callbacks run during it.
    lastU_ = u;
    if (u >= from) {
        for (size_t i = 0; i < items_.size() && !killed_; ++i) {
            Item& it = items_[i];
            if (it.tween) {
                double len = it.tween->SequencedLength();
                // Clamping to -1 keeps "not reached" apart from local time 0. A tween at 1 with
                // length 1 gets a = b = 1 when the cursor goes from 2.5 to 3, so a started one is
                // left alone and does not overwrite later tweens of the same value.
                double a = std::clamp(from - it.start, -1.0, len), b = std::clamp(u - it.start, -1.0, len);
                if (b >= 0 && (a != b || !it.tween->started())) it.tween->SetSequencedTime(b);
            } else if (!jump && it.start > from && it.start <= u) {
                auto fn = it.callback;  // a callback may end the sequence
                fn();
            }
        }
    } else {
        // Backwards the items run last to first, so where two tweens move one value, the earlier
        // one writes last and its value stands. Tweens that never started have nothing to undo and
        // are skipped.
        for (size_t i = items_.size(); i-- > 0 && !killed_;) {
            Item& it = items_[i];
            if (it.tween) {
                double len = it.tween->SequencedLength();
                double a = std::clamp(from - it.start, 0.0, len), b = std::clamp(u - it.start, 0.0, len);
                if (a != b && it.tween->started()) it.tween->SetSequencedTime(b);
            } else if (!jump && it.start >= u && it.start < from) {
                auto fn = it.callback;
                fn();
            }
        }
    }
}

void SequenceCore::ApplyLoop(int loop, double timeInLoop) {
    // With a duration of 1 and restarting loops, going from 0.9 in loop 0 to 0.1 in loop 1 plays
    // to 1, jumps silently to 0, then plays to 0.1. Yoyo needs no jump, since one loop ends where
    // the next begins.
    if (loop != lastLoop_) {
        // Finish the loop that was playing, then start the new one where its direction begins.
        bool prevBackwards = loopType == LoopType::Yoyo && (lastLoop_ % 2) == 1;
        MoveTo(prevBackwards ? 0.0 : static_cast<double>(duration), false);
        lastLoop_ = loop;
        if (killed_) return;
        if (loopType != LoopType::Yoyo) {
            MoveTo(0.0, true);
            lastU_ = -1;  // callbacks at the very start fire again
        }
    }
    MoveTo(SequenceTime(loop, timeInLoop), false);
}

}  // namespace qv
