#pragma once
// Internal: the libcurl worker thread behind WebRequest. Not for game code.
#include "engine/net/curl_library.hpp"

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/web_request.hpp"

namespace qv::net_detail {

struct Finished {
    std::shared_ptr<RequestState> state;
    WebResponse response;
    bool logged = false;  // the failure was already written to the log
};

class Worker {
public:
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool ok() const { return multi_ != nullptr; }
    void Submit(std::shared_ptr<RequestState> state);
    // Makes the worker look at its queue and cancellations now.
    void Wake();
    std::vector<Finished> TakeFinished();
    // Joins the thread; returns every request it still held (queued, running or finished).
    std::vector<std::shared_ptr<RequestState>> Stop();

    struct Transfer;  // one running request and its libcurl handle

private:
    void Run();
    void Begin(const std::shared_ptr<RequestState>& state);
    void Complete(CURL* easy, CURLcode rc);
    void Finish(std::unique_ptr<Transfer> t);
    void DropCancelled();

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    bool stop_ = false;
    std::vector<std::shared_ptr<RequestState>> incoming_;
    std::vector<Finished> finished_;
    // Worker thread only.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
};

// Main-thread hooks used by WebRequest.
void Submit(std::shared_ptr<RequestState> state);
void MarkCancelled(RequestState& state);

}  // namespace qv::net_detail
