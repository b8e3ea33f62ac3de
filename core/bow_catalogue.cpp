#include "core/bow_catalogue.hpp"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/content_files.hpp"
#include "engine/core/log.hpp"

namespace {
// Lines this file has logged; with JsonFields::LinesLogged it tells a quiet read (see Load).
unsigned long g_linesLogged = 0;
void Warn(const std::string& line) {
    ++g_linesLogged;
    qv::Log::Warning(line);
}
void Fail(const std::string& line) {
    ++g_linesLogged;
    qv::Log::Error(line);
}
unsigned long LinesLogged() { return g_linesLogged + JsonFields::LinesLogged(); }

BowArt ReadArt(const nlohmann::json& j, const std::string& where) {
    BowArt a;
    JsonFields f(j, where + ": art");
    a.limb = f.Colour("limb", a.limb);
    a.grip = f.Colour("grip", a.grip);
    a.string = f.Colour("string", a.string);
    a.shaft = f.Colour("shaft", a.shaft);
    a.head = f.Colour("head", a.head);
    a.fletching = f.Colour("fletching", a.fletching);
    if (f.Has("glow")) a.glow = f.Colour("glow", a.glow);
    a.length = f.Float("length", a.length, 0.5f, 6.f);
    a.curve = f.Float("curve", a.curve, 0.f, 1.f);
    return a;
}

BowRecord ReadBow(const nlohmann::json& j, int index, const std::string& source) {
    const std::string where = source + ": bow " + std::to_string(index);
    JsonFields f(j, where);
    BowRecord b;
    b.id = index;
    if (f.Has("id")) {
        int id = f.Int("id", index, -1000000, 1000000);
        if (id != index)
            Warn(where + ": \"id\" is " + std::to_string(id) + " but the bow stands at " +
                             std::to_string(index) + "; its place in the list is its id");
    }
    b.nameBow = f.String("nameBow", "Bow " + std::to_string(index));
    b.idAnim = f.String("idAnim", std::to_string(index));
    b.damage = f.Float("damage", b.damage, 0.f, 1000.f);
    b.range = f.Int("range", b.range, 1, 60);
    b.maxAngle = f.Float("maxAngle", b.maxAngle, 1.f, 89.f);
    b.ratioPerForce = f.Float("ratioPerForce", b.ratioPerForce, 0.01f, 1000.f);
    b.maxForce = f.Float("maxForce", b.maxForce, 0.21f, 100.f);
    b.diffYToTrippleArrow = f.Float("diffYToTrippleArrow", 0.f, 0.f, 5.f);
    b.diffAngleToTrippleArrow = f.Float("diffAngleToTrippleArrow", 0.f, 0.f, 100.f);
    b.isTrippleArrowTogether = f.Bool("isTrippleArrowTogether", false);
    b.isDoubleArrowTogether = f.Bool("isDoubleArrowTogether", false);
    b.isTrippleArrowDiscrete = f.Bool("isTrippleArrowDiscrete", false);
    b.isDoubleArrowDiscrete = f.Bool("isDoubleArrowDiscrete", false);
    b.isFireArrow = f.Bool("isFireArrow", false);
    b.isIceArrow = f.Bool("isIceArrow", false);
    b.isBombArrow = f.Bool("isBombArrow", false);
    b.timeFreeze = f.Float("timeFreeze", 0.f, 0.f, 30.f);
    b.isAddItem = f.Bool("isAddItem", false);
    b.isBonusBow = f.Has("isBonusBow") && f.Bool("isBonusBow", false);
    b.isDailyMission = f.Has("isDailyMission") && f.Bool("isDailyMission", false);
    if (f.Has("art"))
        b.art = ReadArt(j["art"], where);
    else
        Warn(where + ": \"art\" is missing; drawn in the default colours");

    // A bow fires one way and carries one effect. Keep the first of each in the order the game
    // groups them (two discrete, two together, three discrete, three together; fire, ice, bomb).
    bool* kinds[] = {&b.isDoubleArrowDiscrete, &b.isDoubleArrowTogether, &b.isTrippleArrowDiscrete,
                     &b.isTrippleArrowTogether};
    bool seen = false;
    for (bool* k : kinds) {
        if (*k && seen) {
            Warn(where + ": more than one multi-arrow kind; only the first is kept");
            *k = false;
        }
        seen = seen || *k;
    }
    bool* effects[] = {&b.isFireArrow, &b.isIceArrow, &b.isBombArrow};
    seen = false;
    for (bool* e : effects) {
        if (*e && seen) {
            Warn(where + ": more than one arrow effect; only the first is kept");
            *e = false;
        }
        seen = seen || *e;
    }
    if ((b.IsMultiArrow() || b.HasEffect()) && !b.isAddItem) {
        // Without it the extra arrows would never be nocked and the release would skip them.
        Warn(where + ": multi-arrow or effect bow without \"isAddItem\"; set");
        b.isAddItem = true;
    }
    if (b.IsMultiArrow() && b.diffYToTrippleArrow <= 0.f)
        Warn(where +
                         ": extra arrows with no spacing (\"diffYToTrippleArrow\") sit on one another");
    if (b.isIceArrow && b.timeFreeze <= 0.f) Warn(where + ": ice bow with no \"timeFreeze\"");
    return b;
}
}  // namespace

std::string BowCatalogue::DefaultPath() {
    return ContentFiles::Path("bows.json");
}

BowCatalogue BowCatalogue::Load(const std::string& path) {
    // The game reads the bows twice while the scene loads (the game state, then the bow
    // templates). The last quiet read is kept with the bytes it came from and handed out again
    // while the file still holds exactly those bytes; a read that logged anything is not kept,
    // so reading again logs it again.
    struct Kept {
        std::string path, text;
        BowCatalogue catalogue;
    };
    static std::optional<Kept> kept;
    std::optional<std::string> text = ContentFiles::ReadText(path);
    if (!text) return {};
    if (kept && kept->path == path && kept->text == *text) return kept->catalogue;
    kept.reset();
    auto doc = ContentFiles::ParseJson(*text, path);
    if (!doc) return {};
    const unsigned long before = LinesLogged();
    BowCatalogue cat = FromJson(*doc, path);
    if (LinesLogged() == before) kept = Kept{path, std::move(*text), cat};
    return cat;
}

BowCatalogue BowCatalogue::Parse(const std::string& text, const std::string& source) {
    auto doc = ContentFiles::ParseJson(text, source);
    if (!doc) return {};
    return FromJson(*doc, source);
}

BowCatalogue BowCatalogue::FromJson(const nlohmann::json& doc, const std::string& source) {
    BowCatalogue cat;
    if (!doc.is_object() || !doc.contains("bows") || !doc["bows"].is_array()) {
        Fail(source + ": no \"bows\" list; no bows loaded");
        return cat;
    }
    const auto& list = doc["bows"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object()) {
            // Its place must still be taken, or every later bow would change its id.
            Fail(source + ": bow " + std::to_string(i) +
                           " is not an object; a plain default bow stands in");
            BowRecord b;
            b.id = static_cast<int>(i);
            b.nameBow = "Bow " + std::to_string(i);
            b.idAnim = std::to_string(i);
            cat.bows.push_back(b);
            continue;
        }
        cat.bows.push_back(ReadBow(list[i], static_cast<int>(i), source));
    }
    if (static_cast<int>(cat.bows.size()) < kOrdinaryBowCount)
        Warn(source + ": only " + std::to_string(cat.bows.size()) + " bows; the game expects " +
                         std::to_string(kOrdinaryBowCount) + " ordinary ones");
    if (doc.contains("valueAccessory"))
        cat.valueAccessory =
            JsonFields::WholeNumbers(doc["valueAccessory"], source + ": valueAccessory", 0, 100000000);
    else
        Warn(source + ": \"valueAccessory\" is missing; no page sells a random unlock");
    return cat;
}
