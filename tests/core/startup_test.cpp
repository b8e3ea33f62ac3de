#include <gtest/gtest.h>

#include "app/loading_scene.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/text.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/prefs/prefs.hpp"
#include "support/game_harness.hpp"

// The whole start: loading scene, first-run defaults, game scene activation and the game state
// loaded from the profile before anything else reads it.
TEST(Startup, FreshProfileReachesTheGameSceneWithItsDefaults) {
    GameHarness game;
    ASSERT_TRUE(game.started());
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_EQ(qv::PlayerPrefs::GetInt("IsFirstPlay"), 1);
    EXPECT_EQ(PrefsArrayStore::GetIntArray("BowUnlocked"), std::vector<int>{0});
    EXPECT_EQ(GameController::instance->level, 1);
    EXPECT_EQ(GameController::instance->currentOutfit, -1);
    EXPECT_EQ(GameController::instance->heal, 1);
}

TEST(Startup, AnExistingProfileIsLoadedNotReset) {
    GameHarness::Options o;
    o.profile = [] {
        qv::PlayerPrefs::SetInt("IsFirstPlay", 1);
        qv::PlayerPrefs::SetInt("Level", 12);
        qv::PlayerPrefs::SetInt("Gold", 340);
    };
    GameHarness game(o);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(GameController::instance->level, 12);
    EXPECT_EQ(GameController::instance->gold, 340);
    EXPECT_FALSE(qv::PlayerPrefs::HasKey("Heal"));  // first-run defaults were not written again
}

// The loading screen says what it is doing, in the stored language.
TEST(Startup, TheLoadingScreenSaysLoadingInTheStoredLanguage) {
    const char* want[] = {"Loading…", "Загрузка…", "Lädt …"};
    for (int language = 0; language < 3; ++language) {
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::PlayerPrefs::SetInt("IsFirstPlay", 1);
        qv::PlayerPrefs::SetInt("Language", language);
        qv::Scene scene;
        scene.MakeActive();
        BuildLoadingScene(scene);
        qv::Node* line = scene.FindDeep("LoadingTxt");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->activeInHierarchy());
        EXPECT_EQ(line->GetComponent<qv::Text>()->text, want[language]);
    }
}
