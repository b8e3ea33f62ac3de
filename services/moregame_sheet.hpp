#pragma once
// The cross-promotion sheets: comma-separated text as the spreadsheet service exports it. No
// quoting or escaping is understood; a cell is whatever lies between two commas.
#include <string>
#include <vector>

#include "services/moregame_infor.hpp"

namespace moregame_sheet {

using Rows = std::vector<std::vector<std::string>>;

// Carriage returns removed, lines split at line feeds and cells at commas; reading stops at the
// first line whose first cell is empty. The header line is kept (the lists skip it).
Rows Split(const std::string& text);
// The small list: name, store page, icon, include ("true" in any case), full link.
MoregameInfors ParseSmall(const Rows& rows);
// The full list: name, store page, landscape picture, portrait picture, include, full link.
MoregameInfors ParseFull(const Rows& rows);
// A picture address without ".png" (the test is case-sensitive) gets it appended.
std::string PictureAddress(const std::string& url);

}  // namespace moregame_sheet
