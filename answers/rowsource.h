// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pairmodel.h"
#include "rankorder.h"
#include "stock.h"
#include "valueanswerer.h"

namespace seriove {

// The columns of seriove-calc's tab-separated rows, in their order.
enum class RowColumn : std::uint8_t { Value, Unit, Rank, R1, R2, Error, Message, Join, Percent };
inline constexpr std::size_t RowColumnCount = 9;
// The columns of its divider rows: as many, in another order.
enum class DividerColumn : std::uint8_t { Value, Voltage, Rank, R1, R2, Vout, Error, Percent, Message };

// One row as seriove-calc writes it, and its cells.
class AnswerRow {
 public:
  AnswerRow(std::string line, const Candidate& candidate, std::string made);
  // A divider row: its legs instead of one candidate.
  AnswerRow(std::string line, const Divider& legs);

  // The row's bytes without the newline.
  [[nodiscard]] const std::string& Line() const { return line_; }
  [[nodiscard]] std::string_view Cell(RowColumn column) const;
  [[nodiscard]] std::string_view Cell(DividerColumn column) const;
  [[nodiscard]] const Candidate& Answer() const { return candidate_; }
  // The value R1 and R2 make, written as the row writes its other numbers.
  [[nodiscard]] const std::string& Made() const { return made_; }
  // A divider row's legs; nothing in a resistance row.
  [[nodiscard]] const Divider& Legs() const { return legs_; }

 private:
  [[nodiscard]] std::string_view Cell(std::size_t column) const;

  std::string line_;
  // Start and length of each cell in line_; a row has every column.
  std::array<std::pair<std::size_t, std::size_t>, RowColumnCount> cells_{};
  Candidate candidate_;
  std::string made_;
  Divider legs_;
};

// What a typed value gets: the rows, or why there are none.
struct TypedAnswer {
  bool answered = false;
  // The message of a value that was not answered, without a place.
  std::string message;
  std::vector<AnswerRow> rows;
};

// seriove-calc's rows for values typed one after another into a window:
// the tool's own answerer writes them (into memory), so a window shows the
// bytes the tool would print for the same value and options. The answerer,
// and with it the candidate index it builds, stays while the stock and the
// joins stay, so the next key costs only its ranking.
class RowSource {
 public:
  // `separator` is the user's decimal separator, for reading values.
  explicit RowSource(char separator);
  ~RowSource();
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;

  // The built-in stock; its tables are built on the first answer from it
  // and kept.
  void UseBuiltIn();
  // Another stock: a series or a file's values.
  void UseStock(Stock stock);
  void UseJoins(JoinChoice joins);
  [[nodiscard]] JoinChoice Joins() const { return joins_; }
  // Each value is then a divider's wanted output voltage, its legs one
  // part each, or any candidate with JoinChoice::Any; nullptr goes back to
  // resistances. The header follows.
  void UseDivider(std::shared_ptr<const DividerRequest> divider);

  // Answers `text` read in `unitIndex` (a letter in the text brings its own
  // unit), with at most `rows` answers.
  [[nodiscard]] TypedAnswer Answer(std::string_view text, std::uint8_t unitIndex, int rows);

  // The header line of the rows, without the newline.
  [[nodiscard]] const std::string& Header() const { return header_; }

  // A number written as the rows of the current stock and joins write R1,
  // R2 and the error.
  [[nodiscard]] std::string NumberText(float value) const;

 private:
  // A stream that writes into memory, emptied before each value.
  class MemoryStream {
   public:
    MemoryStream();
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    [[nodiscard]] std::FILE* File() const { return file_; }
    void Clear();
    [[nodiscard]] std::string_view Written();

   private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_ = nullptr;
  };

  [[nodiscard]] bool WindowRule() const { return !stock_ && joins_ == JoinChoice::Series; }
  ValueAnswerer& Answerer(std::uint8_t unitIndex, int rows);
  void WriteHeader();

  char separator_;
  JoinChoice joins_ = JoinChoice::Series;
  std::shared_ptr<const DividerRequest> divider_;
  std::unique_ptr<PairModel> builtIn_;
  std::optional<Stock> stock_;
  MemoryStream out_;
  MemoryStream errors_;
  std::optional<ValueAnswerer> answerer_;
  std::string header_;
};

}  // namespace seriove
