#pragma once
// One promoted game as the cross-promotion sheet lists it, and a list of them. A field is absent
// when the sheet has no cell (or an empty one) for it.
#include <optional>
#include <string>
#include <vector>

struct MoregameInfor {
    std::optional<std::string> GameName;
    std::optional<std::string> IconLink;
    std::optional<std::string> GameLink;  // the game's store page address
    std::optional<std::string> FullLink;
    std::optional<std::string> IconFullVerLink;  // portrait picture of the full-screen panel
    std::optional<std::string> IconFullHorLink;  // landscape picture
};

struct MoregameInfors {
    std::vector<MoregameInfor> Moregames;
};
