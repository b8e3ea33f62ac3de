/*
 * Sends the login event, starts a configuration fetch and activates the fetched values if it
 * succeeded. Control returns through FetchComplete, which logs how the task ended and then acts on
 * the status the service reports.
 */
#include "services/remote_config_controller.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/settings.hpp"
#include "services/manager_ads.hpp"

using qv::Log;
using qv::RemoteConfig;

void RemoteConfigController::Awake() {
    ManagerAds::LogEvent(qv::Analytics::kLoginEvent);
    FetchData();
}

void RemoteConfigController::FetchData() {
    Log::Info("Fetching data...");
    // The callback captures nothing, so it stays valid even if this component is destroyed before
    // the fetch ends.
    RemoteConfig::FetchAsync(qv::Settings::RemoteConfigUrl(), 0.0,
                             [](const RemoteConfig::FetchResult& task) { FetchComplete(task); });
}

void RemoteConfigController::FetchComplete(const RemoteConfig::FetchResult& task) {
    // This switch only logs the task's outcome. Whether values are activated depends on the fetch
    // status below, so a Completed task alone activates nothing.
    switch (task.task) {
        case RemoteConfig::TaskStatus::Cancelled: Log::Info("Fetch canceled."); break;
        case RemoteConfig::TaskStatus::Faulted: Log::Info("Fetch encountered an error."); break;
        case RemoteConfig::TaskStatus::Completed: Log::Info("Fetch completed successfully!"); break;
    }
    switch (RemoteConfig::LastFetchStatus()) {
        case RemoteConfig::FetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            return;
        case RemoteConfig::FetchStatus::Failure:
            if (RemoteConfig::LastFailureReason() == RemoteConfig::FailureReason::Throttled)
                Log::Info("Fetch throttled until " + RemoteConfig::ThrottledEndTime());
            else
                Log::Info("Fetch failed for unknown reason");
            return;
        case RemoteConfig::FetchStatus::Success:
            // Activation happens in this branch alone; after a failed or pending fetch this method
            // leaves the values in use as they were.
            RemoteConfig::Activate();
            Log::Info("Remote data loaded and ready (last fetch time " + RemoteConfig::LastFetchTime() + ").");
            return;
        case RemoteConfig::FetchStatus::None:
            // Nothing was asked for; nothing to report.
            Log::Info("remote config: no fetch has run");
            return;
    }
}
