/*
 * Runs web transfers on one background thread with libcurl's multi interface. Submit puts a
 * request in a mutex-guarded inbox and wakes the thread; Run takes the inbox, starts transfers,
 * drives them and moves results to a guarded outbox, which TakeFinished empties. Started transfers
 * live in a map that belongs to the worker thread until Stop has joined it. Success, failure and
 * cancellation all leave through Finish.
 */
#include "engine/net/net_worker.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/application.hpp"

namespace qv::net_detail {

struct Worker::Transfer {
    std::shared_ptr<RequestState> state;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebResponse response;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it refers to the header list, which libcurl does not
    // copy. A handle added to the multi handle must be removed from it before this runs.
    ~Transfer() {
        if (easy) Curl().easy_cleanup(easy);
        if (headers) Curl().slist_free_all(headers);
    }
};

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Worker::Transfer*>(user);
    size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit. With a limit of 1000 and 900
    // bytes stored, a chunk of 200 stops the transfer.
    if (t->response.body.size() + n > t->state->options.maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->response.body.insert(t->response.body.end(), data, data + n);
    return n;
}

// 2.5 seconds becomes 2500. A tiny positive value is raised to 1, because 0 tells libcurl that no
// time-out was set.
long Millis(float seconds) { return seconds > 0.f ? std::max(1L, static_cast<long>(seconds * 1000.f)) : 0L; }

}  // namespace

Worker::Worker() {
    // Returning early leaves the multi handle null, which marks a worker that did not start; Wake
    // and Stop then do nothing with it.
    if (!CurlLibrary::Get()) return;
    multi_ = Curl().multi_init();
    if (!multi_) return;
    Curl().multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
    Curl().multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
    // Started last, since Run uses the multi handle at once.
    thread_ = std::thread([this] { Run(); });
}

// Harmless after an explicit Stop, which has already set the multi handle to null.
Worker::~Worker() { Stop(); }

void Worker::Submit(std::shared_ptr<RequestState> state) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.push_back(std::move(state));
    }
    Wake();
}

// multi_wakeup is the multi call libcurl allows from another thread. A wake sent just before the
// poll is not lost: that poll returns at once.
void Worker::Wake() {
    if (multi_) Curl().multi_wakeup(multi_);
}

std::vector<Finished> Worker::TakeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Finished> out;
    out.swap(finished_);
    return out;
}

// Returns the requests that were not handed over through TakeFinished, including finished ones
// still in the outbox, so the caller can settle them.
std::vector<std::shared_ptr<RequestState>> Worker::Stop() {
    std::vector<std::shared_ptr<RequestState>> left;
    if (!multi_) return left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    Wake();
    // After the join no other thread touches the containers, so they are read below without the
    // lock.
    if (thread_.joinable()) thread_.join();
    for (auto& [easy, t] : active_) {
        // Handles must leave the multi handle before the clear below destroys them, and the multi
        // handle itself is cleaned up last.
        Curl().multi_remove_handle(multi_, easy);
        left.push_back(t->state);
    }
    active_.clear();
    for (auto& s : incoming_) left.push_back(s);
    incoming_.clear();
    for (auto& f : finished_) left.push_back(f.state);
    finished_.clear();
    Curl().multi_cleanup(multi_);
    multi_ = nullptr;
    return left;
}

void Worker::Run() {
    std::vector<std::shared_ptr<RequestState>> incoming;
    for (;;) {
        {
            // Held just long enough to read the flag and swap the inbox, so submitting is not
            // blocked by network work.
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            incoming.swap(incoming_);
        }
        for (auto& s : incoming) Begin(s);
        incoming.clear();
        DropCancelled();

        int running = 0;
        Curl().multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = Curl().multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Both values are copied out first, because removing the handle in Complete makes the
            // message unusable.
            CURL* easy = msg->easy_handle;
            CURLcode rc = msg->data.result;
            Complete(easy, rc);  // invalidates msg
        }
        // Sleeps until a socket is ready, a time-out is due or Wake() is called.
        Curl().multi_poll(multi_, nullptr, 0, active_.empty() ? 1000 : 100, nullptr);
    }
}

void Worker::Begin(const std::shared_ptr<RequestState>& state) {
    auto t = std::make_unique<Transfer>();
    t->state = state;
    t->response.url = state->url;
    // Cancelled while still in the inbox: it is reported without creating a transfer.
    if (state->cancelRequested) {
        t->response.cancelled = true;
        t->response.error = "cancelled";
        Finish(std::move(t));
        return;
    }
    t->easy = Curl().easy_init();
    if (!t->easy) {
        t->response.error = "could not create a transfer";
        Finish(std::move(t));
        return;
    }
    CURL* e = t->easy;
    const WebRequestOptions& o = state->options;
    Curl().easy_setopt(e, CURLOPT_URL, state->url.c_str());
    // Only the web: no file://, no other protocol libcurl knows, before or after a redirect.
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
    // A negative value is raised to 0, since libcurl reads -1 as unlimited.
    Curl().easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, o.maxRedirects)));
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(o.connectTimeoutSeconds));
    Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(o.timeoutSeconds));
    // Keeps libcurl from using signals for time-outs, which do not mix with threads.
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Lets libcurl refuse a response whose announced size is too large. WriteBody covers those
    // that announce none.
    Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    std::string agent = "Quiver/" + Application::version;
    Curl().easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());  // copied by libcurl
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    // The address stays valid when the unique_ptr moves into the map, because only ownership
    // moves.
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    for (const auto& h : o.headers) t->headers = Curl().slist_append(t->headers, h.c_str());
    if (state->method == "POST") {
        if (!state->postContentType.empty())
            t->headers = Curl().slist_append(t->headers, ("Content-Type: " + state->postContentType).c_str());
        // Must be set before COPYPOSTFIELDS, which copies this many bytes. Otherwise libcurl would
        // measure the body as a C string and cut it at the first zero byte.
        Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state->postBody.size()));
        Curl().easy_setopt(e, CURLOPT_COPYPOSTFIELDS, state->postBody.c_str());
    }
    if (t->headers) Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (Curl().multi_add_handle(multi_, e) != CURLM_OK) {
        t->response.error = "could not start the transfer";
        Finish(std::move(t));
        return;
    }
    active_.emplace(e, std::move(t));
}

void Worker::DropCancelled() {
    for (auto it = active_.begin(); it != active_.end();) {
        if (!it->second->state->cancelRequested) {
            ++it;
            continue;
        }
        // Ownership is taken before the map entry is erased; otherwise the erase would destroy the
        // transfer while it is still attached.
        auto t = std::move(it->second);
        it = active_.erase(it);
        Curl().multi_remove_handle(multi_, t->easy);
        t->response.cancelled = true;
        t->response.error = "cancelled";
        Finish(std::move(t));
    }
}

void Worker::Complete(CURL* easy, CURLcode rc) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    auto t = std::move(it->second);
    active_.erase(it);
    // Detaching keeps the transfer's results, so they can still be read from the easy handle
    // below.
    Curl().multi_remove_handle(multi_, easy);

    WebResponse& r = t->response;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    char* s = nullptr;
    // Copied into a string, since libcurl owns the text and frees it with the handle.
    if (Curl().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &s) == CURLE_OK && s) r.finalUrl = s;
    s = nullptr;
    if (Curl().easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &s) == CURLE_OK && s) r.contentType = s;
    // The last response's headers only (-1: the final request of a redirect chain).
    for (curl_header* h = nullptr; (h = Curl().easy_nextheader(easy, CURLH_HEADER, -1, h)) != nullptr;) {
        std::string name = h->name;
        // Header names are stored in lower case, so lookups must use "content-type". When a name
        // repeats, the last value replaces the earlier ones.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        r.headers[name] = h->value ? h->value : "";
    }

    if (rc != CURLE_OK) {
        // Both size checks end in the same message: WriteBody sets the flag, and libcurl's own
        // check has its own code.
        if (t->tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            r.error = "response larger than " + std::to_string(t->state->options.maxBodyBytes) + " bytes";
        } else {
            r.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
            r.error = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(Curl().easy_strerror(rc));
        }
        // A partial body is dropped. An HTTP error such as 404 keeps its body, so the caller can
        // read the server's explanation.
        r.body.clear();
    } else if (r.status < 200 || r.status >= 300) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else if (t->state->options.onWorker) {
        // Runs on the worker thread, so long processing delays the other transfers. An exception
        // leaving the thread would end the process, so it becomes the response's error instead.
        try {
            t->state->options.onWorker(r);
        } catch (const std::exception& ex) {
            r.error = std::string("processing failed: ") + ex.what();
        } catch (...) {
            r.error = "processing failed";
        }
    }
    Finish(std::move(t));
}

// Hands over the response and lets the transfer go, which frees its libcurl handle and headers.
// The result waits here until the next TakeFinished or Stop.
void Worker::Finish(std::unique_ptr<Transfer> t) {
    Finished f;
    f.state = t->state;
    f.response = std::move(t->response);
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(std::move(f));
}

}  // namespace qv::net_detail
