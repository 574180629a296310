/*
 * Lays out rows in aligned columns; the headings fix the column count, and text() measures every
 * width before writing.
 */
#include "text_table.h"

#include <algorithm>

namespace inspect {

TextTable::TextTable(std::vector<std::string> headings) { rows_.push_back(std::move(headings)); }

void TextTable::add(std::vector<std::string> row) {
    // Pads a short row with empty cells and cuts a long one, so text() can index widths by column.
    row.resize(rows_.front().size());
    rows_.push_back(std::move(row));
}

std::string TextTable::text(const std::string& indent) const {
    std::vector<std::size_t> widths(rows_.front().size(), 0);
    for (const auto& row : rows_)
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    std::string text;
    for (const auto& row : rows_) {
        std::string line = indent;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            // With width 5, a cell of 3 characters is followed by 5 - 3 + 2 = 4 spaces.
            if (column + 1 < row.size()) line += std::string(widths[column] - row[column].size() + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace inspect
