// SPDX-License-Identifier: GPL-3.0-or-later
#include "rowsource.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "numbertext.h"

namespace seriove {

// Runs typed values through the tool's own answerer, which writes rows into a memory stream, and
// turns those bytes back into rows with cells. Answer gets or builds the answerer, empties both
// streams, lets it write, splits the output into lines and pairs line k with result k. The
// answerer refers to the current stock and both streams, so setters that change the stock or the
// joins drop it, and the next Answer builds another.
AnswerRow::AnswerRow(std::string line, const Divider& legs) : AnswerRow(std::move(line), Candidate{}, std::string()) {
  legs_ = legs;
}

AnswerRow::AnswerRow(std::string line, const Candidate& candidate, std::string made)
    : line_(std::move(line)), candidate_(candidate), made_(std::move(made)) {
  std::size_t start = 0;
  std::size_t count = 0;
  for (;;) {
    const std::size_t tab = line_.find('\t', start);
    const std::size_t end = tab == std::string::npos ? line_.size() : tab;
    // Exactly nine cells pass. A line with eight runs out of tabs at count 8; one with ten gets
    // here with start still on the tenth cell, not npos. Both throw below.
    if (count == RowColumnCount) break;
    cells_[count++] = {start, end - start};
    if (tab == std::string::npos) {
      start = std::string::npos;
      break;
    }
    start = tab + 1;
  }
  if (count != RowColumnCount || start != std::string::npos)
    throw std::runtime_error("a row of answers without its " + std::to_string(RowColumnCount) + " columns");
}

// Cells are offsets, not views, so they stay right when a row is copied or moved along with its
// line.
std::string_view AnswerRow::Cell(std::size_t column) const {
  const auto [start, length] = cells_[column];
  return std::string_view(line_).substr(start, length);
}

std::string_view AnswerRow::Cell(RowColumn column) const { return Cell(static_cast<std::size_t>(column)); }

std::string_view AnswerRow::Cell(DividerColumn column) const { return Cell(static_cast<std::size_t>(column)); }

RowSource::MemoryStream::MemoryStream() : file_(::open_memstream(&buffer_, &size_)) {
  if (file_ == nullptr) throw std::bad_alloc();
}

RowSource::MemoryStream::~MemoryStream() {
  std::fclose(file_);
  std::free(buffer_);
}

// Rewinding keeps the buffer; the next value overwrites it, and bytes left beyond the new position
// are not counted in size_.
void RowSource::MemoryStream::Clear() { std::rewind(file_); }

// The view lasts only until the stream is written again or closed, so callers copy what they keep.
std::string_view RowSource::MemoryStream::Written() {
  // A memory stream tells where its bytes are, and how many there are up to
  // the current position, only when flushed.
  if (std::fflush(file_) != 0 || std::ferror(file_)) throw std::bad_alloc();
  return {buffer_, size_};
}

RowSource::RowSource(char separator) : separator_(separator) { WriteHeader(); }

void RowSource::WriteHeader() {
  // The header does not depend on the stock: any answerer writes the same.
  const Stock none;
  out_.Clear();
  ValueAnswerer(none, AnswerSettings{separator_, 0, OutputForm::Tsv, 1, joins_, divider_}, out_.File(),
                errors_.File())
      .WriteHeader();
  header_ = out_.Written();
  if (header_.ends_with('\n')) header_.pop_back();
}

void RowSource::UseDivider(std::shared_ptr<const DividerRequest> divider) {
  divider_ = std::move(divider);
  if (answerer_) answerer_->SetDivider(divider_);
  WriteHeader();
}

RowSource::~RowSource() = default;

void RowSource::UseBuiltIn() {
  answerer_.reset();
  stock_.reset();
}

void RowSource::UseStock(Stock stock) {
  // The answerer keeps a reference to the stock it answers from.
  answerer_.reset();
  stock_ = std::move(stock);
}

// The candidate index is built for one choice of joins, so a change drops the answerer; the same
// choice keeps it.
void RowSource::UseJoins(JoinChoice joins) {
  if (joins == joins_) return;
  answerer_.reset();
  joins_ = joins;
}

// A kept answerer takes only the unit and the row count here. Any other setting must reach it
// through its setter or by dropping it.
ValueAnswerer& RowSource::Answerer(std::uint8_t unitIndex, int rows) {
  if (answerer_) {
    answerer_->SetUnit(unitIndex);
    answerer_->SetTop(rows);
    return *answerer_;
  }
  const AnswerSettings settings{separator_, unitIndex, OutputForm::Tsv, rows, joins_, divider_};
  if (stock_) {
    answerer_.emplace(*stock_, settings, out_.File(), errors_.File());
  } else {
    if (!builtIn_) {
      // Stored only once its tables are built: if building throws, builtIn_ stays null and the
      // next call starts afresh.
      auto model = std::make_unique<PairModel>();
      model->BuildTables();
      builtIn_ = std::move(model);
    }
    answerer_.emplace(*builtIn_, settings, out_.File(), errors_.File());
  }
  return *answerer_;
}

std::string RowSource::NumberText(float value) const {
  // The row writer's two ways: the window's own answer in whole numbers,
  // every other in the shortest text that reads back the same.
  if (WindowRule()) {
    std::array<char, 64> room;
    return std::string(ExactDecimal(value, room));
  }
  return FormatShortest(value, '.');
}

TypedAnswer RowSource::Answer(std::string_view text, std::uint8_t unitIndex, int rows) {
  // 0 rows becomes 1, and 5000 becomes MaxTop, 1000.
  ValueAnswerer& answerer = Answerer(unitIndex, std::clamp(rows, 1, MaxTop));
  out_.Clear();
  errors_.Clear();
  TypedAnswer answer;
  answer.answered = answerer.Answer(text, {ValuePlace::Kind::Typed, 0});

  // The echoed text cannot upset this splitting: WriteShown turns its newlines into '?' and its
  // tabs into spaces. "a\nb\n" gives two lines, with no empty third.
  std::string_view written = out_.Written();
  std::vector<std::string_view> lines;
  while (!written.empty()) {
    const std::size_t end = written.find('\n');
    lines.push_back(written.substr(0, end));
    if (end == std::string_view::npos) break;
    written.remove_prefix(end + 1);
  }
  if (!answer.answered) {
    // A value that fails still gets its row, which carries the message.
    if (!lines.empty()) {
      const AnswerRow failed(std::string(lines.front()), Candidate{}, std::string());
      answer.message = divider_ ? failed.Cell(DividerColumn::Message) : failed.Cell(RowColumn::Message);
    }
    return answer;
  }
  if (divider_) {
    const std::vector<Divider>& dividers = answerer.Dividers();
    // Rows and dividers are matched by position alone, so unequal counts throw rather than give a
    // row another's legs.
    if (lines.size() != dividers.size()) throw std::runtime_error("the rows and the answers do not agree");
    answer.rows.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) answer.rows.emplace_back(std::string(lines[k]), dividers[k]);
    return answer;
  }
  const std::vector<Candidate>& ranked = answerer.Ranked();
  if (lines.size() != ranked.size()) throw std::runtime_error("the rows and the answers do not agree");
  answer.rows.reserve(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k)
    answer.rows.emplace_back(std::string(lines[k]), ranked[k], NumberText(ranked[k].x));
  return answer;
}

}  // namespace seriove
