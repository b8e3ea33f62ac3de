/*
 * Builds the shared state behind a request handle and passes it to the worker side. Get and Post
 * fill in a RequestState completely, then Start submits it and returns a handle sharing the same
 * state, through which the result, the done flag and cancellation are seen.
 */
#include "engine/net/web_request.hpp"

#include "engine/net/net.hpp"
#include "engine/net/net_worker.hpp"

namespace qv {

WebRequest WebRequest::Start(std::shared_ptr<net_detail::RequestState> state) {
    WebRequest r;
    // Copied before the move below, so that the handle and the worker side share one state.
    r.state_ = state;
    net_detail::Submit(std::move(state));
    return r;
}

WebRequest WebRequest::Get(const std::string& url, Callback onDone) {
    return Get(url, std::move(onDone), Net::DefaultOptions());
}

WebRequest WebRequest::Get(const std::string& url, Callback onDone, const WebRequestOptions& options) {
    auto s = std::make_shared<net_detail::RequestState>();
    s->method = "GET";
    s->url = url;
    s->options = options;
    s->callback = std::move(onDone);
    return Start(std::move(s));
}

WebRequest WebRequest::Post(const std::string& url, std::string body, std::string contentType, Callback onDone) {
    return Post(url, std::move(body), std::move(contentType), std::move(onDone), Net::DefaultOptions());
}

WebRequest WebRequest::Post(const std::string& url, std::string body, std::string contentType, Callback onDone,
                            const WebRequestOptions& options) {
    auto s = std::make_shared<net_detail::RequestState>();
    s->method = "POST";
    s->url = url;
    s->postBody = std::move(body);
    s->postContentType = std::move(contentType);
    s->options = options;
    s->callback = std::move(onDone);
    return Start(std::move(s));
}

const WebResponse& WebRequest::response() const {
    // Keeps the returned reference valid for an empty handle or an unfinished request.
    static const WebResponse kEmpty;
    return state_ && state_->done ? state_->response : kEmpty;
}

const std::string& WebRequest::url() const {
    static const std::string kNone;
    return state_ ? state_->url : kNone;
}

void WebRequest::Cancel() {
    // A finished request keeps its result: cancelling it late does nothing.
    if (!state_ || state_->done) return;
    net_detail::MarkCancelled(*state_);
}

// The lambda holds its own reference to the state, so the wait may outlive this handle.
WaitUntil WebRequest::Wait() const {
    // An empty handle has nothing to wait for.
    return WaitUntil([s = state_] { return !s || s->done; });
}

}  // namespace qv
