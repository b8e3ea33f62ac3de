#pragma once
// A real HTTP server on 127.0.0.1 inside the test process (cpp-httplib): fixed replies by path
// and the faults a promotion server can have. A stalled reply waits until the server stops, so a
// test never sits through the stall itself.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class PromoServer {
  public:
    PromoServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PromoServer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
        }
        cv_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    int port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Base() + path; }

    void Serve(const std::string& path, std::string body, std::string type = "text/plain") {
        Set(path, Route{200, std::move(body), std::move(type), {}, false});
    }
    void Status(const std::string& path, int status) { Set(path, Route{status, "no", "text/plain", {}, false}); }
    void Redirect(const std::string& path, const std::string& to) {
        Set(path, Route{302, "", "text/plain", {{"Location", to}}, false});
    }
    void Stall(const std::string& path) { Set(path, Route{200, "", "text/plain", {}, true}); }
    void Header(const std::string& path, const std::string& name, const std::string& value) {
        std::lock_guard<std::mutex> lock(m_);
        routes_[path].headers.emplace_back(name, value);
    }

    // Requests seen, path with query as sent.
    std::vector<std::string> Seen() const {
        std::lock_guard<std::mutex> lock(m_);
        return seen_;
    }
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
    };
    void Set(const std::string& path, Route r) {
        std::lock_guard<std::mutex> lock(m_);
        routes_[path] = std::move(r);
    }
    void Serve(const httplib::Request& req, httplib::Response& res) {
        Route r;
        {
            std::unique_lock<std::mutex> lock(m_);
            seen_.push_back(req.target);
            // A route may name a tab: "/spreadsheet/ccc?gid=11".
            auto it = req.has_param("gid") ? routes_.find(req.path + "?gid=" + req.get_param_value("gid")) : routes_.end();
            if (it == routes_.end()) it = routes_.find(req.path);
            if (it == routes_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            r = it->second;
            if (r.stall) {
                // Thirty seconds, or until the test ends.
                cv_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
                res.status = 200;
                return;
            }
        }
        res.status = r.status;
        for (const auto& [k, v] : r.headers) res.set_header(k, v);
        res.set_content(r.body, r.type.c_str());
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

}  // namespace qvtest
