// SPDX-License-Identifier: GPL-3.0-or-later
#include "partcounts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace seriove {

namespace {

// No answer takes more parts than a divider of two pairs.
constexpr std::uint32_t MostPartsOfAnAnswer = 4;

// The parts of the candidates given, each value with how many times it
// is used, in at most four slots.
struct Uses {
  std::array<float, MostPartsOfAnAnswer> value{};
  std::array<std::uint32_t, MostPartsOfAnAnswer> times{};
  std::size_t size = 0;

  void Add(float v) {
    for (std::size_t k = 0; k < size; ++k) {
      if (value[k] == v) {
        ++times[k];
        return;
      }
    }
    value[size] = v;
    times[size++] = 1;
  }
  void Add(const Candidate& c) {
    Add(c.a);
    if (c.join != Join::Single) Add(c.b);
  }
};

// Asks for more answers while the counts refuse some, until there are n or
// no more: refused answers are rare (a value used twice where only one is
// left), so the first ask mostly suffices.
template <class Ask, class Answer>
void FillWithin(int n, std::vector<Answer>& out, std::vector<Answer>& asked, Ask ask, const PartCounts& counts) {
  out.clear();
  if (n <= 0) return;
  int wanted = n;
  for (;;) {
    ask(wanted, asked);
    out.clear();
    for (const Answer& a : asked) {
      if (!counts.Allows(a)) continue;
      out.push_back(a);
      if (static_cast<int>(out.size()) == n) return;
    }
    if (static_cast<int>(asked.size()) < wanted) return;  // there are no more
    const int refused = static_cast<int>(asked.size() - out.size());
    const int more = std::max(wanted, 2 * refused);
    wanted = wanted > std::numeric_limits<int>::max() - more ? std::numeric_limits<int>::max() : wanted + more;
  }
}

}  // namespace

PartCounts::PartCounts(std::span<const float> values, std::span<const std::optional<std::uint32_t>> counts) {
  if (values.size() != counts.size()) throw std::invalid_argument("a count for each value");
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (counts[k] && *counts[k] < MostPartsOfAnAnswer) limited_.emplace_back(values[k], *counts[k]);
  }
}

std::uint32_t PartCounts::CountOf(float value) const {
  const auto it = std::lower_bound(limited_.begin(), limited_.end(), value,
                                   [](const std::pair<float, std::uint32_t>& e, float v) { return e.first < v; });
  if (it == limited_.end() || it->first != value) return MostPartsOfAnAnswer;
  return it->second;
}

bool PartCounts::Allows(const Candidate& c) const {
  if (limited_.empty() || c.join == Join::Single || c.a != c.b) return true;
  return CountOf(c.a) >= 2;
}

bool PartCounts::Allows(const Divider& d) const {
  if (limited_.empty()) return true;
  Uses uses;
  uses.Add(d.top);
  uses.Add(d.bottom);
  for (std::size_t k = 0; k < uses.size; ++k) {
    if (uses.times[k] > 1 && CountOf(uses.value[k]) < uses.times[k]) return false;
  }
  return true;
}

void BestWithin(CandidateIndex& index, const PartCounts& counts, float targetR, int n, std::vector<Candidate>& out) {
  if (!counts.Limits()) {
    index.Best(targetR, n, out);
    return;
  }
  std::vector<Candidate> asked;
  FillWithin(
      n, out, asked, [&](int m, std::vector<Candidate>& into) { index.Best(targetR, m, into); }, counts);
}

DividerStatus BestWithin(DividerSearch& search, const PartCounts& counts, const DividerQuery& query, int n,
                         std::vector<Divider>& out) {
  if (!counts.Limits()) return search.Best(query, n, out);
  DividerStatus status = DividerStatus::Answered;
  std::vector<Divider> asked;
  FillWithin(
      n, out, asked, [&](int m, std::vector<Divider>& into) { status = search.Best(query, m, into); }, counts);
  if (status == DividerStatus::Answered && out.empty() && n > 0) return DividerStatus::NoDivider;
  return status;
}

}  // namespace seriove
