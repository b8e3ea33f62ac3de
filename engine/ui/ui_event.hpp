#pragma once
// A list of listeners bound by code (a button's onClick, a strip's onValueChanged). Invoking works
// on a copy, so a listener may add or remove listeners, or destroy the sender, while it runs.
#include <functional>
#include <utility>
#include <vector>

namespace qv {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        if (!fn) return 0;
        listeners_.emplace_back(++nextId_, std::move(fn));
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy) l.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

}  // namespace qv
