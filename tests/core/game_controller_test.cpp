/*
 * Checks what the game state takes from the stored profile on the scene's first frame, and how it
 * sorts the bow catalogue into lists by arrow flags. The scene tests fill the preference store,
 * build or create the node and then run one frame, because loading happens in Start and not at
 * creation. Where writes matter, the recorded list is cleared just before that frame, so whatever
 * it holds afterwards came from the start itself. Damaged values are replaced in memory and
 * logged, while the store keeps them. The GroupBows tests need no scene and call the static
 * function directly.
 */
#include "core/prefs_array_store.hpp"
#include "game_scene_fixture.hpp"
#include "support/test_log.hpp"

namespace {

using qv::PlayerPrefs;

// A manager of the default order made before the game state: its Start must still see the
// loaded profile.
class ProfileReader : public qv::Behaviour {
  public:
    // -1 means Start never ran; neither expected value can be mistaken for it.
    int goldSeen = -1;
    int groupedSeen = -1;
    void Start() override {
        goldSeen = GameController::instance->gold;
        groupedSeen = static_cast<int>(GameController::instance->bow1.size());
    }
};

class GameControllerTest : public GameSceneTest {};

TEST_F(GameControllerTest, StartLoadsTheProfileBeforeOtherManagersStart) {
    const std::pair<const char*, int> keys[] = {
        {"StartLv", 4},   {"EndLv", 7},      {"Control", 1},   {"Level", 12},
        {"Gold", 345},    {"MaxGold", 900},  {"Sound", 1},     {"Audio", 0},
        {"Language", 2},  {"BestScore", 77}, {"CurScore", 11}, {"CurBow", 5},
        {"CurOutfit", 3}, {"Heal", 2},       {"Shield", 4},    {"IsPlayTutorial", 1}};
    for (auto [k, v] : keys) PlayerPrefs::SetInt(k, v);
    PrefsArrayStore::SetIntArray("OutfitUnlocked", {2, 4});  // the worn outfit (id 4) is owned
    // Created before Build adds the game state, so creation order alone would let this Start run
    // first and read an unloaded profile.
    auto* reader = scene.CreateNode("Early")->AddComponent<ProfileReader>();
    Build();
    EXPECT_EQ(GameController::instance, game);
    // A leftover count, to show that Start sets it back to 0.
    game->countPlay = 9;
    // The seeding above went through the same recording store, so its writes are dropped before
    // the frame under test.
    store->writes.clear();
    Step(1);

    EXPECT_EQ(game->startLv, 4);
    EXPECT_EQ(game->endLv, 7);
    EXPECT_EQ(game->control, 1);
    EXPECT_EQ(game->level, 12);
    EXPECT_EQ(game->gold, 345);
    EXPECT_EQ(game->maxGold, 900);
    EXPECT_EQ(game->sound, 1);
    EXPECT_EQ(game->music, 0);
    EXPECT_EQ(game->language, 2);
    EXPECT_EQ(game->bestScore, 77);
    EXPECT_EQ(game->score, 11);
    EXPECT_EQ(game->currentBow, 5);
    EXPECT_EQ(game->currentOutfit, 3);
    EXPECT_EQ(game->heal, 2);
    EXPECT_EQ(game->shield, 4);
    EXPECT_EQ(game->isPlayTutorial, 1);
    EXPECT_EQ(game->countPlay, 0);
    EXPECT_EQ(reader->goldSeen, 345);
    // 12 is the number of single-arrow bows in the authored catalogue (ids 0 to 11), so the
    // grouping is also finished before other managers start.
    EXPECT_EQ(reader->groupedSeen, 12);
    // Loading reads; it writes nothing.
    EXPECT_TRUE(store->writes.empty());
}

TEST_F(GameControllerTest, MusicSwitchAppliedToItsOwnSourceAtStart) {
    for (int on : {1, 0}) {
        // Each value gets a scene of its own, since Start has to run again to read the changed
        // key.
        qv::Scene local;
        qv::Node* n = local.CreateNode("GameController");
        auto* src = n->AddComponent<qv::AudioSource>();
        n->AddComponent<SoundAndAudioManager>();
        n->AddComponent<GameController>();
        PlayerPrefs::SetInt("Sound", on);
        local.Frame(1.f / 60.f);
        EXPECT_EQ(src->enabled(), on == 1) << on;
    }
}

TEST_F(GameControllerTest, ScreenEdgesAndBackgroundAtStart) {
    Build();
    Step(1);
    EXPECT_NEAR(game->height, 10.f, 1e-4f);
    // The width is the height times the screen's aspect: 10 * 1280 / 720 is about 17.78.
    EXPECT_NEAR(game->width, 10.f * 1280.f / 720.f, 1e-3f);
    ASSERT_EQ(game->bg.size(), 4u);
    EXPECT_EQ(game->cloud1.size(), game->bg.size());
    EXPECT_EQ(game->cloud2.size(), game->bg.size());
    EXPECT_GE(game->rdBG, 0);
    EXPECT_LT(game->rdBG, 4);
}

TEST_F(GameControllerTest, DamagedBowChoiceFallsBackWithoutRewriting) {
    // The authored catalogue has 35 bows, so 99 points past its end; bow 0 is used instead.
    PlayerPrefs::SetInt("CurBow", 99);
    Build();
    store->writes.clear();
    Step(1);
    EXPECT_EQ(game->currentBow, 0);
    EXPECT_TRUE(qv::Log::Contains("stored bow 99"));
    EXPECT_EQ(PlayerPrefs::GetInt("CurBow"), 99);
    EXPECT_TRUE(store->writes.empty());
}

// A worn outfit must exist and be owned (received, or one of the two bonus outfits 19 and 20);
// anything else reads as none worn, with one line, and the stored keys stay as they were.
TEST_F(GameControllerTest, WornOutfitMustExistAndBeOwned) {
    struct Case {
        int stored;
        std::vector<int> owned;
        int worn;
    };
    // Stored values count from 0 and owned ids from 1: stored 5 is outfit 6, which {1, 2} lacks,
    // while stored 1 is outfit 2, which it has. Stored 18 is id 19 and needs no entry.
    const Case cases[] = {
        {40, {1, 2}, -1},  // past the list
        {-5, {}, -1},      // below "none"
        {5, {1, 2}, -1},   // outfit 6, never received
        {1, {1, 2}, 1},    // outfit 2, received
        {18, {}, 18},      // outfit 19, a bonus outfit
        {-1, {}, -1},      // none worn: nothing to say
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt("CurOutfit", c.stored);
        PrefsArrayStore::SetIntArray("OutfitUnlocked", c.owned);
        qv::Log::Clear();
        qv::Scene local;
        qv::Node* n = local.CreateNode("GameController");
        auto* g = n->AddComponent<GameController>();
        g->LoadAuthoredContent();
        local.Frame(1.f / 60.f);
        EXPECT_EQ(g->currentOutfit, c.worn);
        // A line is due just when the value was replaced. The stored -1 is a proper "none", so it
        // stays silent although it gives the same result as the damaged values.
        EXPECT_EQ(LogCount("stored outfit"), c.worn == c.stored ? 0 : 1);
        EXPECT_EQ(PlayerPrefs::GetInt("CurOutfit"), c.stored);
    }
}

// Builds a record from one letter per flag. Letters can be combined in any order, and an empty
// string leaves the defaults, which group as a single-arrow bow.
BowRecord WithFlags(const char* flags) {
    BowRecord b;
    for (const char* p = flags; *p; ++p) switch (*p) {
            case 'd':
                b.isDoubleArrowDiscrete = true;
                break;
            case 'D':
                b.isDoubleArrowTogether = true;
                break;
            case 't':
                b.isTrippleArrowDiscrete = true;
                break;
            case 'T':
                b.isTrippleArrowTogether = true;
                break;
        }
    return b;
}

// The lists are tried in the order d, D, t, T, and an id goes into the first that fits: 6 ("dT")
// lands in the two-discrete list, 8 ("DtT") in two-together, 9 ("Tt") in three-discrete. The order
// of the letters plays no part.
TEST(GroupBows, EachIdLandsInTheFirstMatchingList) {
    // d = two discrete, D = two together, t = three discrete, T = three together.
    const char* kinds[30] = {"",  "d", "D", "t", "T", "",     "dT", "tD", "DtT", "Tt", "", "", "", "", "",
                             "T", "T", "t", "D", "d", "dDtT", "",   "",   "",    "",   "", "", "", "", "t"};
    std::vector<BowRecord> bows;
    for (const char* k : kinds) bows.push_back(WithFlags(k));
    // These carry a flag on purpose: if ids past 29 were grouped, they would show up in
    // bow2Discrete.
    for (int i = 0; i < 5; ++i) bows.push_back(WithFlags("d"));  // ids 30-34: in no list
    BowGroups g = GameController::GroupBows(bows);
    EXPECT_EQ(g.bow2Discrete, (std::vector<int>{1, 6, 19, 20}));
    EXPECT_EQ(g.bow2Together, (std::vector<int>{2, 7, 8, 18}));
    EXPECT_EQ(g.bow3Discrete, (std::vector<int>{3, 9, 17, 29}));
    EXPECT_EQ(g.bow3Together, (std::vector<int>{4, 15, 16}));
    EXPECT_EQ(g.bow1, (std::vector<int>{0, 5, 10, 11, 12, 13, 14, 21, 22, 23, 24, 25, 26, 27, 28}));
    size_t total = g.bow1.size() + g.bow2Discrete.size() + g.bow2Together.size() + g.bow3Discrete.size() +
                   g.bow3Together.size();
    // 15 + 4 + 4 + 4 + 3 = 30, so no id is lost or listed twice.
    EXPECT_EQ(total, 30u);
}

TEST(GroupBows, ShortCatalogueIsLoggedNotOverrun) {
    // Plain TEST cases do not run the CoreTest fixture, so the echo and the old log lines are
    // handled here and the echo is turned back on at the end.
    qv::Log::SetEcho(false);
    qv::Log::Clear();
    std::vector<BowRecord> bows(20);
    BowGroups g = GameController::GroupBows(bows);
    // The 20 records that exist are still grouped; the first absent id, 20, is the one named in
    // the log.
    EXPECT_EQ(g.bow1.size(), 20u);
    EXPECT_TRUE(qv::Log::Contains("bow 20 is missing"));
    qv::Log::SetEcho(true);
}

TEST_F(GameControllerTest, TheAuthoredBowsFillEveryGroup) {
    Build();
    Step(1);
    // 12 + 5 + 5 + 4 + 4 = 30 of the 35 bows are grouped; ids 30 to 34 belong to no list.
    EXPECT_EQ(game->bows.size(), 35u);
    EXPECT_EQ(game->outfitOfPlayers.size(), 20u);
    EXPECT_EQ(game->bow1, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(game->bow2Discrete, (std::vector<int>{12, 13, 14, 15, 16}));
    EXPECT_EQ(game->bow2Together, (std::vector<int>{17, 18, 19, 20, 21}));
    EXPECT_EQ(game->bow3Discrete, (std::vector<int>{22, 23, 24, 25}));
    EXPECT_EQ(game->bow3Together, (std::vector<int>{26, 27, 28, 29}));
}

}  // namespace
