#pragma once
// The black list's authored values (content/black_list.json): the wheel's base coin amounts,
// the cards' layout, the stamp's starting size, the poster's slide and the completion panel's
// animation times. Read once; a bad value is logged and keeps its default.
#include <vector>

struct BlackListLook {
    std::vector<int> goldBonus{100, 150, 200, 300};
    float cardPitch = 236.f;          // distance between two cards' centres on the list panel
    float completeCardScale = 0.56f;  // the completion panel's cards beside the list's
    float stampStartScale = 2.6f;
    float cardSlideFrom = 1400.f;
    float buttonsInSeconds = 0.35f;   // the spin and refresh buttons grow in
    float autoSpinSeconds = 2.5f;     // then the free spin starts by itself

    static const BlackListLook& Get();
    static BlackListLook Load();
};
