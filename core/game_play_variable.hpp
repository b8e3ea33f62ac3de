/*
 * Gives the profile's stored values compile-time names, so a misspelt constant fails to build
 * instead of quietly naming a different key. The constants are plain pointers to string literals;
 * no value is read or written here. A key row pairs such a literal with the kind of value held
 * under it, and the two day arrays repeat the single day constants so that code can reach them by
 * index. The literal is the stored name itself: changing one cuts the game off from values already
 * saved under the old spelling, while renaming only the constant does not.
 */
#pragma once
// Every preference key the game reads or writes, as the literal it is stored under. Nothing else
// in the game spells a key; the profile file is readable with these names.
#include <span>

// Value kinds of the profile. Dates are strings ("YYYY-MM-DD 00:00:00"); int arrays are strings
// written by PrefsArrayStore.
enum class PrefKind { Int, Float, Date, IntArray };

// One row of the key table. The kind is needed because the stored form alone does not settle it:
// dates and int arrays are both held as strings, and only the kind tells them apart.
struct PrefKey {
    // Not owned: it has to point at text that outlives the row, as the literals below do.
    const char* key;
    PrefKind kind;
};

// Holds static members only, so no object is needed. Constant and literal do not follow one naming
// rule: countUseHeal is stored as "UseNHeal" and countWatchAds as "WatchAds", so read the literal
// here rather than deriving it from the name.
struct GamePlayVariable {
    static constexpr const char* isFirstPlay = "IsFirstPlay";
    static constexpr const char* isPlayTutorial = "IsPlayTutorial";
    static constexpr const char* control = "Control";
    // The names cross over in the game state: its field sound belongs to this key and switches the
    // background music, while its field music belongs to "Audio" and switches effects and voices.
    static constexpr const char* sound = "Sound";
    static constexpr const char* audio = "Audio";
    // Holds a TypeLanguage number; LanguageManager shows English for a value outside 0 to 2.
    static constexpr const char* language = "Language";
    static constexpr const char* gold = "Gold";
    static constexpr const char* maxGold = "MaxGold";
    static constexpr const char* level = "Level";
    static constexpr const char* curScore = "CurScore";
    static constexpr const char* bestScore = "BestScore";
    static constexpr const char* curBow = "CurBow";
    static constexpr const char* curOutfit = "CurOutfit";
    static constexpr const char* bowUnlocked = "BowUnlocked";
    static constexpr const char* outfitUnlocked = "OutfitUnlocked";
    static constexpr const char* bowLevel = "BowLevel";
    static constexpr const char* outfitLevel = "OutfitLevel";
    static constexpr const char* heal = "Heal";
    static constexpr const char* shield = "Shield";
    static constexpr const char* startLv = "StartLv";
    static constexpr const char* endLv = "EndLv";
    static constexpr const char* bowBoss = "BowBoss";
    static constexpr const char* outfitBoss = "OutfitBoss";
    static constexpr const char* isFreeRefresh = "IsFreeRefresh";
    // A finished black-list run whose prize is not settled yet (the wheel's state: what is owed,
    // the prize taken, the refreshes, the four amounts, the bow prize) and that run's targets.
    static constexpr const char* blackListPrize = "BlackListPrize";
    static constexpr const char* oldBowBoss = "OldBowBoss";
    static constexpr const char* oldOutfitBoss = "OldOutfitBoss";
    static constexpr const char* timeOfGift = "TimeOfGift";
    static constexpr const char* timeGift = "TimeGift";
    static constexpr const char* isRate = "IsRate";
    // This literal and the next start with a small letter, unlike the others here; the spelling is
    // the stored name and has to stay.
    static constexpr const char* isShareFb = "isShareFb";
    static constexpr const char* isShareIns = "isShareIns";
    static constexpr const char* isReceiveRecompense = "IsReceiveRecompense";
    static constexpr const char* countWatchAdsBonus = "CountWatchAdsBonus";
    static constexpr const char* idBowBonusWatAdsBonusPanel = "IDBowBonusWatAdsBonusPanel";
    static constexpr const char* enemyCount = "EnemyCount";
    static constexpr const char* headshotCount = "HeadshotCount";
    static constexpr const char* arrowShootedCount = "ArrowShootedCount";
    // A key of its own, apart from "Day1" to "Day7" below and not part of the days array.
    static constexpr const char* day = "Day";
    static constexpr const char* isFirstGetGift = "IsFirstGetGift";
    static constexpr const char* lastOpenDay = "LastOpenDay";
    static constexpr const char* isFirstMission = "IsFirstMission";
    static constexpr const char* lastOpenDayMission = "LastOpenDayMission";
    static constexpr const char* dayMission = "DayMission";
    static constexpr const char* day1 = "Day1";
    static constexpr const char* day2 = "Day2";
    static constexpr const char* day3 = "Day3";
    static constexpr const char* day4 = "Day4";
    static constexpr const char* day5 = "Day5";
    static constexpr const char* day6 = "Day6";
    static constexpr const char* day7 = "Day7";
    static constexpr const char* day1Week = "Day1Week";
    static constexpr const char* day2Week = "Day2Week";
    static constexpr const char* day3Week = "Day3Week";
    static constexpr const char* day4Week = "Day4Week";
    static constexpr const char* day5Week = "Day5Week";
    static constexpr const char* day6Week = "Day6Week";
    static constexpr const char* day7Week = "Day7Week";
    static constexpr const char* countMission = "CountMission";
    static constexpr const char* countPlayModeCampain = "PlayModeCampainNTime";
    static constexpr const char* countPlayMode2Player = "PlayMode2PlayerNTime";
    static constexpr const char* countWinAbsolute = "WinAbsoluteNTime";
    static constexpr const char* countPassLevel = "CountPassLevel";
    static constexpr const char* countUseHeal = "UseNHeal";
    static constexpr const char* countUseShield = "UseNShield";
    static constexpr const char* countShareGame = "ShareGameNTime";
    static constexpr const char* countWatchAds = "WatchAds";
    static constexpr const char* isWatchAdsVideo = "IsWatchAdsVideo";
    static constexpr const char* isRewarded = "IsRewarded";
    static constexpr const char* isRewarded300Point = "IsRewarded300Point";
    static constexpr const char* canReward = "CanReward";
    static constexpr const char* isFirstGetGiftNoel = "IsFirstGetGiftNoel";
    static constexpr const char* lastOpenDayNoel = "LastOpenDayNoel";
    static constexpr const char* countGiftNoelIngame = "CountGiftNoelIngame";
    static constexpr const char* countGiftNoel1 = "CountGiftNoel1";
    static constexpr const char* countGiftNoel2 = "CountGiftNoel2";
    static constexpr const char* countGiftNoel3 = "CountGiftNoel3";
    static constexpr const char* giftNoel1 = "GiftNoel1";
    static constexpr const char* giftNoel2 = "GiftNoel2";
    static constexpr const char* giftNoel3 = "GiftNoel3";
    static constexpr const char* timeGift1 = "TimeGift1";
    static constexpr const char* timeGift2 = "TimeGift2";
    static constexpr const char* timeGift3 = "TimeGift3";

    // The seven mission days in order ("Day1" ... "Day7", then "Day1Week" ... "Day7Week").
    static constexpr const char* days[7] = {day1, day2, day3, day4, day5, day6, day7};
    // Shares its index with days: index 2 gives "Day3" there and "Day3Week" here, so day n sits at
    // n - 1 and valid indexes are 0 to 6. Both arrays must stay below the day constants, because
    // their initialisers can only use members already declared.
    static constexpr const char* daysWeek[7] = {day1Week, day2Week, day3Week, day4Week,
                                                day5Week, day6Week, day7Week};

    // The whole profile, key by key, with the kind stored under each.
    static std::span<const PrefKey> All();
};
