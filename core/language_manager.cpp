/*
 * Loads one table of texts per language from JSON, resolves keys against it with English as the
 * fallback, and writes the results into the scene's Text components. Awake loads the tables and
 * Start calls SetLanguageTxt, which refreshes the stored words, then the texts that carry a key,
 * then the labels found by node name. Lookups funnel through Find, which decides on the fallback
 * and logs a missing key once. The language number comes from GameController, so the profile has
 * to be loaded before the texts are filled. The position of a record in the list is its language
 * number, and the loading code keeps that true even when a file is absent.
 */
#include "core/language_manager.hpp"

#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/text.hpp"

namespace {

// Get returns a reference, so a missing key needs a string that outlives the call.
const std::string kEmpty;

// One code point from UTF-8 at i (advancing i); U+FFFD for a broken sequence, one byte consumed.
char32_t Decode(const std::string& s, size_t& i) {
    // Plain char may be signed; without the cast a byte from 0x80 up could turn negative and the
    // shifts below would not match. The caller guarantees i < s.size().
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c >> 5) == 0x6) {
        extra = 1;
    } else if ((c >> 4) == 0xE) {
        extra = 2;
    } else if ((c >> 3) == 0x1E) {
        extra = 3;
    } else {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three following bytes.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // The bounds test comes first so that a sequence cut off by the end of the string is not
        // read past it. Only the lead byte is consumed on failure, so the bytes E2 41 give U+FFFD
        // and then a normal "A".
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The reverse of Decode, six bits per following byte. U+043F takes the two-byte branch: 0xC0 |
// 0x10 gives D0 and 0x80 | 0x3F gives BF.
void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Depth-first over a subtree, hidden nodes included.
void Walk(qv::Node* node, const std::function<void(qv::Node*)>& visit) {
    // A null subtree or scene root is simply an empty walk. The visitors in this file change texts
    // but not the child lists being iterated.
    if (!node) return;
    visit(node);
    for (const auto& child : node->children()) Walk(child.get(), visit);
}

// The Text a label name stands for: on the node itself, or on its "Label" child (a button).
qv::Text* LabelTextOf(qv::Node* node) {
    // The node's own Text wins over one on a "Label" child.
    if (auto* t = node->GetComponent<qv::Text>()) return t;
    // Only direct children are searched; a "Label" child without a Text is passed over and the
    // search goes on.
    for (const auto& child : node->children())
        if (child->name == "Label")
            if (auto* t = child->GetComponent<qv::Text>()) return t;
    return nullptr;
}

}  // namespace

// The result is empty both for an absent key and for a key with an empty text; Has tells them
// apart. The reference points into the map, so it lasts only as long as that entry.
const std::string& ContentLanguage::Get(const std::string& key) const {
    auto it = texts.find(key);
    return it == texts.end() ? kEmpty : it->second;
}

// ---------------------------------------------------------------------------------------------
// The asset

const std::array<const char*, LanguageListAsset::kLanguageCount>& LanguageListAsset::FileNames() {
    // The order is binding: the array index becomes the record's TypeLanguage.
    static const std::array<const char*, kLanguageCount> names{"en.json", "ru.json", "de.json"};
    return names;
}

// The index passed in decides the language, not the document. Both type fields are set before the
// first check, so even a rejected document yields a usable, empty record for its place.
Language LanguageListAsset::FromJson(const nlohmann::json& doc, int index, const std::string& where) {
    Language lang;
    lang.typeLanguage = static_cast<TypeLanguage>(index);
    lang.contentLanguages.typeLanguage = lang.typeLanguage;
    if (!doc.is_object()) {
        qv::Log::Error(where + ": not a language record; its texts come from English");
        return lang;
    }
    auto type = doc.find("typeLanguage");
    // The tests run left to right: the iterator is checked before it is used, and the type before
    // get<int>, which throws on a string. A mismatch only warns: a file at index 1 that says 2 is
    // still used as Russian.
    if (type == doc.end() || !type->is_number_integer() || type->get<int>() != index)
        qv::Log::Warning(where + ": \"typeLanguage\" should be " + std::to_string(index) +
                         "; the record is used as language " + std::to_string(index));
    auto texts = doc.find("texts");
    if (texts == doc.end() || !texts->is_object()) {
        qv::Log::Error(where + ": no \"texts\" object; its texts come from English");
        return lang;
    }
    for (auto it = texts->begin(); it != texts->end(); ++it) {
        // get<std::string> throws on another JSON type, so a value such as 5 is dropped here and
        // its key later falls back to English.
        if (!it.value().is_string()) {
            qv::Log::Warning(where + ": text \"" + it.key() + "\" is not a string; skipped");
            continue;
        }
        lang.contentLanguages.texts[it.key()] = it.value().get<std::string>();
    }
    return lang;
}

// Returns exactly kLanguageCount entries whatever could be read, which is what lets the comparison
// below index them without a check.
LanguageListAsset LanguageListAsset::LoadFolder(const std::string& folder) {
    LanguageListAsset asset;
    for (int i = 0; i < kLanguageCount; ++i) {
        std::string path = folder + "/" + FileNames()[i];
        auto doc = ContentFiles::ReadJson(path);
        if (!doc) {
            Language empty;
            empty.typeLanguage = empty.contentLanguages.typeLanguage = static_cast<TypeLanguage>(i);
            // The empty record holds the place: without it, a missing Russian file would move
            // German from index 2 to 1.
            asset.listLanguages.push_back(std::move(empty));
            continue;
        }
        asset.listLanguages.push_back(FromJson(*doc, i, path));
    }
    // A translation that lacks a key shows the English text; say which, once, at load.
    const auto& english = asset.listLanguages[0].contentLanguages;
    // The reference to the English record is taken only after the last push_back, since a growing
    // vector may move its elements.
    for (int i = 1; i < kLanguageCount; ++i) {
        const auto& other = asset.listLanguages[i].contentLanguages;
        // A language with no texts at all would otherwise log one warning per English key.
        if (other.texts.empty()) continue;
        for (const auto& [key, text] : english.texts)
            if (!other.Has(key))
                qv::Log::Warning(std::string("texts: ") + FileNames()[i] + " has no \"" + key + "\"; English is shown");
    }
    return asset;
}

LanguageListAsset LanguageListAsset::LoadDefault() { return LoadFolder(ContentFiles::Path("texts")); }

// ---------------------------------------------------------------------------------------------
// The tables

const std::vector<LanguageLabel>& LanguageManager::LabelTable() {
    // Columns are label, key, key2, suffix and upper. With the texts "Best" and "Score",
    // bestScoreEndWin becomes "Best Score"; with "Player", player1EndPvP becomes "Player 1".
    // Labels must be unique, because SetLanguageTxt indexes the rows by label and a later
    // duplicate would replace the earlier row.
    static const std::vector<LanguageLabel> table = {
        // main menu
        {"modeCampain", "modeCampain"},
        {"mode2Player", "mode2Player"},
        {"outfitMain", "outfit"},
        {"bowStoreMain", "bowStore"},
        {"coinStoreMain", "coinStore"},
        {"blackListMain", "blackList"},
        // tutorial
        {"howToPlay", "howToPlay"},
        {"killHim", "killHim"},
        // revive
        {"continueTitle", "continueTxt", nullptr, "?"},
        {"continueBtn", "continueTxt"},
        {"noThankBtn", "noThank"},
        {"time", "time"},
        // win panel
        {"nextLevel", "nextLevel"},
        {"menuEndWin", "menu"},
        {"bestScoreEndWin", "best", "score"},
        {"crushYourEnemyTotally", "crushYourEnemyTotally"},
        // two-player end panel
        {"headShot1EndPvP", "headShot"},
        {"headShot2EndPvP", "headShot"},
        {"score1EndPvP", "score"},
        {"score2EndPvP", "score"},
        {"player1EndPvP", "player", nullptr, " 1"},
        {"player2EndPvP", "player", nullptr, " 2"},
        {"shareEndPvp", "share"},
        {"replayEndPvP", "replay"},
        {"menuEndPvp", "menu"},
        // lose panel
        {"replayEndLose", "replay"},
        {"menuEndLose", "menu"},
        {"shareEndLose", "share"},
        {"bestScoreEndLose", "best", "score"},
        // black list
        {"getAReward", "getAReward"},
        {"spinAgain", "spinAgain"},
        {"titleCompletBlackList", "completeBlackList"},
        // daily bonus
        {"dailyReward", "dailyReward"},
        {"comeBackDailyToGiftBetterReward", "comeBackDailyToGiftBetterReward"},
        {"day1", "day1"},
        {"day2", "day2"},
        {"day3", "day3"},
        {"day4", "day4"},
        {"day5", "day5"},
        // settings
        {"ok", "ok"},
        {"setting", "setting"},
        {"sound", "sound"},
        {"music", "music"},
        {"control", "control"},
        {"language", "language"},
        {"onSound", "on"},
        {"onMusic", "on"},
        {"offSound", "off"},
        {"offMusic", "off", nullptr, "", true},
        // new-weapon panel and stores
        {"equip", "equip"},
        {"noThank", "noThank"},
        {"unLockRandom", "unLockRandom"},
        {"bowStoreBowStorePanel", "bowStore"},
        {"outfitOutFitPanel", "outfit"},
        {"coinStorePanel", "coinStore"},
    };
    return table;
}

// The set drops repeats, such as "menu" used by several labels, and the result comes out sorted.
// The literal words are the ones SetLanguageTxt looks up itself, so a word added there belongs
// here too.
std::vector<std::string> LanguageManager::RequiredKeys() {
    std::set<std::string> keys = {"level", "best", "score", "player", "win", "draw", "left", "right", "visitUs"};
    for (const auto& rule : LabelTable()) {
        keys.insert(rule.key);
        if (rule.key2) keys.insert(rule.key2);
    }
    return {keys.begin(), keys.end()};
}

std::optional<LanguageManager::MissionFragments> LanguageManager::OutfitMissionFragments(MissionToAchiveOutFit kind,
                                                                                          int language) {
    // As authored, letter for letter (the Russian enemy line starts with a Latin "K").
    static const MissionFragments table[6][3] = {
        /* PlayGameNDays */ {{"Play game ", " days"}, {"Играть в игру ", " дней"}, {"Spiel spielen ", " tage"}},
        /* ShootNArrow   */ {{"Shoot ", " arrows"}, {"стрелять ", " стрелы"}, {"Schießen ", " pfeile"}},
        /* HeadshotNTime */ {{"HeadShot ", " times"}, {"Выстрел в голову ", " раз"}, {"Kopfschuss ", " mal"}},
        /* KillNEnemy    */ {{"Kill ", " enemies"}, {"KУбийство ", " враги"}, {"Töten ", " feind"}},
        /* KillNBoss     */ {{"Kill ", " bosses"}, {"Убийство ", " Боссы"}, {"Töten ", " bosse"}},
        /* EarnGold      */ {{"Earn ", " coins"}, {"Заработайте ", " монет"}, {"Verdiene ", " Münzen"}},
    };
    int k = static_cast<int>(kind);
    // None is 6 and has no row, so it leaves before the language is looked at and logs nothing.
    if (k < 0 || k >= 6) return std::nullopt;
    if (language < 0 || language >= LanguageListAsset::kLanguageCount) {
        qv::Log::Warning("outfit mission: language " + std::to_string(language) + " is out of range; English is used");
        language = 0;
    }
    // The fragments point at string literals, so the caller may keep them.
    return table[k][language];
}

// The fragments carry their own spaces: KillNEnemy with n = 10 in English gives "Kill " + "10" + "
// enemies".
std::string LanguageManager::OutfitMissionLine(MissionToAchiveOutFit kind, int n, int language) {
    auto f = OutfitMissionFragments(kind, language);
    if (!f) return {};
    return std::string(f->prefix) + std::to_string(n) + f->suffix;
}

std::array<std::string, LanguageListAsset::kLanguageCount> LanguageManager::OutfitMissionLines(
    MissionToAchiveOutFit kind, int n) {
    std::array<std::string, LanguageListAsset::kLanguageCount> lines;
    for (int i = 0; i < LanguageListAsset::kLanguageCount; ++i) lines[i] = OutfitMissionLine(kind, n, i);
    return lines;
}

// Works on code points because the Cyrillic letters take two bytes in UTF-8 and a bytewise change
// would break them. A broken sequence comes out as U+FFFD.
std::string LanguageManager::ToUpper(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        // Decode moves i on by at least one byte even on bad input, so the loop ends.
        char32_t c = Decode(utf8, i);
        // Most ranges sit 0x20 above their capitals, but U+0450 to U+045F sit 0x50 above: ё,
        // U+0451, becomes U+0401. U+00FF needs its own case, since subtracting 0x20 would give ß.
        if (c >= U'a' && c <= U'z') c -= 0x20;
        else if (c == 0xDF) {  // ß
            // One letter becomes two, so it is appended directly and skips Encode, which writes a
            // single code point.
            out += "SS";
            continue;
        } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 0x20;  // à..þ, not ÷
        else if (c == 0xFF) c = 0x178;                              // ÿ
        else if (c >= 0x430 && c <= 0x44F) c -= 0x20;               // а..я
        else if (c >= 0x450 && c <= 0x45F) c -= 0x50;               // ѐ..џ, ё among them
        Encode(c, out);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The manager

void LanguageManager::Awake() {
    // The first manager to wake keeps the role; a later one does not replace it.
    if (!instance) instance = this;
    if (dataLanguage.empty()) dataLanguage = LanguageListAsset::LoadDefault();
}

// Reads GameController::language; before the profile is loaded that field still holds 0 and the
// labels would come out in English.
void LanguageManager::Start() { SetLanguageTxt(); }

void LanguageManager::OnDestroy() {
    // Destroying a manager that is not the instance must leave the live one registered.
    if (instance == this) instance = nullptr;
}

int LanguageManager::CurrentLanguage() const {
    if (!GameController::instance) return 0;
    int lang = GameController::instance->language;
    if (lang < 0 || lang >= LanguageListAsset::kLanguageCount) {
        qv::Log::Warning("language " + std::to_string(lang) + " is out of range (0 to 2); English is shown");
        return 0;
    }
    return lang;
}

// Checks the real list size rather than kLanguageCount, because dataLanguage is public and may
// have been supplied with fewer entries.
const ContentLanguage* LanguageManager::Record(int language) const {
    if (language < 0 || language >= static_cast<int>(dataLanguage.listLanguages.size())) return nullptr;
    return &dataLanguage.listLanguages[language].contentLanguages;
}

// A key that is present with an empty text counts as found, so it does not fall back to English.
// On false, out is left untouched.
bool LanguageManager::Find(const std::string& key, int language, std::string& out) const {
    if (const auto* c = Record(language); c && c->Has(key)) {
        out = c->Get(key);
        return true;
    }
    if (const auto* en = Record(0); en && en->Has(key)) {
        out = en->Get(key);
        return true;
    }
    // insert reports true only the first time a key is added, which limits the warning to one per
    // key for this manager. The set is mutable so that const lookups can record it.
    if (missingLogged_.insert(key).second) qv::Log::Warning("texts: no language has the key \"" + key + "\"");
    return false;
}

// Hides the difference between a missing key and an empty text; use Find where that matters.
std::string LanguageManager::Lookup(const std::string& key, int language) const {
    std::string text;
    Find(key, language, text);
    return text;
}

std::string LanguageManager::GetText(const std::string& key) const { return Lookup(key, CurrentLanguage()); }

std::string LanguageManager::Format(const std::string& key, const std::string& value) const {
    std::string text = GetText(key);
    size_t at = text.find("{0}");
    // Only the first "{0}" is replaced, 3 being its length: "Day {0}" with "3" gives "Day 3". A
    // text without it is returned unchanged.
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

std::string LanguageManager::Compose(const LanguageLabel& rule, int language) const {
    std::string text = Lookup(rule.key, language);
    if (rule.key2) text += " " + Lookup(rule.key2, language);
    text += rule.suffix;
    // Upper-casing comes last so that it covers the second word and the suffix as well.
    return rule.upper ? ToUpper(text) : text;
}

void LanguageManager::SetText(qv::Text* text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

int LanguageManager::ApplyTextKeys(qv::Node* subtree) {
    // Read once before the walk, so an out-of-range language is logged once per call rather than
    // once per text.
    const int lang = CurrentLanguage();
    int set = 0;
    Walk(subtree, [&](qv::Node* n) {
        for (const auto& c : n->components()) {
            auto* t = dynamic_cast<qv::Text*>(c.get());
            // Components already marked for destruction are left alone.
            if (!t || t->destroyPending() || t->textKey.empty()) continue;
            // An unknown key keeps the layout's own text rather than blanking it.
            std::string value;
            if (!Find(t->textKey, lang, value)) continue;
            SetText(t, value);
            // Counts resolved keys, including texts that already held the right value.
            ++set;
        }
    });
    return set;
}

int LanguageManager::Localise(qv::Node* subtree) { return instance ? instance->ApplyTextKeys(subtree) : 0; }

// Can be called again after a language change: the words are looked up afresh and label texts are
// composed anew on each call.
void LanguageManager::SetLanguageTxt() {
    const int lang = CurrentLanguage();
    level = Lookup("level", lang);
    best = Lookup("best", lang);
    score = Lookup("score", lang);
    player = Lookup("player", lang);
    win = Lookup("win", lang);
    draw = Lookup("draw", lang);
    left = Lookup("left", lang);
    right = Lookup("right", lang);
    visitUs = Lookup("visitUs", lang);

    qv::Scene* s = scene();
    // The words above are already refreshed at this point, so they are valid even without a scene.
    if (!s) return;
    // Has to come before the label walk; in the other order a textKey would overwrite the composed
    // label.
    ApplyTextKeys(s->root());

    // Labels by name; the table's texts win over a key the layout gave the same element.
    static const std::unordered_map<std::string, const LanguageLabel*> byName = [] {
        std::unordered_map<std::string, const LanguageLabel*> m;
        // The pointers stay valid because LabelTable returns a constant static vector.
        for (const auto& rule : LabelTable()) m[rule.label] = &rule;
        return m;
    }();
    // Several nodes may share a label name, so each rule is composed once per call. Being local,
    // the cache cannot carry texts over to another language.
    std::unordered_map<const LanguageLabel*, std::string> composed;
    Walk(s->root(), [&](qv::Node* n) {
        auto it = byName.find(n->name);
        if (it == byName.end()) return;
        qv::Text* t = LabelTextOf(n);
        if (!t) return;
        auto c = composed.find(it->second);
        if (c == composed.end()) c = composed.emplace(it->second, Compose(*it->second, lang)).first;
        SetText(t, c->second);
    });
}

std::string LanguageManager::Word(std::string LanguageManager::*field, const char* key, const char* fallback) {
    if (LanguageManager* lm = LanguageManager::instance) {
        // The field is empty until SetLanguageTxt has run, so the key is then looked up directly.
        // The fallback must not be null, since a std::string is built from it.
        if (!(lm->*field).empty()) return lm->*field;
        std::string t = lm->GetText(key);
        if (!t.empty()) return t;
    }
    return fallback;
}
