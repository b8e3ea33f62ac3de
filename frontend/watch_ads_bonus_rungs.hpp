#pragma once
// The daily video ladder's five rungs as authored in content/watch_ads_bonus.json: the bows each
// rung's bow of the day is drawn from, what a rung pays besides its bow, the text key of its lock
// message, and the one-time compensation gift. Read once; a missing file or a bad field reads as
// the built-in ladder (one log line).
#include <array>
#include <string>
#include <vector>

struct WatchAdsBonusRungs {
    static constexpr int kRungs = 5;

    struct Rung {
        std::vector<int> bows;  // the ids the rung's bow is drawn from
        int heal = 0, shield = 0, coins = 0;
        std::string lockText;  // text key of the message while the rung is locked
    };
    std::array<Rung, kRungs> rungs;
    int recompenseHeal = 2, recompenseShield = 2, recompenseCoins = 500;

    WatchAdsBonusRungs();  // the built-in ladder
    static const WatchAdsBonusRungs& Get();
    static WatchAdsBonusRungs LoadFrom(const std::string& path);

    // The five bows of a day, one per rung in rung order, drawn with the game's seeded random:
    // each uniformly from its rung's list without the bows earlier rungs took from it (rungs 2
    // and 3 share a list, so they always differ).
    std::vector<int> DrawBows() const;
    // Five ids of bows in the catalogue (0 .. bowCount - 1).
    static bool IsValidBows(const std::vector<int>& ids, int bowCount);

    // The two places where a rung's items and coins are shown (its page and the reward panel):
    // the first holds the heals ("x" and the count), or the coins ("+" and the amount) when the
    // rung pays no heal; the second the shields, or the coins when it pays no shield.
    struct Slot {
        enum class Kind { Heal, Shield, Coins } kind = Kind::Coins;
        std::string text;
    };
    static std::array<Slot, 2> Slots(const Rung& rung);
};
