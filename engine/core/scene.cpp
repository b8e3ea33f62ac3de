/*
 * Owns the node tree and drives each frame: clock, fixed steps, Start and Update, routines,
 * LateUpdate, render, then end-of-frame routines and queued destroys. Behaviours sit in sorted
 * per-phase lists of raw pointers; callbacks only null slots or add to pendingAdd_, so a pass can
 * walk by index while the scene changes under it. Destroy marks and queues, and FlushDestroys does
 * the removal. The clock is the global Time state, which BeginFrame must set before the other
 * stages read it.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace qv {
namespace {
Scene* g_active = nullptr;
}

Scene::Scene() {
    // Made by hand because CreateNode falls back to root_ as the parent, which does not exist yet.
    root_.reset(new Node(this, "__root"));
    root_->activeInHierarchy_ = true;
    staging_ = CreateNode("__staging", root_.get());
    staging_->SetActive(false);
    if (!g_active) g_active = this;
}

Scene::~Scene() {
    // Set first so that StartRoutine refuses new routines from the callbacks run during teardown.
    tearingDown_ = true;
    // Components see OnDisable/OnDestroy while the whole tree still exists.
    std::vector<Node*> top;
    for (auto& ch : root_->children_) top.push_back(ch.get());
    for (auto it = top.rbegin(); it != top.rend(); ++it) DestroyNow(*it);
    routines_.clear();
    root_.reset();
    // Kept until now because DestroyNow notifies the systems about each node it removes.
    systems_.clear();
    if (g_active == this) g_active = nullptr;
}

Scene* Scene::Active() { return g_active; }
void Scene::MakeActive() { g_active = this; }

Node* Scene::CreateNode(std::string name, Node* parent) {
    if (!parent) parent = root_.get();
    Node* n = new Node(this, std::move(name));
    if (parent->watched()) Node::NoteStructureChange();
    n->parent_ = parent;
    parent->children_.emplace_back(n);
    // Taking the parent's state means a node made under an inactive parent starts inactive.
    n->activeInHierarchy_ = parent->activeInHierarchy_;
    return n;
}

std::vector<Node*> Scene::FindNodesWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // Skipping a node here also skips its whole subtree, since its children are never pushed.
        if (!n->activeInHierarchy() || n->destroyPending()) continue;
        if (n->tag == tag) out.push_back(n);
        // Pushed in reverse so the first child is popped first, giving results in tree order.
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

void Scene::Destroy(Node* node, float delay) {
    if (!node || node == root_.get() || node == staging_) return;
    // Only an immediate destroy marks the node; one with a delay stays fully live until its time
    // comes.
    if (delay <= 0.f) {
        if (node->destroyPending_) return;
        node->destroyPending_ = true;
        if (node->watched()) Node::NoteStructureChange();
        // A destroyed owner's routines end now, not at the end of the frame.
        std::vector<Behaviour*> comps;
        node->GetComponentsInChildren<Behaviour>(comps, true);
        for (Behaviour* b : comps) StopRoutinesOf(b);
    }
    // The Ref makes double queueing harmless: if a node with a two-second delay is destroyed
    // sooner, the later entry reads as null and is skipped.
    destroyQueue_.push_back({Ref<Node>(node), {}, Time::timeAsDouble + static_cast<double>(std::max(0.f, delay))});
}

void Scene::Destroy(Behaviour* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    if (component->node_) component->node_->ForgetLookups();
    StopRoutinesOf(component);
    destroyQueue_.push_back({{}, Ref<Behaviour>(component), Time::timeAsDouble});
}

void Scene::DestroyImmediate(Node* node) {
    if (!node || node == root_.get()) return;
    DestroyNow(node);
}

void Scene::DestroyNow(Node* node) {
    // Children first, so a parent's OnDestroy can still trust its own fields.
    std::vector<Node*> kids;
    // Copied because each recursive call erases its node from children_.
    for (auto& ch : node->children_) kids.push_back(ch.get());
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) DestroyNow(*it);
    for (auto& c : node->components_) {
        Behaviour* b = c.get();
        StopRoutinesOf(b);
        if (b->enableCalled_) {
            // Cleared before the call, so a nested teardown cannot deliver OnDisable twice.
            b->enableCalled_ = false;
            b->OnDisable();
        }
        if (b->awoken_) b->OnDestroy();
        // Comes after the callbacks, so that no list keeps a pointer to b even if one of them
        // listed it again.
        Unregister(b);
    }
    // Systems hear of the node while it still exists, with its children already gone.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnNodeDestroyed(*node);
    Node* parent = node->parent_;
    if (parent) {
        auto& sib = parent->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == node; });
        if (it != sib.end()) sib.erase(it);  // deletes the node
    }
}

void Scene::FlushDestroys(bool includeDelayed) {
    if (destroyQueue_.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroyQueue_) {
        if (includeDelayed || d.at <= Time::timeAsDouble)
            due.push_back(std::move(d));
        else
            later.push_back(std::move(d));
    }
    // Replaced before any callback runs, so a Destroy made inside OnDisable or OnDestroy lands in
    // the new queue and waits for the next flush.
    destroyQueue_ = std::move(later);
    for (auto& d : due) {
        if (Node* n = d.node.get()) {
            DestroyNow(n);
        } else if (Behaviour* b = d.component.get()) {
            Node* owner = b->node_;
            StopRoutinesOf(b);
            if (b->enableCalled_) {
                b->enableCalled_ = false;
                b->OnDisable();
            }
            if (b->awoken_) b->OnDestroy();
            Unregister(b);
            auto& comps = owner->components_;
            auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == b; });
            if (it != comps.end()) comps.erase(it);
            owner->ForgetLookups();
        }
    }
}

void Scene::Register(Behaviour* b) {
    // Registration order breaks ties between behaviours of equal order_.
    b->seq_ = nextSeq_++;
    b->order_ = b->ExecutionOrder();
}

void Scene::Enlist(Behaviour* b) {
    // Bit 0 stands for the start list and phases_ fills the bits above it. An unstarted behaviour
    // with phases_ 2 wants 1 | 4 = 5, and if listed_ already holds both bits there is nothing to
    // add.
    unsigned want = (b->started_ ? 0u : 1u) | (b->phases_ << 1);
    if ((want & ~b->listed_) == 0) return;
    if (!(b->listed_ & 16u)) pendingAdd_.push_back(b);
    b->listed_ |= 16u;  // waiting in pendingAdd_
}

void Scene::Unregister(Behaviour* b) {
    if (b->listed_ == 0) return;
    auto drop = [b](std::vector<Behaviour*>& v) {
        auto it = std::find(v.begin(), v.end(), b);
        // Erasing here would shift the slots under a pass that is still walking the list.
        if (it != v.end()) *it = nullptr;  // compacted when the lists are next sorted
    };
    for (int i = 0; i < kListCount; ++i)
        if (b->listed_ & (1u << i)) drop(lists_[i]);
    if (b->listed_ & 16u) drop(pendingAdd_);
    b->listed_ = 0;
    sortDirty_ = true;
}

void Scene::SortIfDirty() {
    if (sortDirty_) {
        // Nulls must go before the sizes are taken, because the merge below needs a sorted old
        // part and RunsBefore dereferences each entry.
        for (auto& list : lists_) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        sortDirty_ = false;
    }
    if (pendingAdd_.empty()) return;
    size_t oldSize[kListCount];
    for (int i = 0; i < kListCount; ++i) oldSize[i] = lists_[i].size();
    for (Behaviour* b : pendingAdd_) {
        if (!b) continue;
        b->listed_ &= ~16u;
        // Worked out again because started_ may have changed since Enlist queued it.
        unsigned want = (b->started_ ? 0u : 1u) | (b->phases_ << 1);
        for (int i = 0; i < kListCount; ++i)
            if ((want & (1u << i)) && !(b->listed_ & (1u << i))) {
                lists_[i].push_back(b);
                b->listed_ |= 1u << i;
            }
    }
    pendingAdd_.clear();
    // The lists stay sorted: the newcomers are sorted and merged in.
    for (int i = 0; i < kListCount; ++i) {
        auto& list = lists_[i];
        if (list.size() == oldSize[i]) continue;
        auto mid = list.begin() + static_cast<long>(oldSize[i]);
        std::stable_sort(mid, list.end(), RunsBefore);
        // With old orders 0 and 10 and a newcomer at 5, the merge gives 0, 5, 10 without sorting
        // the old part again.
        std::inplace_merge(list.begin(), mid, list.end(), RunsBefore);
    }
}

bool Scene::RunsBefore(const Behaviour* a, const Behaviour* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
}

// Drops the list bit together with the slot; Enlist compares against listed_, so a stale bit would
// keep the behaviour from being listed again.
bool Scene::KeepListed(Behaviour*& slot, PhaseList which) {
    Behaviour* b = slot;
    if (!b) return false;
    if (b->enableCalled_ && !b->destroyPending_) return true;
    // Switched off or going: out of the list until its next OnEnable.
    b->listed_ &= ~(1u << which);
    slot = nullptr;
    sortDirty_ = true;
    return false;
}

template <class F>
void Scene::ForEachLive(PhaseList which, F&& f) {
    SortIfDirty();
    // Components switched on during a pass join at the next pass, and run no phase before their
    // Start; removed ones are nulled.
    auto& list = lists_[which];
    // Each slot is tested right before its call, since an earlier callback in the same pass may
    // have disabled or destroyed that component.
    for (size_t i = 0; i < list.size(); ++i)
        if (KeepListed(list[i], which) && list[i]->started_) f(list[i]);
}

void Scene::RunStarts() {
    SortIfDirty();
    auto& list = lists_[kStart];
    if (list.empty()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!KeepListed(list[i], kStart)) continue;
        Behaviour* b = list[i];
        // The slot, bit and started_ are all settled before Start runs, so whatever Start does to
        // this behaviour finds it already off the start list.
        list[i] = nullptr;
        b->listed_ &= ~1u;
        sortDirty_ = true;
        if (b->started_) continue;
        b->started_ = true;
        b->Start();
    }
    // Started ones have left the list (a Start may have added components: they wait in pendingAdd_).
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void Scene::BeginFrame(float dt) {
    MakeActive();
    ++Time::frameCount;
    // The cap applies before the time scale; unscaled time below still advances by the full dt.
    float scaled = std::min(dt, maximumDeltaTime) * Time::timeScale;
    // The smoothed value moves a fifth of the way to the new step: 0.010 with a step of 0.020
    // gives 0.008 + 0.004 = 0.012.
    Time::deltaTime = scaled;
    // A stopped clock has no smoothed step either; it starts afresh when the clock runs again.
    Time::smoothDeltaTime = scaled <= 0.f                  ? 0.f
                            : Time::smoothDeltaTime <= 0.f ? scaled
                                                           : Time::smoothDeltaTime * 0.8f + scaled * 0.2f;
    Time::unscaledTimeAsDouble += dt;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::timeAsDouble += scaled;
    Time::time = static_cast<float>(Time::timeAsDouble);
    fixedAccumulator_ += scaled;
}

void Scene::RunFixedSteps() {
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
    // frame.
    lastFixedSteps_ = 0;
    const double step = Time::fixedDeltaTime;
    float frameDelta = Time::deltaTime;
    const double frameTime = Time::timeAsDouble;
    // A tiny tolerance keeps 1/60 s frames from drifting a step late on rounding.
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        ++lastFixedSteps_;
        ++Time::fixedStepCount;
        Time::fixedTimeAsDouble += Time::fixedDeltaTime;
        Time::fixedTime = static_cast<float>(Time::fixedTimeAsDouble);
        // For the length of the step the ordinary clock shows fixed time, so FixedUpdate code and
        // routine deadlines read it; the frame's values are put back afterwards.
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::timeAsDouble = Time::fixedTimeAsDouble;
        Time::time = Time::fixedTime;
        RunStarts();
        ForEachLive(kFixed, [](Behaviour* b) { b->FixedUpdate(); });
        // By index: a system may add another while it runs.
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this, Time::fixedDeltaTime);
        ResumeRoutines(Phase::Fixed);
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
        Time::timeAsDouble = frameTime;
        Time::time = static_cast<float>(frameTime);
    }
    // The tolerance can let a step run slightly early and leave a tiny negative remainder.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Scene::RunUpdate() {
    // Catches behaviours still unstarted after the fixed steps, or all new ones when no fixed step
    // ran this frame.
    RunStarts();
    ForEachLive(kUpdate, [](Behaviour* b) { b->Update(); });
    ResumeRoutines(Phase::Update);
    ForEachLive(kLate, [](Behaviour* b) { b->LateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateFrame(*this, Time::deltaTime);
}

void Scene::EndFrame() {
    // Runs before the flush, so nodes destroyed by these routines go in the same frame.
    ResumeRoutines(Phase::EndOfFrame);
    FlushDestroys(false);
    Reap();
}

void Scene::Frame(float dt, const std::function<void()>& render) {
    BeginFrame(dt);
    RunFixedSteps();
    RunUpdate();
    if (render) render();
    EndFrame();
}

// ---- routines ----

RoutineHandle Scene::StartRoutine(Behaviour* owner, Routine routine) {
    if (!routine.valid() || tearingDown_) return {};
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = owner;
    // Sharing the token lets the scene notice a dead owner without touching the owner pointer.
    e->ownerLife = owner ? owner->life() : nullptr;
    e->root = std::move(routine);
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    // Runs the routine up to its first wait before returning, so the handle may already name a
    // finished one. The raw pointer stays good even if routines_ grows meanwhile, because the
    // entries are allocated separately.
    Advance(*raw);
    return RoutineHandle{raw->id};
}

void Scene::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : routines_)
        if (e->id == handle.id && !e->done) {
            // A running coroutine cannot have its frame destroyed under it, so it is only marked,
            // and Advance frees it once resume returns.
            e->stopped = true;
            if (!e->running) e->root = Routine();
        }
}

void Scene::StopRoutinesOf(const Behaviour* owner) {
    for (auto& e : routines_)
        if (e->owner == owner && !e->done && !e->stopped) {
            e->stopped = true;
            if (!e->running) e->root = Routine();
        }
}

int Scene::runningRoutineCount() const {
    int n = 0;
    for (auto& e : routines_)
        if (!e->done && !e->stopped) ++n;
    return n;
}

bool Scene::Ready(const WaitState& w, Phase phase) const {
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::FixedUpdate:
            return phase == Phase::Fixed && Time::fixedStepCount > w.fixedStep;
        case WaitKind::EndOfFrame:
            // Has no frame test, so a wait begun in Update ends in the same frame.
            return phase == Phase::EndOfFrame;
        case WaitKind::NextFrame:
            return phase == Phase::Update && Time::frameCount > w.frame;
        case WaitKind::Seconds:
            // The small tolerance absorbs rounding in the summed clock: a deadline of 2.5 passes
            // at 2.4999995.
            return phase == Phase::Update && Time::frameCount > w.frame &&
                   Time::timeAsDouble + 1e-6 >= w.until;
        case WaitKind::Realtime:
            return phase == Phase::Update && Time::frameCount > w.frame && Time::realtimeSinceStartup >= w.until;
        case WaitKind::Until:
            // An empty predicate never satisfies Until, while it ends a While wait at the first
            // check in a later frame.
            return phase == Phase::Update && Time::frameCount > w.frame && w.pred && w.pred();
        case WaitKind::While:
            return phase == Phase::Update && Time::frameCount > w.frame && !(w.pred && w.pred());
        // A parent is not polled; Advance continues it when its child finishes.
        case WaitKind::Child:
            return false;
    }
    return false;
}

// Works on the innermost routine and loops until the chain waits, ends or is stopped. If A awaits
// B and B awaits NextFrame, one call runs A and then B up to that wait; a later call finishes B
// and carries on with A.
void Scene::Advance(RoutineEntry& e) {
    Routine::Handle h = e.root.handle();
    while (h.promise().child) h = h.promise().child;
    for (;;) {
        // Reset so that the kind seen after resume comes from this run and not from the previous
        // wait.
        h.promise().wait.kind = WaitKind::None;
        e.running = true;
        h.resume();
        e.running = false;
        if (e.stopped) {
            e.root = Routine();
            return;
        }
        if (h.done()) {
            Routine::Handle parent = h.promise().parent;
            if (!parent) {
                e.done = true;
                e.root = Routine();
                return;
            }
            // The nested routine ended: its awaiting parent goes on at once.
            parent.promise().child = {};
            // The link is cleared before the parent resumes, because finishing `co_await
            // SubRoutine();` destroys the nested frame and would leave the handle dangling.
            h = parent;
            continue;
        }
        if (Routine::Handle child = h.promise().child; child && !child.done() && h.promise().wait.kind == WaitKind::Child) {
            h = child;  // a nested routine runs at once up to its first wait
            continue;
        }
        return;
    }
}

void Scene::ResumeRoutines(Phase phase) {
    // Fixed up front: routines started during the pass have already run to their first wait and
    // are not polled until the next pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->done || e->stopped || e->running) continue;
        // Covers an owner that was deleted without its routines being stopped.
        if (e->ownerLife && !e->ownerLife->alive) {
            e->stopped = true;
            e->root = Routine();
            continue;
        }
        Routine::Handle h = e->root.handle();
        if (!h) continue;
        while (h.promise().child) h = h.promise().child;
        if (Ready(h.promise().wait, phase)) Advance(*e);
    }
    // Entries are removed only after the loop, since erasing inside it would shift the indexes.
    Reap();
}

// A stopped entry that is still running stays, because Advance is using it further up the call
// stack.
void Scene::Reap() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](auto& e) { return (e->done || e->stopped) && !e->running; }),
                    routines_.end());
}

}  // namespace qv
