// The cross-promotion sheets as the spreadsheet service sends them: any bytes at all, split and
// read as both lists, each game's package id and picture addresses worked out.
#include "fuzz_target.hpp"
#include "services/moregame_manager.hpp"
#include "services/moregame_sheet.hpp"

QUIVER_FUZZ_TARGET(sheet) {
    const auto rows = moregame_sheet::Split(std::string(fuzz::Text(data, size)));
    for (const auto& list : {moregame_sheet::ParseSmall(rows), moregame_sheet::ParseFull(rows)}) {
        for (const MoregameInfor& game : list.Moregames) {
            (void)MoregameManager::GetPackage(game);
            for (const auto& url : {game.IconLink, game.IconFullVerLink, game.IconFullHorLink})
                if (url) (void)moregame_sheet::PictureAddress(*url);
        }
    }
    return 0;
}
