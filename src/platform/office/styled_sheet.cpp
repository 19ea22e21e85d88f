// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/office/styled_sheet.h"

#include <string_view>

namespace numora::office {

// Looks up cells in a sheet's sparse map and converts between cell addresses and row and column
// numbers from 0. Looking up a missing cell gives null and leaves the map as it is, unlike at(),
// which adds a blank cell.
const styled_cell* styled_sheet::find(int row, int column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

int styled_sheet::last_row() const {
    // Keys are ordered by row first, so the last key has the greatest row.
    return cells.empty() ? -1 : cells.rbegin()->first.first;
}

std::string column_letters(int column) {
    std::string letters;
    while (column > 0) {
        // Letters have no zero, so one comes off before each division: 28 becomes 27, giving B,
        // then 1 becomes 0, giving A, hence AB.
        --column;
        letters.insert(letters.begin(), static_cast<char>('A' + column % 26));
        column /= 26;
    }
    return letters;
}

std::string cell_address(int row, int column) {
    return column_letters(column + 1) + std::to_string(row + 1);
}

bool parse_cell_address(std::string_view address, int& row, int& column) {
    std::size_t i = 0;
    if (i < address.size() && address[i] == '$') ++i;
    long col = 0;
    const std::size_t letters_from = i;
    for (; i < address.size(); ++i) {
        char ch = address[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') break;
        col = col * 26 + (ch - 'A' + 1);
        // Checked at every letter, so a long run of them cannot overflow col.
        if (col > 1 << 20) return false;
    }
    if (i == letters_from) return false;
    if (i < address.size() && address[i] == '$') ++i;
    long r = 0;
    const std::size_t digits_from = i;
    for (; i < address.size(); ++i) {
        if (address[i] < '0' || address[i] > '9') return false;
        r = r * 10 + (address[i] - '0');
        if (r > 1 << 21) return false;
    }
    if (i == digits_from || r == 0) return false;
    // The results are set only here; on false they keep their old values.
    row = static_cast<int>(r - 1);
    column = static_cast<int>(col - 1);
    return true;
}

}  // namespace numora::office
