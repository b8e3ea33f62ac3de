#pragma once
// Web requests run on one background worker and complete on the main thread in Net::Poll().
//
//   auto req = WebRequest::Get(url, [](const WebResponse& r) { ... });   // callback in Poll
//   co_await req.Wait();                                              // or from a routine
//   if (req.response().ok()) Use(req.response().text());
//
// Only http and https are fetched, redirects included; TLS peers are always verified.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/net/web_response.hpp"

namespace qv {

struct WebRequestOptions {
    float connectTimeoutSeconds = 10.f;
    float timeoutSeconds = 30.f;  // the whole transfer, redirects included
    int maxRedirects = 5;
    size_t maxBodyBytes = size_t(64) << 20;  // a larger body fails the request
    std::vector<std::string> headers;        // "Name: value"
    // Runs on the worker thread after a successful transfer, before delivery: for costly
    // decoding that must not hold up a frame. It may only read and change the response
    // (set `error` to fail it); it must not touch the log or any game state.
    std::function<void(WebResponse&)> onWorker;
};

namespace net_detail {
struct RequestState {
    uint64_t id = 0;
    std::string method;
    std::string url;
    std::string postBody;
    std::string postContentType;
    WebRequestOptions options;
    std::atomic<bool> cancelRequested{false};
    // Main thread only.
    std::function<void(const WebResponse&)> callback;
    bool done = false;
    WebResponse response;
};
}  // namespace net_detail

class WebRequest {
public:
    using Callback = std::function<void(const WebResponse&)>;

    WebRequest() = default;  // an empty handle: not valid, never done
    static WebRequest Get(const std::string& url, Callback onDone = {});
    static WebRequest Get(const std::string& url, Callback onDone, const WebRequestOptions& options);
    static WebRequest Post(const std::string& url, std::string body, std::string contentType, Callback onDone = {});
    static WebRequest Post(const std::string& url, std::string body, std::string contentType, Callback onDone,
                           const WebRequestOptions& options);

    bool valid() const { return static_cast<bool>(state_); }
    // True once the result reached the main thread (its callback has run) or the request was cancelled.
    bool isDone() const { return state_ && state_->done; }
    // The result; an empty response until isDone().
    const WebResponse& response() const;
    uint64_t id() const { return state_ ? state_->id : 0; }
    const std::string& url() const;
    // Stops the transfer; the callback will not run. isDone() is true at once.
    void Cancel();
    // For routines: `co_await req.Wait();` resumes once the request is done.
    WaitUntil Wait() const;

private:
    static WebRequest Start(std::shared_ptr<net_detail::RequestState> state);
    std::shared_ptr<net_detail::RequestState> state_;
};

}  // namespace qv
