// Columns of text for the terminal: a heading row and rows of cells, each column as wide
// as its widest cell. Pure.
#pragma once

#include <string>
#include <vector>

namespace inspect {

class TextTable {
public:
    explicit TextTable(std::vector<std::string> headings);
    void add(std::vector<std::string> row);
    bool empty() const { return rows_.size() == 1; }
    // Every row on its own line after indent; the last column is not padded.
    std::string text(const std::string& indent) const;

private:
    std::vector<std::vector<std::string>> rows_;  // the headings first
};

}  // namespace inspect
