#pragma once
// Base of nodes and components, and the handle that reads as empty once its object is gone.
#include <cstdint>
#include <memory>

namespace qv {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t id() const { return id_; }
    // True from the Destroy call until the object is actually removed at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }

protected:
    friend class Scene;
    bool destroyPending_ = false;

private:
    uint64_t id_;
    std::shared_ptr<LifeToken> life_;
};

// A handle to a node or component that outlives it safely: get() is null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->life() : nullptr) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; life_.reset(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace qv
