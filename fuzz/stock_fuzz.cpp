// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the fuzz input as a stock file and ranks its values: a bad file must
// be refused with a message naming the file (and the line, where there is
// one); a good file's answers, for every choice of joins and a few targets,
// must equal every candidate sorted by brute force with exact arithmetic,
// and so must its dividers, for every mode and legs of one part or any.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "candidateindex.h"
#include "candidatereference.h"
#include "dividerreference.h"
#include "dividersearch.h"
#include "numbertext.h"
#include "stock.h"

namespace {

constexpr std::string_view FileName = "fuzz.txt";

// The brute force costs a big-integer bisection per parallel pair: small
// stocks are checked in full, larger ones only for their shape.
constexpr std::size_t CheckedValues = 24;
constexpr int Ranks = 12;
// Dividers pair every leg with every other, each in exact rationals.
constexpr std::size_t DividerValues = 12;
constexpr std::size_t DividerAnyValues = 5;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CheckRefusal(std::string_view text, const std::string& message) {
  if (!message.starts_with(std::string(FileName) + ":")) Fail("a refusal does not name the file");
  // "fuzz.txt:N: ...": N must be a line of the file.
  const std::string_view rest = std::string_view(message).substr(FileName.size() + 1);
  if (rest.empty() || rest[0] < '0' || rest[0] > '9') return;
  std::uint64_t line = 0;
  for (std::size_t k = 0; k < rest.size() && rest[k] >= '0' && rest[k] <= '9' && line < (1u << 30); ++k)
    line = line * 10 + static_cast<std::uint64_t>(rest[k] - '0');
  const auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (line == 0 || line > lines) Fail("a refusal names a line the file does not have");
}

std::vector<float> TargetsFor(const std::vector<float>& values) {
  std::vector<float> targets = {0.0f, -1.0f, 1.0f, 4700.0f, 1e30f, std::numeric_limits<float>::max()};
  for (std::size_t k = 0; k < values.size() && k < 4; ++k) {
    targets.push_back(values[k]);
    targets.push_back(std::nextafter(values[k], 0.0f));
    targets.push_back(values[k] * 1.5f);
    if (k + 1 < values.size()) targets.push_back(values[k] / 2 + values[k + 1] / 2);
  }
  targets.erase(std::remove_if(targets.begin(), targets.end(), [](float t) { return !std::isfinite(t); }),
                targets.end());
  return targets;
}

// A few questions around the stock's own values: totals of two of its
// values and of its largest, voltages for every mode.
void CheckDividers(const std::vector<float>& values, seriove::JoinChoice legs) {
  std::vector<seriove::Decimal> totals = {*seriove::ReadDecimal("10000", '.')};
  // A sum or a multiple of large values may pass the largest single: no
  // total then, as INF is no number to ask for.
  for (const float total : {values.front() + values.back(), values[values.size() / 2] * 3}) {
    if (std::isfinite(total)) totals.push_back(*seriove::ReadDecimal(seriove::FormatShortest(total, '.'), '.'));
  }
  const struct {
    seriove::DividerMode mode;
    const char* supply;
    const char* wanted;
  } questions[] = {{seriove::DividerMode::Divider, "12", "3.3"},
                   {seriove::DividerMode::Divider, "1", "0.5"},
                   {seriove::DividerMode::Feedback, "0.8", "5"},
                   {seriove::DividerMode::Adjust, "1.25", "2.5"}};
  seriove::DividerSearch search(values, legs);
  std::vector<seriove::Divider> got;
  for (const seriove::Decimal& total : totals) {
    for (const auto& q : questions) {
      const seriove::Decimal supply = *seriove::ReadDecimal(q.supply, '.');
      const seriove::Decimal wanted = *seriove::ReadDecimal(q.wanted, '.');
      const seriove::DividerStatus status = search.Best({q.mode, supply, wanted, total}, Ranks, got);
      const auto expected = seriove::testing::BruteForceDividers(
          values, legs, q.mode, seriove::testing::RationalOf(supply), seriove::testing::RationalOf(wanted),
          seriove::testing::RationalOf(total), Ranks);
      if ((status == seriove::DividerStatus::NoDivider) != expected.empty()) Fail("a divider was missed or made up");
      if (got.size() != expected.size()) Fail("the dividers' count differs from the brute force");
      for (std::size_t k = 0; k < got.size(); ++k) {
        if (!(got[k].top == expected[k].top) || !(got[k].bottom == expected[k].bottom) ||
            got[k].vout != expected[k].vout || got[k].error != expected[k].error ||
            got[k].percent != expected[k].percent)
          Fail("the dividers differ from the brute force");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  seriove::Stock stock;
  try {
    stock = seriove::ParseStockText(text, FileName);
  } catch (const seriove::EStockError& e) {
    CheckRefusal(text, e.Message());
    return 0;
  }
  const std::vector<float>& values = stock.values;
  if (values.empty() || values.size() > seriove::MaxStockFileValues) Fail("a stock holds 1 to 2000 values");
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!(values[k] > 0.0f) || !std::isfinite(values[k])) Fail("a stock value is not positive and finite");
    if (k > 0 && !(values[k - 1] < values[k])) Fail("stock values are not ascending and distinct");
  }
  if (values.size() <= DividerValues) CheckDividers(values, seriove::JoinChoice::Single);
  if (values.size() <= DividerAnyValues) CheckDividers(values, seriove::JoinChoice::Any);
  if (values.size() > CheckedValues) return 0;

  for (const seriove::JoinChoice choice :
       {seriove::JoinChoice::Series, seriove::JoinChoice::Parallel, seriove::JoinChoice::Any}) {
    const std::vector<seriove::Candidate> all = seriove::testing::AllCandidates(values, choice);
    seriove::CandidateIndex index(values, choice);
    std::vector<seriove::Candidate> got;
    for (const float target : TargetsFor(values)) {
      index.Best(target, Ranks, got);
      if (got != seriove::testing::BruteForceBest(all, target, Ranks)) Fail("the ranks differ from the brute force");
    }
  }
  return 0;
}
