/*
 * Checks the texts in three languages, from the loaded files to the labels on screen. The asset
 * tests compare the language files with one another, and the scene tests build a small canvas, run
 * one frame and read the labels back. Labels start out as "authored", so a text the manager left
 * alone can be told from one it set. After that first frame a new language shows only once
 * SetLanguageTxt runs again. The mission and upper-case tests call static functions and need no
 * scene.
 */
#include "core/language_manager.hpp"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game_scene_fixture.hpp"

namespace {

using qv::Log;
using qv::Node;
using qv::PlayerPrefs;
using qv::Text;

// Loaded once on first use and shared by the tests; it is const, so no test can change it for the
// next.
const LanguageListAsset& Asset() {
    static const LanguageListAsset asset = LanguageListAsset::LoadDefault();
    return asset;
}

// Expected texts come through here from the same asset; at() turns a wrong language index into an
// exception instead of a stray read.
const std::string& T(int language, const std::string& key) {
    return Asset().listLanguages.at(language).contentLanguages.Get(key);
}

TEST(LanguageAsset, EveryKeyInAllThreeLanguagesAndNoneEmpty) {
    Log::SetEcho(false);
    Log::Clear();
    const auto& asset = Asset();
    ASSERT_EQ(asset.listLanguages.size(), 3u);
    std::set<std::string> english;
    // The English keys are the reference the other two files are held to, in both directions: a
    // missing key and an extra one both fail.
    for (const auto& [key, text] : asset.listLanguages[0].contentLanguages.texts) english.insert(key);
    for (int i = 0; i < 3; ++i) {
        const auto& lang = asset.listLanguages[i];
        // The position in the list is used as the language number, so the record and its inner
        // text table must both carry that same number.
        EXPECT_EQ(static_cast<int>(lang.typeLanguage), i);
        EXPECT_EQ(static_cast<int>(lang.contentLanguages.typeLanguage), i);
        std::set<std::string> keys;
        for (const auto& [key, text] : lang.contentLanguages.texts) {
            keys.insert(key);
            EXPECT_FALSE(text.empty()) << LanguageListAsset::FileNames()[i] << ": \"" << key << "\" is empty";
        }
        EXPECT_EQ(keys, english) << LanguageListAsset::FileNames()[i] << " and en.json hold different keys";
    }
    // Checking English is enough, because the loop above has shown that the three key sets are
    // equal.
    for (const auto& key : LanguageManager::RequiredKeys())
        EXPECT_TRUE(english.count(key)) << "no text for the key \"" << key << "\"";
    // A translation is not the English text copied over (a few words are the same on purpose).
    int sameAsEnglish[3] = {0, 0, 0};
    // Each match adds 1. No Russian text may equal the English one, while up to 8 German ones may.
    for (const auto& key : english)
        for (int i = 1; i < 3; ++i) sameAsEnglish[i] += T(i, key) == T(0, key);
    EXPECT_LE(sameAsEnglish[1], 0);
    EXPECT_LE(sameAsEnglish[2], 8);
    Log::SetEcho(true);
}

TEST(LanguageAsset, ABrokenRecordIsLoggedAndKeptInItsPlace) {
    Log::SetEcho(false);
    Log::Clear();
    // The record claims 2 but is loaded for place 1. The place wins, so the language is Russian,
    // and the mismatch is logged. The number under "menu" is dropped without losing "ok" beside
    // it.
    auto lang = LanguageListAsset::FromJson(nlohmann::json::parse(R"({"typeLanguage": 2,
        "texts": {"ok": "OK", "menu": 7}})"),
                                            1, "ru.json");
    EXPECT_EQ(lang.typeLanguage, TypeLanguage::Russian);
    EXPECT_EQ(lang.contentLanguages.Get("ok"), "OK");
    EXPECT_FALSE(lang.contentLanguages.Has("menu"));
    EXPECT_TRUE(Log::Contains("\"typeLanguage\" should be 1"));
    EXPECT_TRUE(Log::Contains("\"menu\" is not a string"));

    // An array in place of an object gives an empty table, not an exception.
    auto none = LanguageListAsset::FromJson(nlohmann::json::array(), 0, "en.json");
    EXPECT_TRUE(none.contentLanguages.texts.empty());
    Log::SetEcho(true);
}

// The interface as panels build it: texts by name, a button with its label child, a hidden panel,
// a group that happens to share a label's name, and a text that only names a key.
class LanguageTest : public GameSceneTest {
  protected:
    // The order matters: the stored language must be there before the first frame, in which the
    // game state loads it and the manager then fills the labels. Build(false) leaves out the bow
    // and outfit content, which these tests do not use.
    void Start(int language) {
        PlayerPrefs::SetInt("Language", language);
        Build(false);
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<qv::Canvas>();
        Node* revive = canvas->CreateChild("RevivePanel");
        AddText(revive, "continueTitle");
        Node* btn = revive->CreateChild("continueBtn");
        btn->AddComponent<qv::UIRect>();
        AddText(btn, "Label");
        Node* win = canvas->CreateChild("EndWinPanel");
        AddText(win, "bestScoreEndWin");
        Node* lose = canvas->CreateChild("EndLosePanel");
        AddText(lose, "bestScoreEndLose");
        AddText(lose, "menuEndLose");
        // Hidden before the first frame, so its labels are filled only if the manager also reaches
        // inactive nodes.
        lose->SetActive(false);
        Node* settings = canvas->CreateChild("setting");  // a panel named like the title label
        settingsTitle = AddText(settings, "Title");
        AddText(settings, "offMusic");
        AddText(settings, "onMusic");
        AddText(canvas, "player2EndPvP");
        keyed = AddText(canvas, "RateNowCaption");
        // The node's name matches no key, so this text can be filled only through textKey.
        keyed->textKey = "rateNow";
        manager = scene.CreateNode("LanguageManager")->AddComponent<LanguageManager>();
        scene.Frame(1.f / 60.f);  // Start: the profile, then the texts
    }
    Text* AddText(Node* parent, const std::string& name) {
        Node* n = parent->CreateChild(name);
        n->AddComponent<qv::UIRect>();
        auto* t = n->AddComponent<Text>();
        t->text = "authored";
        return t;
    }
    // Reads a label's own text first and then that of a child named "Label", as buttons have. The
    // bracketed results make a failed comparison say what was wrong in the scene.
    std::string Label(const std::string& name) const {
        Node* n = scene.FindDeep(name);
        if (!n) return "<missing>";
        if (auto* t = n->GetComponent<Text>()) return t->text;
        if (Node* l = n->Find("Label")) return l->GetComponent<Text>()->text;
        return "<no text>";
    }
    LanguageManager* manager = nullptr;
    Text* settingsTitle = nullptr;
    Text* keyed = nullptr;
};

// Literal texts for the labels that are joined or changed in case. They pin the final wording,
// while the comparisons with T() in the test pin how it is put together from the asset.
struct LanguageCase {
    int language;
    const char* continueTitle;
    const char* bestScore;
    const char* offMusic;
    const char* player2;
};

// GoogleTest finds this by the argument's type and uses it in failure messages in place of a dump
// of the struct's bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << "language " << c.language; }

class LanguageAtStart : public LanguageTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageAtStart, LabelsAndStringsOfTheStoredLanguage) {
    const LanguageCase& c = GetParam();
    Start(c.language);
    ASSERT_EQ(LanguageManager::instance, manager);
    const int l = c.language;

    // The joined labels, as the panels show them.
    EXPECT_EQ(Label("continueTitle"), c.continueTitle);
    EXPECT_EQ(Label("continueTitle"), T(l, "continueTxt") + "?");
    EXPECT_EQ(Label("bestScoreEndWin"), c.bestScore);
    // Two entries joined by a space: "Best" and "Score" give "Best Score".
    EXPECT_EQ(Label("bestScoreEndWin"), T(l, "best") + " " + T(l, "score"));
    EXPECT_EQ(Label("bestScoreEndLose"), c.bestScore);
    EXPECT_EQ(Label("offMusic"), c.offMusic);
    EXPECT_EQ(Label("player2EndPvP"), c.player2);
    // A button's label, a hidden panel, plain keys.
    EXPECT_EQ(Label("continueBtn"), T(l, "continueTxt"));
    EXPECT_EQ(Label("menuEndLose"), T(l, "menu"));
    EXPECT_EQ(Label("onMusic"), T(l, "on"));
    EXPECT_EQ(keyed->text, T(l, "rateNow"));
    // A panel named like a label does not lend its texts to it.
    EXPECT_EQ(settingsTitle->text, "authored");

    EXPECT_EQ(manager->level, T(l, "level"));
    EXPECT_EQ(manager->best, T(l, "best"));
    EXPECT_EQ(manager->score, T(l, "score"));
    EXPECT_EQ(manager->player, T(l, "player"));
    EXPECT_EQ(manager->win, T(l, "win"));
    EXPECT_EQ(manager->draw, T(l, "draw"));
    EXPECT_EQ(manager->left, T(l, "left"));
    EXPECT_EQ(manager->right, T(l, "right"));
    EXPECT_EQ(manager->visitUs, T(l, "visitUs"));
}

// Supplies the suffix of each test's name, which may hold only letters, digits and underscores.
// The language number is the index, so it must stay within 0 to 2.
std::string LanguageName(const ::testing::TestParamInfo<LanguageCase>& info) {
    static const char* names[] = {"English", "Russian", "German"};
    return names[info.param.language];
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageAtStart,
                         ::testing::Values(LanguageCase{0, "Continue?", "Best Score", "OFF", "Player 2"},
                                           LanguageCase{1, "Продолжить?", "Лучший счёт", "ВЫКЛ", "Игрок 2"},
                                           LanguageCase{2, "Weiterspielen?", "Bester Punktestand", "AUS",
                                                        "Spieler 2"}),
                         LanguageName);

TEST_F(LanguageTest, ChangingTheLanguageChangesEveryLabelAtOnce) {
    Start(0);
    EXPECT_EQ(Label("continueTitle"), "Continue?");
    // Set on the running game state and not in the store: the manager takes the current language
    // from there.
    game->language = 1;
    manager->SetLanguageTxt();
    EXPECT_EQ(Label("continueTitle"), "Продолжить?");
    EXPECT_EQ(Label("menuEndLose"), "Меню");
    EXPECT_EQ(keyed->text, "Оценить");
    EXPECT_EQ(manager->level, "Уровень");
    game->language = 2;
    manager->SetLanguageTxt();
    EXPECT_EQ(Label("offMusic"), "AUS");
    // "Level" is the same word in German and English, so it is the "AUS" above that proves German
    // is shown.
    EXPECT_EQ(manager->level, "Level");
}

TEST_F(LanguageTest, PanelsThatDoNotExistYetAreSkippedQuietly) {
    Start(1);
    // The small canvas lacks most panels of the real game; their absence must not produce a line
    // in the log.
    for (const auto& line : Log::Lines()) {
        EXPECT_EQ(line.find("texts:"), std::string::npos) << line;
    }
    // A panel built later gets its texts from its keys.
    Node* later = scene.CreateNode("DailyBonusPanel");
    Text* title = AddText(later, "dailyReward");
    title->textKey = "dailyReward";
    Text* unknown = AddText(later, "Odd");
    unknown->textKey = "noSuchKey";
    // The result counts the texts that were filled: the known key gives 1, and the unknown one
    // adds nothing, keeps its text and is logged.
    EXPECT_EQ(LanguageManager::Localise(later), 1);
    EXPECT_EQ(title->text, "Ежедневная награда");
    EXPECT_EQ(unknown->text, "authored");
    EXPECT_TRUE(Log::Contains("no language has the key \"noSuchKey\""));
    // The argument takes the place of the placeholder inside the translated sentence.
    EXPECT_EQ(manager->Format("videoRewardIn", "12"), "Награда через 12 с");
}

TEST_F(LanguageTest, ALanguageOutOfRangeShowsEnglish) {
    Start(0);
    game->language = 7;
    manager->SetLanguageTxt();
    EXPECT_EQ(Label("continueTitle"), "Continue?");
    EXPECT_TRUE(Log::Contains("language 7 is out of range"));
    game->language = -1;
    // Below the range as well as above it, the answer is language 0.
    EXPECT_EQ(manager->CurrentLanguage(), 0);
}

TEST(OutfitMission, KillFiftyEnemiesInEachLanguage) {
    const auto lines = LanguageManager::OutfitMissionLines(MissionToAchiveOutFit::KillNEnemy, 50);
    EXPECT_EQ(lines[0], "Kill 50 enemies");
    EXPECT_EQ(lines[1], "KУбийство 50 враги");
    EXPECT_EQ(lines[2], "Töten 50 feind");
    // The Russian line starts with a Latin K, then the Cyrillic word.
    EXPECT_EQ(lines[1][0], 'K');
    // In UTF-8 a Cyrillic letter takes two bytes, so the single byte at index 0 is the Latin K and
    // the two bytes after it are one letter.
    EXPECT_EQ(lines[1].substr(1, 2), "У");
    auto f = LanguageManager::OutfitMissionFragments(MissionToAchiveOutFit::KillNEnemy, 0);
    ASSERT_TRUE(f.has_value());
    // The fragments carry their own spaces; the count goes between them with nothing added: "Kill
    // " + "50" + " enemies".
    EXPECT_STREQ(f->prefix, "Kill ");
    EXPECT_STREQ(f->suffix, " enemies");
}

TEST(OutfitMission, EveryKindAsAuthored) {
    using K = MissionToAchiveOutFit;
    struct Case {
        K kind;
        const char* en;
        const char* ru;
        const char* de;
    };
    const Case cases[] = {
        {K::PlayGameNDays, "Play game 7 days", "Играть в игру 7 дней", "Spiel spielen 7 tage"},
        {K::ShootNArrow, "Shoot 7 arrows", "стрелять 7 стрелы", "Schießen 7 pfeile"},
        {K::HeadshotNTime, "HeadShot 7 times", "Выстрел в голову 7 раз", "Kopfschuss 7 mal"},
        {K::KillNEnemy, "Kill 7 enemies", "KУбийство 7 враги", "Töten 7 feind"},
        {K::KillNBoss, "Kill 7 bosses", "Убийство 7 Боссы", "Töten 7 bosse"},
        {K::EarnGold, "Earn 7 coins", "Заработайте 7 монет", "Verdiene 7 Münzen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageManager::OutfitMissionLine(c.kind, 7, 0), c.en);
        EXPECT_EQ(LanguageManager::OutfitMissionLine(c.kind, 7, 1), c.ru);
        EXPECT_EQ(LanguageManager::OutfitMissionLine(c.kind, 7, 2), c.de);
    }
    EXPECT_FALSE(LanguageManager::OutfitMissionFragments(K::None, 0).has_value());
    // With no mission kind the lines are fully empty; not even the number 7 is left.
    for (const auto& line : LanguageManager::OutfitMissionLines(K::None, 7)) EXPECT_TRUE(line.empty());
}

TEST(LanguageText, UpperCaseForAllThreeAlphabets) {
    // The result can be longer than the input: ß becomes two letters, SS. The ё is a case of its
    // own because it lies outside the unbroken run from а to я in Unicode. Digits, spaces and €
    // pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"off", "OFF"},         {"Выкл", "ВЫКЛ"},         {"ёжик", "ЁЖИК"},
        {"Aus", "AUS"},         {"Größe", "GRÖSSE"},      {"über 5 €", "ÜBER 5 €"},
        {"", ""},               {"already UP", "ALREADY UP"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(LanguageManager::ToUpper(in), out) << in;
    // A broken byte does not stop the rest.
    EXPECT_EQ(LanguageManager::ToUpper("a\xFF" "b"), "A\xEF\xBF\xBD" "B");
}

}  // namespace
