#pragma once
// Rule tables that are tried in order, indexed by the first character of the texts their rows match:
// the rows filed under the character at a position keep the table's order, so the first of them that
// matches is the row a walk through the whole table would find first.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace orbalin {

class FirstCharIndex {
 public:
  // TextsOf(row) lists the texts of a row; the row is filed once under each of their first characters.
  template <typename Row, std::size_t N, typename TextsOf>
  FirstCharIndex(const Row (&rows)[N], TextsOf textsOf) {
    for (std::size_t row = 0; row < N; ++row) File(row, textsOf(rows[row]));
  }

  template <typename Row, typename TextsOf>
  FirstCharIndex(const std::vector<Row>& rows, TextsOf textsOf) {
    for (std::size_t row = 0; row < rows.size(); ++row) File(row, textsOf(rows[row]));
  }

  // The rows, in table order, with a text that begins with C.
  const std::vector<std::size_t>& RowsFor(char c) const { return rows_[static_cast<unsigned char>(c)]; }

 private:
  template <typename Texts>
  void File(std::size_t row, const Texts& texts) {
    for (const auto& text : texts) {
      std::vector<std::size_t>& rows = rows_[static_cast<unsigned char>(std::string(text).at(0))];
      if (rows.empty() || rows.back() != row) rows.push_back(row);
    }
  }

  std::array<std::vector<std::size_t>, 256> rows_;
};

}  // namespace orbalin
