/*
 * Tracks web requests from submission to delivery on the calling side of the worker thread. Submit
 * registers a request and passes it to the worker, or files it as refused; Poll collects both
 * kinds of result and runs the callbacks. The `done` flag decides who finishes a request:
 * whichever of Poll, MarkCancelled and Shutdown sets it first wins, and the others leave the
 * result alone.
 */
#include "engine/net/net.hpp"

#include "engine/net/curl_library.hpp"

#include <mutex>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/net/net_worker.hpp"
#include "engine/net/url.hpp"

namespace qv {
namespace net_detail {
namespace {

struct Globals {
    std::unique_ptr<Worker> worker;
    std::vector<Finished> refused;  // refused before reaching the worker; delivered in Poll
    std::unordered_map<uint64_t, std::shared_ptr<RequestState>> inFlight;
    WebRequestOptions defaults;
    uint64_t nextId = 1;
    ~Globals() {
        // A process that never called Shutdown still joins its worker before exit.
        if (worker) worker->Stop();
    }
};

Globals& G() {
    static Globals g;
    return g;
}

// Creates the worker on first need and again after a shutdown. One that could not start is
// discarded, so the next request tries anew.
Worker* EnsureWorker() {
    auto& g = G();
    if (!CurlLibrary::Get()) return nullptr;  // logged when the library would not open
    if (!g.worker) {
        g.worker = std::make_unique<Worker>();
        if (!g.worker->ok()) {
            Log::Error("web requests unavailable: libcurl could not start");
            g.worker.reset();
        }
    }
    return g.worker.get();
}

}  // namespace

void Submit(std::shared_ptr<RequestState> state) {
    auto& g = G();
    state->id = g.nextId++;
    // Registered before the checks, so a refused request also counts as pending until Poll
    // delivers it.
    g.inFlight[state->id] = state;

    std::string normalized, reason;
    if (!Url::IsWeb(state->url, &normalized, &reason)) {
        Log::Warning("web " + state->method + " refused (" + reason + "): " + Url::ForLog(state->url));
        Finished f;
        f.state = state;
        f.response.url = state->url;
        f.response.error = "refused: " + reason;
        // The warning above has reported it, so Poll will not log it a second time.
        f.logged = true;
        // Queued rather than answered here, so a callback does not run inside the call that
        // started the request.
        g.refused.push_back(std::move(f));
        return;
    }
    state->url = normalized;
    Worker* w = EnsureWorker();
    if (!w) {
        Finished f;
        f.state = state;
        f.response.url = state->url;
        f.response.error = "web requests unavailable";
        f.logged = true;
        g.refused.push_back(std::move(f));
        return;
    }
    w->Submit(std::move(state));
}

// The worker looks at `cancelRequested` to drop the transfer, while `done` makes Poll skip a
// result that had already finished. Clearing the callback also releases what it captured.
void MarkCancelled(RequestState& state) {
    state.cancelRequested = true;
    state.done = true;
    state.callback = nullptr;
    state.response = WebResponse{};
    state.response.url = state.url;
    state.response.cancelled = true;
    state.response.error = "cancelled";
    auto& g = G();
    g.inFlight.erase(state.id);
    // Without the wake, the worker would notice the cancellation only when its current wait ends.
    if (g.worker) g.worker->Wake();
}

}  // namespace net_detail

using namespace net_detail;

void Net::Poll() {
    auto& g = G();
    std::vector<Finished> done;
    // Swapped out first, so a callback that submits another refused request adds to the next Poll
    // instead of the list being walked.
    done.swap(g.refused);
    if (g.worker) {
        auto more = g.worker->TakeFinished();
        for (auto& f : more) done.push_back(std::move(f));
    }
    for (auto& f : done) {
        auto state = f.state;
        // Removed before the callback runs, so PendingCount no longer includes this request when
        // the callback asks.
        g.inFlight.erase(state->id);
        if (state->done) continue;  // cancelled on this thread meanwhile
        state->response = std::move(f.response);
        state->done = true;
        const WebResponse& r = state->response;
        if (!r.ok() && !f.logged)
            Log::Warning("web " + state->method + " " + Url::ForLog(state->url) + " failed: " + r.error);
        // Moved out so the request no longer holds the callback, and whatever it captured is
        // released after this one call.
        auto callback = std::move(state->callback);
        state->callback = nullptr;
        if (!callback) continue;
        try {
            callback(r);
        } catch (const std::exception& ex) {
            Log::Error("web request callback threw: " + std::string(ex.what()));
        } catch (...) {
            Log::Error("web request callback threw");
        }
    }
}

void Net::Shutdown() {
    auto& g = G();
    std::vector<std::shared_ptr<RequestState>> left;
    if (g.worker) {
        left = g.worker->Stop();
        g.worker.reset();
    }
    for (auto& f : g.refused) left.push_back(f.state);
    g.refused.clear();
    // A request may now be in the list twice, once from the worker or the refused list and once
    // from here. The `done` check below handles it a single time.
    for (auto& [id, s] : g.inFlight) left.push_back(s);
    g.inFlight.clear();
    for (auto& s : left) {
        if (s->done) continue;
        s->done = true;
        s->callback = nullptr;
        s->response = WebResponse{};
        s->response.url = s->url;
        s->response.cancelled = true;
        s->response.error = "shut down";
    }
}

void Net::SetDefaultOptions(const WebRequestOptions& options) { G().defaults = options; }
WebRequestOptions Net::DefaultOptions() { return G().defaults; }
size_t Net::PendingCount() { return G().inFlight.size(); }
bool Net::WorkerRunning() { return G().worker != nullptr; }

}  // namespace qv
