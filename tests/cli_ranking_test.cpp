// SPDX-License-Identifier: GPL-3.0-or-later
// The next best pairs of the built-in stock in series: rank 1 is the
// search's answer, the rest follow the order of every pair of values
// sorted by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "builtmodel.h"
#include "candidatereference.h"
#include "pairmodel.h"
#include "candidateindex.h"
#include "target.h"
#include "answerer.h"
#include "toolstreams.h"

namespace seriove {
// Readable failures: R1 + R2 (error).
inline void PrintTo(const PairResult& r, std::ostream* os) { *os << r.R1 << " + " << r.R2 << " (" << r.Error << ")"; }
}  // namespace seriove

namespace seriove::cli {
namespace {

const PairModel& Model() { return seriove::BuiltModel(); }

std::vector<float> Stock() {
  std::vector<float> stock;
  for (int slot = 1; slot <= StockSize; ++slot) stock.push_back(Model().Value(slot));
  return stock;
}

CandidateIndex& SeriesIndex() {
  static CandidateIndex index(Model().DistinctValues(), JoinChoice::Series);
  return index;
}

struct ValuePair {
  float larger;
  float smaller;
  float sum;
};

// Every pair of values of the stock, each once, from all slot pairs.
std::vector<ValuePair> AllValuePairs() {
  std::set<std::pair<float, float>> seen;
  std::vector<ValuePair> pairs;
  for (int i = 1; i <= StockSize; ++i)
    for (int j = 1; j <= StockSize; ++j) {
      const float a = std::max(Model().Value(i), Model().Value(j));
      const float b = std::min(Model().Value(i), Model().Value(j));
      if (seen.insert({a, b}).second) pairs.push_back({a, b, Model().Sum(i, j)});
    }
  return pairs;
}

// The whole ranking for a target the slow way: sort every pair by the
// order's keys, take rank 1 from the search and leave its pair out below.
// Only for targets whose miss is exact in double (whole numbers, halves).
std::vector<PairResult> BruteForceTop(float target, std::size_t count) {
  std::vector<ValuePair> pairs = AllValuePairs();
  const auto miss = [target](const ValuePair& p) { return std::fabs(double{target} - double{p.sum}); };
  std::sort(pairs.begin(), pairs.end(), [&](const ValuePair& x, const ValuePair& y) {
    return std::make_tuple(miss(x), x.sum, -x.larger, -x.smaller) <
           std::make_tuple(miss(y), y.sum, -y.larger, -y.smaller);
  });
  const PairResult best = Model().FindPair(target);
  std::vector<PairResult> ranked = {best};
  for (const ValuePair& p : pairs) {
    if (ranked.size() == count) break;
    if (p.larger == std::max(best.R1, best.R2) && p.smaller == std::min(best.R1, best.R2)) continue;
    ranked.push_back({p.larger, p.smaller, static_cast<float>(RoundHalfEven(miss(p)))});
  }
  return ranked;
}

std::vector<PairResult> Top(float target, std::size_t count) {
  std::vector<Candidate> ranked;
  RankAsTheWindow(Model(), SeriesIndex(), target, static_cast<int>(count), ranked);
  std::vector<PairResult> results;
  for (const Candidate& c : ranked) results.push_back({c.a, c.b, c.error});
  return results;
}

std::string Show(const PairResult& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%.9g + %.9g (%.9g)", double{r.R1}, double{r.R2}, double{r.Error});
  return text;
}

TEST(WindowRanking, HoldsEveryPairOfValuesOnce) {
  EXPECT_EQ(SeriesIndex().CandidateCount(), AllValuePairs().size());
  // The slots that hold one value twice give it once.
  std::vector<float> sorted = Stock();
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(Model().DistinctValues(), sorted);
}

TEST(WindowRanking, StartsWithTheSearchsAnswerAsItIs) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> exponent(-3.0, 10.0);
  std::vector<float> targets = {0.0f, -5.0f, 1.0f, 4700.0f, 1e20f, -1e20f, 1960000000.0f, 3.4e38f};
  for (int k = 0; k < 2000; ++k) targets.push_back(static_cast<float>(std::pow(10.0, exponent(random))));
  for (const float target : targets) {
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{50}}) {
      const std::vector<PairResult> ranked = Top(target, count);
      ASSERT_EQ(ranked.size(), count);
      EXPECT_EQ(ranked[0], Model().FindPair(target)) << target;
    }
  }
}

TEST(WindowRanking, FollowsTheOrderOfAllPairsSortedByBruteForce) {
  std::vector<float> targets = {4700.0f, 0.0f, 1.0f, 2.0f, 2.5f, 3.0f, -7.0f, 0.5f, 1960000000.0f,
                                1960000001.0f, 2147483647.0f, 1e9f, 123456.5f};
  std::mt19937 random(17);
  std::uniform_real_distribution<double> exponent(0.0, 9.4);
  for (int k = 0; k < 200; ++k) {
    const double t = std::pow(10.0, exponent(random));
    targets.push_back(static_cast<float>(std::round(t * 2.0) / 2.0));
  }
  // Where large sums were rounded to single, several pairs share a stored
  // sum and a larger value: only the smaller value orders them.
  std::map<std::pair<float, float>, int> sharing;
  for (const ValuePair& p : AllValuePairs()) ++sharing[{p.sum, p.larger}];
  int shared = 0;
  for (const auto& [key, n] : sharing) {
    if (n < 2) continue;
    if (++shared % 10 == 1) targets.push_back(key.first);
  }
  EXPECT_GT(shared, 0);
  for (const float target : targets) {
    const std::vector<PairResult> expected = BruteForceTop(target, 300);
    const std::vector<PairResult> got = Top(target, 300);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k)
      ASSERT_EQ(got[k], expected[k]) << "target " << target << " rank " << k + 1 << ": " << Show(got[k])
                                     << " instead of " << Show(expected[k]);
  }
}

TEST(WindowRanking, GivesTheNextPairsOfFourPointSevenKiloOhm) {
  const std::vector<PairResult> expected = {
      {4600, 100, 0}, {3200, 1500, 0}, {4600, 98, 2}, {4600, 82, 18}, {4600, 80, 20}, {4000, 680, 20}};
  EXPECT_EQ(Top(TargetFromText("4.7", 1, '.'), 6), expected);
}

TEST(WindowRanking, NeverRepeatsAPairOfValues) {
  for (const float target : {4700.0f, 1e5f, 12.5f, 1e20f}) {
    const std::vector<PairResult> ranked = Top(target, 1000);
    ASSERT_EQ(ranked.size(), 1000u);
    std::set<std::pair<float, float>> seen;
    for (const PairResult& r : ranked)
      EXPECT_TRUE(seen.insert({std::max(r.R1, r.R2), std::min(r.R1, r.R2)}).second) << Show(r);
  }
}

TEST(WindowRanking, WalksOneWayOutsideTheStocksReach) {
  // Above every sum the misses grow as the sums fall, below every sum as
  // they rise; the errors are the misses rounded to single.
  for (const float target : {1e20f, 3.4e38f, -1e20f, -3.4e38f}) {
    const std::vector<PairResult> ranked = Top(target, 40);
    for (std::size_t k = 2; k < ranked.size(); ++k) {
      const float sum = ranked[k].R1 + ranked[k].R2, previous = ranked[k - 1].R1 + ranked[k - 1].R2;
      EXPECT_TRUE(target > 0 ? sum <= previous : sum >= previous) << target << " rank " << k + 1;
      EXPECT_EQ(ranked[k].Error, target > 0 ? target - sum : sum - target);
    }
  }
}

TEST(WindowRanking, LeavesTheSearchsPairOutBelowIt) {
  // The search answers 4700 with 4600 + 100 (the last of the exact pairs in
  // its scan), which the ranking would give first: it is not repeated.
  const std::vector<PairResult> ranked = Top(4700.0f, 3);
  EXPECT_EQ(ranked, (std::vector<PairResult>{{4600, 100, 0}, {3200, 1500, 0}, {4600, 98, 2}}));
  EXPECT_EQ(Top(4700.0f, 1), (std::vector<PairResult>{Model().FindPair(4700.0f)}));
}

TEST(WholeMissError, RoundsTheMissHalfToEvenThenToSingle) {
  const struct { float target; float sum; float error; } cases[] = {
      {4700, 4600, 100},   {4650.5f, 4600, 50},     {4651.5f, 4600, 52},     {0.5f, 2, 2},
      {1.5f, 2, 0},        {-0.5f, 2, 2},           {1e-30f, 2, 2},          {67108864.0f, 3, 67108860.0f},
      {0x1p61f, 3, 0x1p61f}, {1e20f, 1960000000.0f, 1e20f}, {-3.4e38f, 2, 3.4e38f},
      // The exact miss decides, however far apart the two lie: a tiny sum
      // breaks the tie of a half, which a miss rounded to 64 bits first
      // would keep.
      {3.5f, 1e-30f, 3},   {3.5f, -1e-30f, 4},      {2.5f, 0.0f, 2},         {0x1p62f, 5, 0x1p62f},
      {0x1p40f, 0.75f, 0x1p40f}, {4194305.5f, 2e-20f, 4194305},  {1e-30f, 1e-31f, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeMissError(c.target, c.sum), c.error) << c.target << " " << c.sum;
}

// Through the answerer: the ranks as rows and as groups of captions.
std::string AnswerToText(const std::vector<std::string>& texts, OutputForm form, int top) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&data, &size);
  std::FILE* errors = std::fopen("/dev/null", "w");
  {
    ToolAnswerer answerer({'.', 1, form, top}, nullptr, out, errors);
    answerer.WriteHeader();
    std::uint64_t line = 0;
    for (const std::string& text : texts) (void)answerer.Answer(text, {ValuePlace::Kind::Line, ++line});
  }
  std::fclose(errors);
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

TEST(ToolAnswerer, WritesEachValuesRanksTogether) {
  const std::vector<std::string> texts = {"4.7", "x", "0.1"};
  std::string rows = "value\tunit\trank\tr1\tr2\terror\tmessage\tjoin\tpercent\n";
  std::string captions;
  for (const std::string& text : {std::string("4.7"), std::string("x"), std::string("0.1")}) {
    if (text == "x") {
      rows += "x\tkOhm\t1\t\t\t\tline 2: 'x' is not a valid floating point value.\t\t\n";
      continue;
    }
    int rank = 0;
    const float target = TargetFromText(text, 1, '.');
    for (const PairResult& r : Top(target, 4)) {
      rows += text + "\tkOhm\t" + std::to_string(++rank) + "\t" + std::to_string(std::lround(r.R1)) + "\t" +
              std::to_string(std::lround(r.R2)) + "\t" + std::to_string(std::lround(r.Error)) + "\t\tseries\t" +
              seriove::testing::PercentText(target, r.Error) + "\n";
      const auto c = ResultCaptions(r, '.');
      captions += c[0] + "  " + c[1] + "  " + c[2] + "\n";
    }
    captions += "\n";
  }
  EXPECT_EQ(AnswerToText(texts, OutputForm::Tsv, 4), rows);
  EXPECT_EQ(AnswerToText(texts, OutputForm::Captions, 4), captions);
  // One pair asked for: the plain answer, with no empty line after it.
  const auto c = ResultCaptions(Model().FindPair(4700), '.');
  EXPECT_EQ(AnswerToText({"4.7"}, OutputForm::Captions, 1), c[0] + "  " + c[1] + "  " + c[2] + "\n");
}

}  // namespace
}  // namespace seriove::cli
