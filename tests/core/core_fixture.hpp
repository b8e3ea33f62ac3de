#pragma once
// Small fixtures for the core tests: a fresh memory profile, a quiet log, and a store wrapper
// that records the order of writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/local_date.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"

// Passes every call to a memory store and remembers the keys written, in order.
class RecordingStore : public qv::PrefsStore {
  public:
    RecordingStore() : inner_(qv::PlayerPrefs::MakeMemoryStore()) {}
    std::optional<Value> Read(const std::string& key) const override { return inner_->Read(key); }
    void Write(const std::string& key, const Value& value) override {
        writes.push_back(key);
        inner_->Write(key, value);
    }
    void Erase(const std::string& key) override { inner_->Erase(key); }
    void EraseAll() override { inner_->EraseAll(); }
    std::vector<std::string> Keys() const override { return inner_->Keys(); }

    std::vector<std::string> writes;

  private:
    std::shared_ptr<qv::PrefsStore> inner_;
};

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_shared<RecordingStore>();
        qv::PlayerPrefs::SetStore(store);
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        qv::Time::Reset();
        qv::Random::InitState(1234);
        LocalDate::SetClock([] { return LocalDate{2024, 3, 9}; });
    }
    void TearDown() override {
        LocalDate::SetClock(nullptr);
        qv::Log::SetEcho(true);
    }
    std::shared_ptr<RecordingStore> store;
};
