/*
 * Checks the bow and outfit data the game ships against the rules that the store, the computer's
 * aim and the animations rely on, and checks that broken data is logged and replaced by usable
 * values. The authored data comes in through LoadDefault, while Parse takes text written in the
 * test and Load takes a path. The tests read the engine's shared log as well as the catalogues, so
 * where earlier messages would confuse a check, the log is cleared first.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/bow_catalogue.hpp"
#include "core/game_controller.hpp"
#include "core/outfit_catalogue.hpp"
#include "core_fixture.hpp"

namespace {

// Adds nothing to CoreTest; it only gives these tests a suite name of their own.
class CatalogueTest : public CoreTest {};

TEST_F(CatalogueTest, AuthoredBowsLoadCleanly) {
    BowCatalogue cat = BowCatalogue::LoadDefault();
    // The message after the macro is evaluated only when the check fails, so front() is not called
    // on an empty log.
    EXPECT_TRUE(qv::Log::Lines().empty()) << qv::Log::Lines().front();
    ASSERT_EQ(cat.bows.size(), 35u);
    // A bow's id is its place in the list, so inserting or reordering bows in the data changes
    // ids.
    for (int i = 0; i < 35; ++i) EXPECT_EQ(cat.bows[i].id, i);
    // One price per store page of six ordinary bows; the special page sells nothing.
    ASSERT_EQ(cat.valueAccessory.size(), 6u);
    for (int p = 0; p < 5; ++p) EXPECT_GT(cat.valueAccessory[p], 0);
    // Thirty ordinary bows fill five pages of six, which leaves the sixth price for the special
    // bows; it must be 0.
    EXPECT_EQ(cat.valueAccessory[5], 0);
    for (int p = 1; p < 5; ++p) EXPECT_GT(cat.valueAccessory[p], cat.valueAccessory[p - 1]);
}

TEST_F(CatalogueTest, OrdinaryBowsCoverEveryKindAndEffectAndGrowStronger) {
    BowCatalogue cat = BowCatalogue::LoadDefault();
    ASSERT_GE(cat.bows.size(), 30u);
    std::set<std::string> kinds, effects;
    for (int i = 0; i < 30; ++i) {
        const BowRecord& b = cat.bows[i];
        SCOPED_TRACE(b.nameBow);
        // Each bow is reduced to one code, so that the size of the set tells how many kinds occur.
        // The chain takes the first flag that is set, which is enough because the loader leaves a
        // bow at most one multi-arrow kind.
        kinds.insert(b.isDoubleArrowDiscrete    ? "2d"
                     : b.isDoubleArrowTogether  ? "2t"
                     : b.isTrippleArrowDiscrete ? "3d"
                     : b.isTrippleArrowTogether ? "3t"
                                                : "1");
        if (b.isFireArrow) effects.insert("fire");
        if (b.isIceArrow) effects.insert("ice");
        if (b.isBombArrow) effects.insert("bomb");
        EXPECT_FALSE(b.isBonusBow || b.isDailyMission);
        if (i > 0) {
            const BowRecord& prev = cat.bows[i - 1];
            // Damage must rise with every bow, while the other qualities may stay level but not
            // fall.
            EXPECT_GT(b.damage, prev.damage);
            EXPECT_GE(b.ArrowsPerShot(), prev.ArrowsPerShot());
            // The product is compared, not its factors: a bow may have a lower maxForce than the
            // one before if its ratio makes up for it.
            EXPECT_GE(b.ratioPerForce * b.maxForce, prev.ratioPerForce * prev.maxForce);
            EXPECT_GE(b.range, prev.range);
            EXPECT_GE(b.maxAngle, prev.maxAngle);
        }
    }
    EXPECT_EQ(kinds.size(), 5u);
    EXPECT_EQ(effects, (std::set<std::string>{"bomb", "fire", "ice"}));
    BowGroups g = GameController::GroupBows(cat.bows);
    // Grouping must find at least one bow for each way of shooting, so no group comes back empty.
    for (const auto* group : {&g.bow1, &g.bow2Discrete, &g.bow2Together, &g.bow3Discrete, &g.bow3Together})
        EXPECT_FALSE(group->empty());
}

TEST_F(CatalogueTest, EveryBowIsPlayableByPeopleAndTheComputer) {
    BowCatalogue cat = BowCatalogue::LoadDefault();
    std::set<std::string> names;
    for (const BowRecord& b : cat.bows) {
        SCOPED_TRACE(b.nameBow);
        // The set's insert reports false in second when the name was there already, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(b.nameBow).second) << "two bows share a name";
        EXPECT_FALSE(b.idAnim.empty());
        // The computer's aimed shot needs about 25 units a second of horizontal speed and more
        // from close range; a bow that cannot give it makes every computer shot fall short.
        EXPECT_GE(b.ratioPerForce * b.maxForce, 30.f);
        EXPECT_GT(b.maxAngle, 45.f);
        // The loader caps the angle at 89, so a bow standing exactly at 89 would suggest a value
        // that was cut down; authored bows must stay below it.
        EXPECT_LT(b.maxAngle, 89.f);
        EXPECT_GE(b.range, 2);  // five dots, at least two steps apart
        // This flag is derived from the others: it is set exactly when a bow shoots several arrows
        // or carries an effect.
        EXPECT_EQ(b.isAddItem, b.IsMultiArrow() || b.HasEffect());
        if (b.IsMultiArrow()) {
            EXPECT_GT(b.diffYToTrippleArrow, 0.f);
        }
        // Arrows that leave together need an angle between them as well as the height difference,
        // or they would fly side by side; the discrete kinds are not held to this.
        if (b.isDoubleArrowTogether || b.isTrippleArrowTogether) {
            EXPECT_GT(b.diffAngleToTrippleArrow, 0.f);
        }
        // Checked both ways: an ice bow needs a freezing time, and any other bow must not have
        // one.
        EXPECT_EQ(b.timeFreeze > 0.f, b.isIceArrow);
        // The store's damage bar shows up to 25 at the top upgrade level (x 2.8).
        EXPECT_LE(b.damage * 2.8f, 25.f);
    }
    for (int i = 30; i < 34; ++i) EXPECT_TRUE(cat.bows[i].isBonusBow) << i;
    EXPECT_TRUE(cat.bows[34].isDailyMission);
    EXPECT_FALSE(cat.bows[34].isBonusBow);
    // The menu character's animation tells special bows apart by these names.
    EXPECT_NE(cat.bows[34].idAnim.find('V'), std::string::npos);
    // Ordinary bows find their animation by their number, so bow 7 must have the idAnim "7".
    for (int i = 0; i < 30; ++i) EXPECT_EQ(cat.bows[i].idAnim, std::to_string(i));
}

TEST_F(CatalogueTest, AuthoredOutfitsLoadCleanly) {
    OutfitCatalogue cat = OutfitCatalogue::LoadDefault();
    EXPECT_TRUE(qv::Log::Lines().empty()) << qv::Log::Lines().front();
    ASSERT_EQ(cat.outfits.size(), 20u);
    ASSERT_GE(cat.valueAccessory.size(), 3u);
    int missionPages = 0, spinPages = 0;
    // A page with a price is opened by spins and one with price 0 by missions. The conditional
    // picks which counter to raise, and both sorts must occur.
    for (int p = 0; p < 3; ++p) (cat.valueAccessory[p] > 0 ? spinPages : missionPages)++;
    EXPECT_GT(missionPages, 0);
    EXPECT_GT(spinPages, 0);
    std::set<MissionToAchiveOutFit> missionKinds;
    for (const OutfitRecord& o : cat.outfits) {
        SCOPED_TRACE(o.nameOutfit);
        EXPECT_FALSE(o.idAnim.empty());
        EXPECT_GT(o.costUpgrade, 0);
        EXPECT_FALSE(o.outfitParts.empty());
        // Health at the top level stays on the store's bar (60).
        EXPECT_LE(6 + o.hpAdded + 6 * o.hpUpgraded, 60.f);
        int helmets = 0;
        for (const auto& p : o.outfitParts)
            if (p.helmet) {
                ++helmets;
                // The loader strips the helmet flag from pieces on other body parts, so a helmet
                // seen here must sit on the head.
                EXPECT_EQ(p.bodyPart_StickMan, BodyPart_StickMan::Head);
            }
        EXPECT_LE(helmets, 1);
        // Outfit ids start at 1, unlike the bows' ids, so 1 to 18 are the ordinary ones and the
        // last two of the twenty are bonus outfits.
        if (o.id <= 18) {
            EXPECT_FALSE(o.isBonusOutfit);
            EXPECT_EQ(o.idAnim, std::to_string(o.id));
            bool spinPage = cat.valueAccessory[o.Page()] > 0;
            if (spinPage) {
                EXPECT_EQ(o.missionToAchiveOutFit, MissionToAchiveOutFit::None);
            } else {
                // An outfit on a page without a price can be had only through its mission, so
                // having none would leave it out of reach. On a spin page a mission must not be
                // set.
                ASSERT_NE(o.missionToAchiveOutFit, MissionToAchiveOutFit::None);
                EXPECT_GT(o.countMission, 0);
                missionKinds.insert(o.missionToAchiveOutFit);
                // The daily calendar counts at most five days.
                if (o.missionToAchiveOutFit == MissionToAchiveOutFit::PlayGameNDays) {
                    EXPECT_LE(o.countMission, 5);
                }
            }
        } else {
            EXPECT_TRUE(o.isBonusOutfit);
            EXPECT_NE(o.idAnim.find('_'), std::string::npos);
        }
    }
    EXPECT_EQ(missionKinds.size(), 6u);
    // Index 18 is the outfit with id 19, the first of the bonus ones.
    EXPECT_NE(cat.outfits[18].idAnim.find("santa"), std::string::npos);
    // Health grows along the ordinary outfits.
    for (int i = 1; i < 18; ++i) EXPECT_GE(cat.outfits[i].hpAdded, cat.outfits[i - 1].hpAdded);
}

TEST_F(CatalogueTest, BrokenBowDataIsLoggedAndMadeSafe) {
    EXPECT_TRUE(BowCatalogue::Parse("{ not json", "broken.json").bows.empty());
    EXPECT_TRUE(qv::Log::Contains("broken.json is not valid JSON"));
    EXPECT_TRUE(BowCatalogue::Parse(R"({"bows": 3})", "nolist.json").bows.empty());
    EXPECT_TRUE(BowCatalogue::Load("/nonexistent/bows.json").bows.empty());
    EXPECT_TRUE(qv::Log::Contains("cannot open /nonexistent/bows.json"));

    // The messages of the three failed reads above are dropped, so the checks below see only what
    // this text causes.
    qv::Log::Clear();
    BowCatalogue cat = BowCatalogue::Parse(R"({"bows": [
        {"id": 0, "nameBow": "A", "damage": "lots", "isDoubleArrowTogether": true, "isTrippleArrowTogether": true,
         "isIceArrow": true, "isBombArrow": true, "maxAngle": 120},
        7,
        {"nameBow": "C", "id": 5}
    ], "valueAccessory": [100, -5, "x"]})",
                                           "bad.json");
    ASSERT_EQ(cat.bows.size(), 3u);
    const BowRecord& a = cat.bows[0];
    // A value of the wrong type falls back to the record's own default; the rest of the entry is
    // still read.
    EXPECT_EQ(a.damage, BowRecord{}.damage);
    EXPECT_TRUE(qv::Log::Contains("bad.json: bow 0: \"damage\" is not a number"));
    EXPECT_TRUE(a.isDoubleArrowTogether);
    // Of two clashing flags one survives: double wins over triple here, and ice wins over bomb
    // below.
    EXPECT_FALSE(a.isTrippleArrowTogether);
    EXPECT_TRUE(a.isIceArrow);
    EXPECT_FALSE(a.isBombArrow);
    // The text never mentions this flag; the loader works it out from the multi-arrow kind and the
    // effect that were kept.
    EXPECT_TRUE(a.isAddItem);
    EXPECT_EQ(a.maxAngle, 89.f);
    EXPECT_TRUE(qv::Log::Contains("more than one multi-arrow kind"));
    // A broken entry keeps its place so the ids after it stay put.
    EXPECT_EQ(cat.bows[1].id, 1);
    EXPECT_EQ(cat.bows[2].id, 2);
    // The entry 7 still takes up place 1, so C lands at place 2. The id 5 written in the data is
    // overruled by the position and only logged.
    EXPECT_EQ(cat.bows[2].nameBow, "C");
    EXPECT_TRUE(qv::Log::Contains("bow 2: \"id\" is 5"));
    // A negative price and one that is no number both become 0, and each keeps its page.
    EXPECT_EQ(cat.valueAccessory, (std::vector<int>{100, 0, 0}));
}

// A read of the bows is kept for the next read of the same bytes: it must never hand out what the
// file no longer says, and a read that logged must log again.
TEST_F(CatalogueTest, AKeptBowReadFollowsTheFileAndLogsAlike) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quiver_bows_" + std::to_string(::getpid()));
    // The process id in the folder's name keeps test runs going on at the same time out of each
    // other's files.
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bows.json").string();
    auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; };
    auto logged = [](const std::string& fragment) {
        int n = 0;
        for (const auto& l : qv::Log::Lines()) n += l.find(fragment) != std::string::npos;
        return n;
    };
    const std::string art = R"("art": {"limb": "#112233", "grip": "#112233", "string": "#112233", "shaft": "#112233",
                                      "head": "#112233", "fletching": "#112233", "length": 2, "curve": 0.5})";
    // The entry names every field the loader asks for, so a plain read brings no complaint. Names
    // of three letters and damages of two digits keep all the files built from it equally long.
    auto bow = [&](const std::string& name, int damage) {
        return "{\"nameBow\": \"" + name + "\", \"idAnim\": \"0\", \"damage\": " + std::to_string(damage) +
               ", \"range\": 10, \"maxAngle\": 60, \"ratioPerForce\": 2, \"maxForce\": 20, " + art + "}";
    };
    const std::string quiet = "{\"bows\": [" + bow("Oak", 10) + "], \"valueAccessory\": [100]}";

    write(quiet);
    qv::Log::Clear();
    BowCatalogue first = BowCatalogue::Load(path);
    ASSERT_EQ(first.bows.size(), 1u);
    EXPECT_EQ(first.bows[0].damage, 10.f);
    const size_t quietLines = qv::Log::Lines().size();
    BowCatalogue again = BowCatalogue::Load(path);
    ASSERT_EQ(again.bows.size(), 1u);
    EXPECT_EQ(again.bows[0].nameBow, "Oak");
    EXPECT_EQ(again.valueAccessory, first.valueAccessory);
    // Lines are counted rather than matched, so this holds for whatever a clean read logs, even
    // nothing: the second read must add as many lines as the first.
    EXPECT_EQ(qv::Log::Lines().size(), 2 * quietLines) << "the kept read logs what the first did";

    // Same length, other bytes: read afresh.
    write("{\"bows\": [" + bow("Elm", 20) + "], \"valueAccessory\": [100]}");
    // The length is the same as before, so a check of the file's size alone would hand back Oak.
    // The second read shows that the copy now kept is the new one.
    EXPECT_EQ(BowCatalogue::Load(path).bows.at(0).damage, 20.f);
    EXPECT_EQ(BowCatalogue::Load(path).bows.at(0).nameBow, "Elm");

    // A read with complaints is not kept: each read logs them.
    write("{\"bows\": [" + bow("Ash", 30) + "]}");
    qv::Log::Clear();
    EXPECT_EQ(BowCatalogue::Load(path).bows.at(0).damage, 30.f);
    EXPECT_EQ(BowCatalogue::Load(path).bows.at(0).damage, 30.f);
    // The text leaves out valueAccessory, which is a complaint. Had the first read been kept and
    // reused in silence, the count would be 1.
    EXPECT_EQ(logged("\"valueAccessory\" is missing"), 2);

    // Gone, then back: the missing file is logged, the file read again.
    std::filesystem::remove(path);
    // A kept read must not stand in for a file that is gone, even though its contents were read a
    // moment ago.
    EXPECT_TRUE(BowCatalogue::Load(path).bows.empty());
    EXPECT_TRUE(qv::Log::Contains("cannot open " + path));
    write(quiet);
    EXPECT_EQ(BowCatalogue::Load(path).bows.at(0).nameBow, "Oak");
    std::filesystem::remove_all(dir);
}

TEST_F(CatalogueTest, BrokenOutfitDataIsLoggedAndMadeSafe) {
    OutfitCatalogue cat = OutfitCatalogue::Parse(R"({"outfits": [
        {"idAnim": "1", "nameOutfit": "A", "skin": "blue", "hpAdded": -3, "hpUpgraded": 1, "costUpgrade": 10,
         "missionToAchiveOutFit": "KillEverything", "outfitParts": [
            {"bodyPart_StickMan": "Tail", "shape": "cape", "color": "#ff0000"},
            {"bodyPart_StickMan": "Torso", "shape": "helmet", "color": "#ff0000", "helmet": true},
            {"bodyPart_StickMan": 0, "shape": "cap", "color": "#00ff00", "helmet": true, "countBlockArrow": 2},
            {"bodyPart_StickMan": "Head", "shape": "crown", "color": "#00ff00", "helmet": true, "countBlockArrow": 1}
         ]},
        {"idAnim": "2", "nameOutfit": "B", "skin": "#101010", "hpAdded": 1, "hpUpgraded": 1, "costUpgrade": 10,
         "missionToAchiveOutFit": "KillNBoss", "countMission": 0, "outfitParts": []}
    ], "valueAccessory": [0]})",
                                                 "bad_outfits.json");
    ASSERT_EQ(cat.outfits.size(), 2u);
    const OutfitRecord& a = cat.outfits[0];
    EXPECT_EQ(a.id, 1);
    // A colour must be written as a hex code; the word "blue" is not understood and gives white.
    EXPECT_EQ(a.skin, (qv::Color{1, 1, 1, 1}));
    EXPECT_EQ(a.hpAdded, 0);
    // An unknown mission name turns into None. The page has price 0, so nothing is left that could
    // bring this outfit to the player, hence the message checked below.
    EXPECT_EQ(a.missionToAchiveOutFit, MissionToAchiveOutFit::None);
    ASSERT_EQ(a.outfitParts.size(), 3u);    // the piece on an unknown body part is dropped
    // With the tail piece dropped the others move up, so index 0 is now the torso piece.
    EXPECT_FALSE(a.outfitParts[0].helmet);  // a helmet off the head is a plain piece
    // The body part may be given as a number too: 0 is read as the head, otherwise this piece
    // would have lost its helmet flag like the torso's.
    EXPECT_TRUE(a.outfitParts[1].helmet);
    EXPECT_EQ(a.outfitParts[1].countBlockArrow, 2);
    EXPECT_FALSE(a.outfitParts[2].helmet);  // only the first helmet counts
    EXPECT_TRUE(qv::Log::Contains("can never be earned"));
    EXPECT_EQ(cat.outfits[1].countMission, 1);  // a target of 0 would divide by zero in the store
    EXPECT_TRUE(qv::Log::Contains("\"countMission\" = 0 is outside"));
}

}  // namespace
