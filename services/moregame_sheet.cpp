/*
 * Turns downloaded comma-separated text into game records in two steps: Split makes a grid of
 * cells, then ParseSmall or ParseFull picks columns out of it through the shared Parse template.
 * The two parsers differ in their include column and in the cells their fill functions read. No
 * state is kept between calls, and a missing cell becomes an absent value, so a short row is not
 * an error.
 */
#include "services/moregame_sheet.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

namespace moregame_sheet {
namespace {

// A cell past the row's end, or an empty one, is absent.
std::optional<std::string> Cell(const std::vector<std::string>& row, size_t i) {
    if (i >= row.size() || row[i].empty()) return std::nullopt;
    return row[i];
}

// The length is tested before lowering, so "TRUE" passes while "true " with a trailing space does
// not.
bool IsTrue(const std::vector<std::string>& row, size_t i) {
    auto c = Cell(row, i);
    if (!c || c->size() != 4) return false;
    std::string lower = *c;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return lower == "true";
}

std::optional<std::string> Picture(const std::vector<std::string>& row, size_t i) {
    auto c = Cell(row, i);
    if (!c) return std::nullopt;
    return PictureAddress(*c);
}

// A row is kept when it has a name and its include cell is true; fill then adds the columns that
// differ between the lists. Sheet order is preserved.
template <class Fill>
MoregameInfors Parse(const Rows& rows, size_t includeColumn, Fill fill) {
    MoregameInfors out;
    for (size_t r = 1; r < rows.size(); ++r) {  // row 0 is the header
        const auto& row = rows[r];
        if (!Cell(row, 0)) continue;
        if (!IsTrue(row, includeColumn)) continue;
        MoregameInfor info;
        info.GameName = Cell(row, 0);
        info.GameLink = Cell(row, 1);
        fill(row, info);
        out.Moregames.push_back(std::move(info));
    }
    return out;
}

}  // namespace

Rows Split(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r') clean.push_back(c);
    Rows rows;
    size_t start = 0;
    // The test is <= so that an empty line at the very end still yields one empty cell, which
    // stops the loop below. For "a,b\nc" the line ends are 3 and 5, and start then becomes 6, past
    // the size of 5.
    while (start <= clean.size()) {
        size_t end = clean.find('\n', start);
        if (end == std::string::npos) end = clean.size();
        std::vector<std::string> cells;
        size_t cs = start;
        for (;;) {
            size_t comma = clean.find(',', cs);
            // A comma beyond end belongs to a later line, so what remains of this line is its last
            // cell; "a," gives "a" and an empty cell.
            if (comma == std::string::npos || comma > end) {
                cells.push_back(clean.substr(cs, end - cs));
                break;
            }
            cells.push_back(clean.substr(cs, comma - cs));
            cs = comma + 1;
        }
        if (cells.empty() || cells[0].empty()) break;
        rows.push_back(std::move(cells));
        start = end + 1;
    }
    return rows;
}

std::string PictureAddress(const std::string& url) {
    return url.find(".png") == std::string::npos ? url + ".png" : url;
}

MoregameInfors ParseSmall(const Rows& rows) {
    return Parse(rows, 3, [](const std::vector<std::string>& row, MoregameInfor& info) {
        info.IconLink = Picture(row, 2);
        info.FullLink = Cell(row, 4);
    });
}

MoregameInfors ParseFull(const Rows& rows) {
    return Parse(rows, 4, [](const std::vector<std::string>& row, MoregameInfor& info) {
        info.IconFullHorLink = Picture(row, 2);
        info.IconFullVerLink = Picture(row, 3);
        info.FullLink = Cell(row, 5);
    });
}

}  // namespace moregame_sheet
