#pragma once
// Start-up of the remote configuration and analytics: the login event, then a fetch that always
// asks the server, whose end is written to the log and whose values are activated. No game rule
// reads a remote value yet; the fetch only has to leave the service ready.
#include "engine/core/behaviour.hpp"
#include "engine/platform/remote_config.hpp"

class RemoteConfigController : public qv::Behaviour {
  public:
    // Sends the login event and starts the fetch.
    void Awake() override;

    // Logs "Fetching data..." and fetches with a cache lifetime of zero.
    void FetchData();
    // The fetch task ended. It touches no game state (a fetch may end after the scene is gone),
    // so it needs no object.
    static void FetchComplete(const qv::RemoteConfig::FetchResult& task);
};
