#pragma once
// The web worker's lifetime and the per-frame delivery of finished requests.
#include <cstddef>

#include "engine/net/web_request.hpp"

namespace qv {

class Net {
public:
    // Runs the callbacks of requests that finished since the last call. The app calls it once
    // per frame on the main thread; callbacks run nowhere else.
    static void Poll();
    // Stops the worker and waits for it; unfinished requests end as cancelled without callbacks.
    // A later request starts a new worker.
    static void Shutdown();

    // Options used by requests that give none (time-outs and redirect limit from settings).
    static void SetDefaultOptions(const WebRequestOptions& options);
    static WebRequestOptions DefaultOptions();

    // Requests started and not yet delivered or cancelled.
    static size_t PendingCount();
    static bool WorkerRunning();
};

}  // namespace qv
