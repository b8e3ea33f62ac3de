/*
 * Gives each platform test its own temporary folder and puts the process-wide services back to a
 * known state before and after it. The folder is a member of the fixture, so it exists before
 * SetUp and is removed only after TearDown has closed the log and shut the network down.
 */
#pragma once
// Shared bits of the platform tests: a scratch folder and a clean slate for the services.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/net/net.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/remote_config.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/share_sheet.hpp"
#include "engine/platform/url_opener.hpp"

namespace qvtest {

struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quiver-platform-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own writable buffer.
        if (::mkdtemp(tmpl.data())) path = tmpl;
        else path = std::filesystem::temp_directory_path() / "quiver-platform-fallback";
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error code form does not throw on a file system error, which matters in a
        // destructor.
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

// Returns an empty string for a missing file as well as for an empty one.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PlatformTest : ::testing::Test {
    ScratchDir dir;
    void SetUp() override {
        qv::Log::Clear();
        qv::Time::Reset();
        qv::Settings::Reset();
        qv::UrlOpener::Reset();
        qv::UrlOpener::SetLaunchEnabled(false);
        qv::ShareSheet::Reset();
        qv::RemoteConfig::Reset();
        qv::Analytics::Close();
        qv::Application::headless = true;
        qv::Application::persistentDataPath.clear();
    }
    void TearDown() override {
        qv::Analytics::Close();
        qv::RemoteConfig::Reset();
        qv::Net::Shutdown();
        qv::Settings::Reset();
        qv::UrlOpener::Reset();
        qv::Application::persistentDataPath.clear();
    }
};

}  // namespace qvtest
