/*
 * Gives each object a unique id and a shared life flag.
 */
#include "engine/core/object.hpp"

namespace qv {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<LifeToken>()) {}
Object::~Object() { life_->alive = false; }

}  // namespace qv
