#pragma once
// A real HTTP server on 127.0.0.1 inside the test process (cpp-httplib), for every test that
// fetches: fixed replies by path and the faults a server can have (statuses, redirects, headers,
// stalls). No internet needed.
//
// A route may name one query parameter ("/spreadsheet/ccc?gid=11"): it answers requests to that
// path carrying it, before a route of the bare path. Bodies go out as they are, never compressed,
// with their length. A stalled reply waits until the server stops (at most 30 s), so a test never
// sits through the stall itself.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class HttpTestServer {
  public:
    HttpTestServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return;
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpTestServer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
        }
        cv_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Base() + path; }

    void Serve(const std::string& path, std::string body, std::string type = "text/plain") {
        Set(path, Route{200, std::move(body), std::move(type), {}, false, false});
    }
    void Status(const std::string& path, int status) { Set(path, Route{status, "no", "text/plain", {}, false, false}); }
    void Redirect(const std::string& path, const std::string& to) {
        Set(path, Route{302, "", "text/plain", {{"Location", to}}, false, false});
    }
    // Accepts the request and answers nothing until the server stops.
    void Stall(const std::string& path) { Set(path, Route{200, "", "text/plain", {}, true, false}); }
    // Answers with the request's method and body ("POST {...}").
    void Echo(const std::string& path) { Set(path, Route{200, "", "text/plain", {}, false, true}); }
    void Header(const std::string& path, const std::string& name, const std::string& value) {
        std::lock_guard<std::mutex> lock(m_);
        routes_[path].headers.emplace_back(name, value);
    }

    // Requests seen, path with query as sent.
    std::vector<std::string> Seen() const {
        std::lock_guard<std::mutex> lock(m_);
        return seen_;
    }
    // Requests seen for a path, whatever their query.
    int Count(const std::string& path) const {
        std::lock_guard<std::mutex> lock(m_);
        int n = 0;
        for (const auto& s : seen_) n += s.substr(0, s.find('?')) == path;
        return n;
    }

  private:
    struct Route {
        int status = 200;
        std::string body;
        std::string type = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers;
        bool stall = false;
        bool echo = false;
    };
    void Set(const std::string& path, Route r) {
        std::lock_guard<std::mutex> lock(m_);
        routes_[path] = std::move(r);
    }
    // The route naming one of the request's query parameters, else the bare path's. Paths are
    // matched as sent (still percent-encoded).
    const Route* Find(const httplib::Request& req) const {
        const std::string path = req.target.substr(0, req.target.find('?'));
        for (auto it = routes_.lower_bound(path + "?"); it != routes_.end() && it->first.rfind(path + "?", 0) == 0; ++it) {
            const std::string param = it->first.substr(path.size() + 1);
            const size_t eq = param.find('=');
            if (eq != std::string::npos && req.has_param(param.substr(0, eq).c_str()) &&
                req.get_param_value(param.substr(0, eq).c_str()) == param.substr(eq + 1))
                return &it->second;
        }
        auto it = routes_.find(path);
        return it == routes_.end() ? nullptr : &it->second;
    }
    void Answer(const httplib::Request& req, httplib::Response& res) {
        Route r;
        {
            std::unique_lock<std::mutex> lock(m_);
            seen_.push_back(req.target);
            const Route* found = Find(req);
            if (!found) {
                res.status = 404;
                Body(res, "not found", "text/plain");
                return;
            }
            r = *found;
            if (r.stall) {
                cv_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
                res.status = 200;
                return;
            }
        }
        res.status = r.status;
        for (const auto& [k, v] : r.headers) res.set_header(k, v);
        Body(res, r.echo ? req.method + " " + req.body : r.body, r.type);
    }
    // The bytes as they are, with their length: the library compresses only bodies it holds
    // itself, and a client under test must see exactly what was served.
    static void Body(httplib::Response& res, std::string body, const std::string& type) {
        if (body.empty()) {
            res.set_content("", type.c_str());
            return;
        }
        auto bytes = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(bytes->size(), type.c_str(),
                                 [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(bytes->data() + offset, length);
                                 });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    std::vector<std::string> seen_;
};

// A port on 127.0.0.1 where nothing listens (bound and closed at once): connections are refused.
inline int RefusingPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // never listened: connections to it are refused
    return ntohs(addr.sin_port);
}

// Calls Net::Poll until `done` holds or `seconds` of real time pass (tests only).
template <class Poll, class Pred>
bool PumpUntil(Poll poll, Pred done, double seconds = 5.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace qvtest
