#pragma once
// The game's texts in English, Russian and German. The authored asset (content/texts/*.json)
// holds one record per language; the manager copies the chosen language into the interface's
// labels and keeps the few words other code composes texts from (level lines, scores, results).
//
// Labels are qv::Text elements found by name anywhere in the scene (hidden panels included): the
// element itself carries the Text, or its "Label" child does (a button built from a layout). A
// label whose panel is not built yet is skipped. Every other Text that names a `textKey` gets the
// text of that key, so panels built from layouts are localised without code.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/execution_order.hpp"
#include "core/game_enums.hpp"
#include "engine/core/behaviour.hpp"

namespace qv {
class Node;
class Text;
}  // namespace qv

// The interface texts of one language, one text per key.
struct ContentLanguage {
    TypeLanguage typeLanguage = TypeLanguage::English;
    std::map<std::string, std::string> texts;

    bool Has(const std::string& key) const { return texts.count(key) != 0; }
    // The text of a key; empty when the record has none.
    const std::string& Get(const std::string& key) const;
};

struct Language {
    TypeLanguage typeLanguage = TypeLanguage::English;
    ContentLanguage contentLanguages;
};

// The authored asset: entry 0 English, 1 Russian, 2 German.
struct LanguageListAsset {
    std::vector<Language> listLanguages;

    static constexpr int kLanguageCount = 3;
    // The file of each language under content/texts/, in TypeLanguage order.
    static const std::array<const char*, kLanguageCount>& FileNames();

    // Reads content/texts/{en,ru,de}.json. A missing or malformed file is logged and leaves that
    // language empty (its texts then come from English); a record whose typeLanguage disagrees
    // with its place is logged and kept in its place.
    static LanguageListAsset LoadDefault();
    static LanguageListAsset LoadFolder(const std::string& folder);
    // One record: {"typeLanguage": 0, "texts": {"key": "text", ...}}. Non-text values are
    // logged and skipped.
    static Language FromJson(const nlohmann::json& doc, int index, const std::string& where);

    bool empty() const { return listLanguages.empty(); }
};

// How one label is made: the text of `key`, then " " and the text of `key2` when given, then
// `suffix`; upper-cased when `upper`.
struct LanguageLabel {
    const char* label;
    const char* key;
    const char* key2 = nullptr;
    const char* suffix = "";
    bool upper = false;
};

class LanguageManager : public qv::Behaviour {
  public:
    static inline LanguageManager* instance = nullptr;

    LanguageListAsset dataLanguage;

    // Words of the current language other code composes texts from.
    std::string level, best, score, player, win, draw, left, right, visitUs;

    int ExecutionOrder() const override { return ExecutionOrder::LanguageManager; }
    // Becomes the instance and reads the asset unless one was given.
    void Awake() override;
    // Fills the texts once the profile is loaded, so panels that exist show the chosen language
    // even before the menu's own start-up asks again.
    void Start() override;
    void OnDestroy() override;

    // The strings, every label of the table and every Text with a textKey, from the record of
    // GameController::language.
    void SetLanguageTxt();
    // Every Text with a textKey under `subtree` (hidden ones too) from the current language; for
    // panels built after the last SetLanguageTxt. Returns how many texts were set.
    int ApplyTextKeys(qv::Node* subtree);
    // ApplyTextKeys through the live instance; quietly nothing without one.
    static int Localise(qv::Node* subtree);

    // The language in force: GameController::language, or English when there is no game state
    // or the value is out of range (logged).
    int CurrentLanguage() const;
    // Any key of the current language; English when the language lacks it; empty (logged once)
    // when no language has it.
    std::string GetText(const std::string& key) const;
    // A word of the current language: the field, else the text under `key`, else the fallback
    // (also while no language manager exists).
    static std::string Word(std::string LanguageManager::*field, const char* key, const char* fallback);
    // GetText with "{0}" replaced by `value`.
    std::string Format(const std::string& key, const std::string& value) const;

    // The labels and how each is made.
    static const std::vector<LanguageLabel>& LabelTable();
    // The keys every language must hold: the labels' keys and the strings'.
    static std::vector<std::string> RequiredKeys();

    // The outfit unlock missions: prefix and suffix around the target, exactly as authored for
    // each language. None (and any unknown kind) has no fragments.
    struct MissionFragments {
        const char* prefix;
        const char* suffix;
    };
    static std::optional<MissionFragments> OutfitMissionFragments(MissionToAchiveOutFit kind, int language);
    // prefix + n + suffix in one language; empty for None.
    static std::string OutfitMissionLine(MissionToAchiveOutFit kind, int n, int language);
    // The three lines of an outfit cell (English, Russian, German); empty for None.
    static std::array<std::string, LanguageListAsset::kLanguageCount> OutfitMissionLines(MissionToAchiveOutFit kind,
                                                                                        int n);

    // Upper case for the Latin, Latin-1 and Cyrillic letters the three languages use
    // ("ß" becomes "SS"); other characters stay as they are.
    static std::string ToUpper(const std::string& utf8);

  private:
    const ContentLanguage* Record(int language) const;
    std::string Compose(const LanguageLabel& rule, int language) const;
    // The text of a key in a language, else in English; false (logged once) when none has it.
    bool Find(const std::string& key, int language, std::string& out) const;
    std::string Lookup(const std::string& key, int language) const;
    static void SetText(qv::Text* text, const std::string& value);
    mutable std::set<std::string> missingLogged_;
};
