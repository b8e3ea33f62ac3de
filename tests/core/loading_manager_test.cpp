/*
 * Checks the loading scene: the defaults written on a first start, the choice of language and
 * resolution, and the progress bar that waits for the next scene. Creating the manager already
 * sets the frame rate, the resolution and the profile, while the load itself begins with the first
 * frame. From then on each test frame runs the scene first and moves the load on afterwards, so
 * the bar shows the progress reached by the frame before. The load is held at exactly
 * kHeldProgress until the manager allows activation, and only then does it finish.
 */
#include "core/loading_manager.hpp"

#include <algorithm>

#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "core/stepwise_scene_load.hpp"
#include "core_fixture.hpp"
#include "engine/core/application.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"

namespace {

using qv::PlayerPrefs;
constexpr float kFrame = 1.f / 60.f;

TEST(LoadingRules, LanguageOfTheDesktopLocale) {
    struct Case {
        const char* locale;
        int language;
    };
    // The part before the first separator decides, whatever its case, and it must match as a
    // whole: "RU_ru" is Russian, but "rus" is not and falls back to English like every other
    // locale here.
    const Case cases[] = {
        {"ru", 1},    {"ru_RU.UTF-8", 1},
        {"RU_ru", 1}, {"de_DE", 2},
        {"de-AT", 2}, {"de_CH.UTF-8@euro", 2},
        {"en_US", 0}, {"", 0},
        {"C", 0},     {"POSIX", 0},
        {"fr_FR", 0}, {"rus", 0},
        {"uk_UA", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadingManager::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(LoadingRules, ScreensWiderThan1280GetSevenHundredTwentyLines) {
    struct Case {
        int w, h;
        std::optional<Resolution> expect;
    };
    // The new width is w * 720 / h: 2960 * 720 / 1440 = 1480. The limit is on width alone: 1280 is
    // left as it is, while 1281x720 gets an answer even though the size stays the same.
    const Case cases[] = {
        {2560, 1440, Resolution{1280, 720}}, {2960, 1440, Resolution{1480, 720}}, {1280, 720, std::nullopt},
        {1920, 1080, Resolution{1280, 720}}, {3440, 1440, Resolution{1720, 720}}, {1024, 768, std::nullopt},
        {1281, 720, Resolution{1281, 720}},  {2400, 1080, Resolution{1600, 720}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadingManager::LimitedResolution(c.w, c.h), c.expect) << c.w << "x" << c.h;
    qv::Log::SetEcho(false);
    // The height is the divisor, so 0 has to be caught before the width is worked out.
    EXPECT_EQ(LoadingManager::LimitedResolution(2000, 0), std::nullopt);
    qv::Log::SetEcho(true);
}

class FirstStartTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        qv::Application::systemLanguage = "de_DE.UTF-8";
    }
    void TearDown() override {
        // The locale is a global that CoreTest does not reset, so without this it would carry over
        // into later tests.
        qv::Application::systemLanguage.clear();
        CoreTest::TearDown();
    }
};

TEST_F(FirstStartTest, WritesExactlyTheDefaultsInOrderOnce) {
    EXPECT_TRUE(LoadingManager::RunFirstStartDefaults());
    const std::vector<std::string> order{
        "BowUnlocked", "IsFirstPlay", "Day",  "LastOpenDay", "Sound",      "Audio",  "Level",    "BestScore",
        "Gold",        "Language",    "Heal", "Shield",      "TimeOfGift", "CurBow", "CurOutfit"};
    EXPECT_EQ(store->writes, order);
    auto keys = store->Keys();
    std::sort(keys.begin(), keys.end());
    auto sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Keys() is sorted first so that the order in which the store lists its keys does not matter.
    EXPECT_EQ(keys, sorted);

    // The raw string is checked as well as the array it reads back as: a change of the stored form
    // would break existing profiles even if writing and reading still agreed with each other.
    EXPECT_EQ(PlayerPrefs::GetString("BowUnlocked"), "AQAAAAA=");
    EXPECT_EQ(PrefsArrayStore::GetIntArray("BowUnlocked"), std::vector<int>{0});
    // The day comes from the fixed clock in CoreTest, with the time at midnight.
    EXPECT_EQ(PlayerPrefs::GetString("LastOpenDay"), "2024-03-09 00:00:00");
    const std::pair<const char*, int> ints[] = {
        {"IsFirstPlay", 1}, {"Day", 0},    {"Sound", 1},     {"Audio", 1}, {"Level", 1},
        {"BestScore", 0},   {"Gold", 0},   {"Language", 2},  {"Heal", 1},  {"Shield", 1},
        {"TimeOfGift", 5},  {"CurBow", 0}, {"CurOutfit", -1}};
    // The fallback 12345 matches no default, so a key that was never written fails; with a
    // fallback of 0, a missing Gold would pass.
    for (auto [key, value] : ints) EXPECT_EQ(PlayerPrefs::GetInt(key, 12345), value) << key;

    // The player changes things; a second start rewrites none of them.
    PlayerPrefs::SetInt("Gold", 250);
    PlayerPrefs::SetInt("Language", 0);
    // The repeated 4 shows that the array is left exactly as stored, not rebuilt.
    PrefsArrayStore::SetIntArray("BowUnlocked", {0, 4, 4});
    store->writes.clear();
    EXPECT_FALSE(LoadingManager::RunFirstStartDefaults());
    EXPECT_TRUE(store->writes.empty());
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 250);
    EXPECT_EQ(PlayerPrefs::GetInt("Language"), 0);
    EXPECT_EQ(PrefsArrayStore::GetIntArray("BowUnlocked"), (std::vector<int>{0, 4, 4}));
}

TEST_F(FirstStartTest, LanguageFollowsTheDesktop) {
    const std::pair<const char*, int> cases[] = {
        {"ru_RU.UTF-8", 1}, {"de-AT", 2}, {"en_GB.UTF-8", 0}, {"", 0}};
    for (auto [locale, language] : cases) {
        // Emptying the store makes the next call a first start again.
        store->EraseAll();
        qv::Application::systemLanguage = locale;
        LoadingManager::RunFirstStartDefaults();
        EXPECT_EQ(PlayerPrefs::GetInt("Language", -1), language) << locale;
    }
}

// A load that reports a scripted progress, one value per frame, and goes live the frame after
// activation is allowed at the held value.
class ScriptedLoad : public SceneLoadOperation {
  public:
    explicit ScriptedLoad(std::vector<float> script) : script_(std::move(script)) {}
    // Past the end of the script the last value is repeated, so the script must not be empty.
    float progress() const override { return done_ ? 1.f : script_[std::min(frame_, script_.size() - 1)]; }
    bool isDone() const override { return done_; }
    // Stands for the engine's work after the scene's frame, so the test has to call it after
    // Frame. Finishing takes both the permission and exactly the held value; otherwise the script
    // moves on by one.
    void EndOfFrame() {
        if (allowSceneActivation && progress() == kHeldProgress)
            done_ = true;
        else
            ++frame_;
    }

  private:
    std::vector<float> script_;
    size_t frame_ = 0;
    bool done_ = false;
};

class LoadingSceneTest : public CoreTest {
  protected:
    void TearDown() override {
        // The callback holds a reference to a vector local to the test, which is gone by now, so
        // it must not stay set. The screen size is global too.
        qv::Screen::onSetResolution = nullptr;
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
        CoreTest::TearDown();
    }
    qv::Scene scene;
};

TEST_F(LoadingSceneTest, CreationFixesFrameRateResolutionAndProfile) {
    // Differs from the expected 60, so the check cannot pass on a value that was already there.
    qv::Application::targetFrameRate = 30;
    qv::Screen::width = 2960;
    qv::Screen::height = 1440;
    std::vector<Resolution> asked;
    qv::Screen::onSetResolution = [&](int w, int h, bool) { asked.push_back({w, h}); };
    // No frame is run before the checks below, so all of this has to happen while the component is
    // being added.
    auto* lm = scene.CreateNode("Loading")->AddComponent<LoadingManager>();
    EXPECT_EQ(LoadingManager::instance, lm);
    EXPECT_EQ(qv::Application::targetFrameRate, 60);
    EXPECT_EQ(asked, (std::vector<Resolution>{{1480, 720}}));
    EXPECT_EQ(PlayerPrefs::GetInt("IsFirstPlay"), 1);

    // The same store with a screen at the limit: no further resolution request and no second round
    // of defaults.
    qv::Scene second;
    qv::Screen::width = 1280;
    qv::Screen::height = 720;
    store->writes.clear();
    second.CreateNode("Loading")->AddComponent<LoadingManager>();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(store->writes.empty());
}

TEST_F(LoadingSceneTest, FillJumpsToFullAndActivatesExactlyAtPointNine) {
    // 0.95 never comes from a real load, but it shows that only the held value counts.
    auto op = std::make_shared<ScriptedLoad>(std::vector<float>{0.f, 0.3f, 0.6f, 0.89999f, 0.95f, 0.9f});
    auto* lm = scene.CreateNode("Loading")->AddComponent<LoadingManager>();
    int asked = -1;
    lm->loadSceneAsync = [&](int index) {
        asked = index;
        return op;
    };
    std::vector<float> fills;
    std::vector<bool> allowed;
    // The limit of 10 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    for (int frame = 0; frame < 10 && !op->isDone(); ++frame) {
        scene.Frame(kFrame);
        fills.push_back(lm->loadingImg);
        allowed.push_back(op->allowSceneActivation);
        op->EndOfFrame();
    }
    EXPECT_EQ(asked, 1);
    // The bar copies the progress, 0.95 included, until 0.9 comes up in the sixth frame; then it
    // shows 1, not 0.9, and activation is allowed in that same frame.
    EXPECT_EQ(fills, (std::vector<float>{0.f, 0.3f, 0.6f, 0.89999f, 0.95f, 1.f}));
    EXPECT_EQ(allowed, (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_TRUE(op->isDone());
    // The routine sees the load done and ends.
    scene.Frame(kFrame);
    EXPECT_EQ(scene.runningRoutineCount(), 0);
    EXPECT_EQ(lm->loadingImg, 1.f);
}

TEST_F(LoadingSceneTest, StepwiseLoadBuildsTheSceneBehindTheBar) {
    std::vector<int> built;
    int activations = 0;
    // Kept outside the loader so the test can advance it. It is null until the first frame calls
    // the loader, so Frame has to come before Advance in the loop.
    std::shared_ptr<StepwiseSceneLoad> op;
    auto* lm = scene.CreateNode("Loading")->AddComponent<LoadingManager>();
    lm->loadSceneAsync = [&](int) {
        std::vector<StepwiseSceneLoad::Step> steps;
        // i is captured by value, so each step records its own number.
        for (int i = 0; i < 4; ++i) steps.push_back([&built, i] { built.push_back(i); });
        op = std::make_shared<StepwiseSceneLoad>(std::move(steps), [&] { ++activations; });
        return op;
    };
    std::vector<float> fills;
    for (int frame = 0; frame < 20 && activations == 0; ++frame) {
        scene.Frame(kFrame);
        fills.push_back(lm->loadingImg);
        op->Advance(1);
    }
    EXPECT_EQ(built, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.f);
    ASSERT_EQ(fills.size(), 5u);
    // One of four steps is done by the second frame, and the steps share the range up to 0.9: 0.9
    // * 1 / 4 = 0.225. After the fourth step the load is held, and the fifth frame fills the bar.
    EXPECT_FLOAT_EQ(fills[1], 0.225f);
    EXPECT_EQ(fills.back(), 1.f);
    op->Advance(1);
    // Advancing a finished load must not activate the scene a second time.
    EXPECT_EQ(activations, 1);
}

TEST(StepwiseSceneLoad, HoldsAtPointNineUntilAllowed) {
    int activations = 0;
    StepwiseSceneLoad op({[] {}, [] {}}, [&] { ++activations; });
    op.allowSceneActivation = false;
    // Asking for 5 steps when there are 2 runs just those 2 and then holds.
    op.Advance(5);
    EXPECT_EQ(op.stepsDone(), 2);
    for (int i = 0; i < 3; ++i) {
        op.Advance();
        // Compared exactly on purpose: the manager reacts to this very value, so a sum that rounds
        // to something close would leave the bar waiting.
        EXPECT_EQ(op.progress(), SceneLoadOperation::kHeldProgress);
        EXPECT_FALSE(op.isDone());
    }
    op.allowSceneActivation = true;
    op.Advance();
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(activations, 1);
}

TEST_F(LoadingSceneTest, NoLoaderIsLoggedNotACrash) {
    // loadSceneAsync is left unset; the frame must log this and leave the bar at 0.
    auto* lm = scene.CreateNode("Loading")->AddComponent<LoadingManager>();
    scene.Frame(kFrame);
    EXPECT_TRUE(qv::Log::Contains("cannot be loaded"));
    EXPECT_EQ(lm->loadingImg, 0.f);
}

}  // namespace
