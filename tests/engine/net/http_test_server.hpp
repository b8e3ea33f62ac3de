#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: fixed replies by path, one thread per
// connection, every connection closed after its reply. No internet needed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class HttpTestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers;
        bool hang = false;  // accept the request and never answer (until the server stops)
    };
    struct Seen {
        std::string method, path, body;
        std::thread::id thread;
    };

    HttpTestServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;  // a free port
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) {
            ::close(listen_);
            listen_ = -1;
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~HttpTestServer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(m_);
            workers.swap(workers_);
        }
        for (auto& t : workers) t.join();
        if (listen_ >= 0) ::close(listen_);
    }

    bool running() const { return listen_ >= 0; }
    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void Route(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(m_);
        routes_[path] = std::move(reply);
    }
    std::vector<Seen> Requests() const {
        std::lock_guard<std::mutex> lock(m_);
        return seen_;
    }
    int RequestCount(const std::string& path) const {
        std::lock_guard<std::mutex> lock(m_);
        int n = 0;
        for (const auto& s : seen_) n += s.path == path;
        return n;
    }

private:
    void AcceptLoop() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (stop_) return;
            }
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(m_);
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        std::string in;
        char buf[4096];
        size_t headerEnd = std::string::npos;
        while (headerEnd == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                ::close(fd);
                return;
            }
            in.append(buf, static_cast<size_t>(n));
            headerEnd = in.find("\r\n\r\n");
        }
        Seen seen;
        seen.thread = std::this_thread::get_id();
        size_t sp1 = in.find(' '), sp2 = in.find(' ', sp1 + 1);
        seen.method = in.substr(0, sp1);
        seen.path = in.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t contentLength = 0;
        {
            std::string lower = in.substr(0, headerEnd);
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t cl = lower.find("content-length:");
            if (cl != std::string::npos) contentLength = std::stoul(lower.substr(cl + 15));
        }
        while (in.size() < headerEnd + 4 + contentLength) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, static_cast<size_t>(n));
        }
        seen.body = in.substr(headerEnd + 4);

        Reply reply;
        {
            std::unique_lock<std::mutex> lock(m_);
            seen_.push_back(seen);
            std::string path = seen.path.substr(0, seen.path.find('?'));
            auto it = routes_.find(path);
            if (it == routes_.end()) {
                reply.status = 404;
                reply.body = "not found";
            } else {
                reply = it->second;
            }
            if (reply.hang) {
                cv_.wait(lock, [this] { return stop_; });
                ::close(fd);
                return;
            }
        }
        if (reply.body == "<echo>") reply.body = seen.method + " " + seen.body;
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += reply.body;
        size_t sent = 0;
        while (sent < out.size()) {
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    static const char* Reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default: return "Status";
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::map<std::string, Reply> routes_;
    std::vector<Seen> seen_;
    std::vector<std::thread> workers_;
};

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
