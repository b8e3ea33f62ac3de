#pragma once
// A memory profile for tests that shows which writes reach the profile together.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/prefs.hpp"

// Groups the writes the game makes into what reaches the profile together: one group per
// transaction, one per write made outside any.
class GroupingStore : public qv::PrefsStore {
public:
    std::optional<Value> Read(const std::string& key) const override { return inner_->Read(key); }
    void Write(const std::string& key, const Value& value) override {
        if (open_)
            groups.back().insert(key);
        else
            groups.push_back({key});
        inner_->Write(key, value);
    }
    void Erase(const std::string& key) override { inner_->Erase(key); }
    void EraseAll() override { inner_->EraseAll(); }
    std::vector<std::string> Keys() const override { return inner_->Keys(); }
    void BeginTransaction() override {
        open_ = true;
        groups.emplace_back();
    }
    void CommitTransaction() override { open_ = false; }
    // The group that wrote `key` last.
    std::set<std::string> GroupOf(const std::string& key) const {
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
            if (it->count(key)) return *it;
        return {};
    }
    std::vector<std::set<std::string>> groups;

private:
    std::shared_ptr<qv::PrefsStore> inner_ = qv::PlayerPrefs::MakeMemoryStore();
    bool open_ = false;
};
