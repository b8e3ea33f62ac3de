/*
 * Gives typed access to one current store and groups writes into transactions. Getters go through
 * ReadAs, which yields nothing for a missing or wrongly typed value, so the caller's default is
 * used; setters build a tagged Value and write it to the store. The store pointer and the
 * transaction depth are statics without a lock, shared by both classes here.
 */
#include <climits>

#include "engine/core/log.hpp"
#include "engine/prefs/memory_store.hpp"
#include "engine/prefs/prefs.hpp"

namespace qv {

namespace {

// Returned by reference so that SetStore and Store can replace the pointer itself.
std::shared_ptr<PrefsStore>& Current() {
    static std::shared_ptr<PrefsStore> store;
    return store;
}

const char* TypeName(PrefType t) {
    switch (t) {
        case PrefType::Int: return "an int";
        case PrefType::Float: return "a float";
        case PrefType::String: return "a string";
    }
    return "an unknown type";
}

// The stored value when it has the asked type; otherwise one log line and nothing.
std::optional<PrefsStore::Value> ReadAs(const std::string& key, PrefType type) {
    auto v = PlayerPrefs::Store()->Read(key);
    // A missing key is normal and is not logged; only a type mismatch is.
    if (!v) return std::nullopt;
    if (v->type != type) {
        Log::Warning("Preference '" + key + "' holds " + TypeName(v->type) + ", not " + TypeName(type) +
                     "; reading the default");
        return std::nullopt;
    }
    return v;
}

// The outermost transaction and the store it began on: a store swapped meanwhile (a test, the
// game falling back to memory) does not take over the other store's half-made change.
struct OpenTransaction {
    int depth = 0;
    std::shared_ptr<PrefsStore> store;
};

OpenTransaction& Transaction() {
    static OpenTransaction open;
    return open;
}

}  // namespace

PrefsTransaction::PrefsTransaction() {
    auto& open = Transaction();
    // Only the scope that finds depth 0 begins a transaction. With two nested scopes the depth
    // goes 0, 1, 2 and back to 0: the first step up begins, the last step down commits.
    if (open.depth++ > 0) return;
    PlayerPrefs::Store();  // makes the fallback store if none is set
    // This shared pointer keeps the store alive until the commit, even if SetStore drops the other
    // reference meanwhile.
    open.store = Current();
    open.store->BeginTransaction();
}

PrefsTransaction::~PrefsTransaction() {
    auto& open = Transaction();
    if (--open.depth > 0) return;
    // Moved out and cleared first, so the shared state is already idle, at depth 0, while the
    // commit runs.
    auto store = std::move(open.store);
    open.store.reset();
    store->CommitTransaction();
}

int PrefsTransaction::Depth() { return Transaction().depth; }

void PlayerPrefs::SetStore(std::shared_ptr<PrefsStore> store) {
    // Setting the same store again changes nothing and is not warned about. A null store is
    // accepted: the next Store() call then makes a memory store.
    if (Transaction().depth > 0 && store.get() != Current().get())
        Log::Warning("Profile: the store was replaced inside a transaction; what was written before goes to the old store");
    Current() = std::move(store);
}

PrefsStore* PlayerPrefs::Store() {
    // Nothing set up yet (a tool, a test): values live for this run only.
    if (!Current()) Current() = MakeMemoryStore();
    return Current().get();
}

std::shared_ptr<PrefsStore> PlayerPrefs::MakeMemoryStore() { return std::make_shared<MemoryStore>(); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto v = ReadAs(key, PrefType::Int);
    if (!v) return defaultValue;
    // The store keeps 64-bit integers, and a plain cast would turn a larger one into a different
    // number. 2147483648, one above INT_MAX, therefore reads as the default, and the stored value
    // stays as it is.
    if (v->i < INT_MIN || v->i > INT_MAX) {
        Log::Warning("Preference '" + key + "' holds " + std::to_string(v->i) +
                     ", beyond a 32-bit int; reading the default");
        return defaultValue;
    }
    return static_cast<int>(v->i);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = ReadAs(key, PrefType::Float);
    // A float set through SetFloat comes back unchanged from a store that keeps the double, since
    // a double represents every float exactly.
    return v ? static_cast<float>(v->f) : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = ReadAs(key, PrefType::String);
    return v ? std::move(v->s) : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    PrefsStore::Value v;
    v.type = PrefType::Int;
    v.i = value;
    Store()->Write(key, v);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    PrefsStore::Value v;
    v.type = PrefType::Float;
    v.f = value;
    Store()->Write(key, v);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    PrefsStore::Value v;
    v.type = PrefType::String;
    v.s = value;
    Store()->Write(key, v);
}

// The type is not checked, so this can be true for a key that GetInt answers with its default.
bool PlayerPrefs::HasKey(const std::string& key) { return Store()->Read(key).has_value(); }

void PlayerPrefs::DeleteKey(const std::string& key) { Store()->Erase(key); }

void PlayerPrefs::DeleteAll() { Store()->EraseAll(); }

void PlayerPrefs::Save() { Store()->Flush(); }
void PlayerPrefs::SaveForExit() { Store()->FlushForExit(); }

PrefsStatus PlayerPrefs::Status() { return Store()->Status(); }

}  // namespace qv
