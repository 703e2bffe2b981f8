// SPDX-License-Identifier: GPL-3.0-or-later
// The divider search against every pair of legs sorted by brute force with
// exact rationals, the examples users ask for, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "candidateindex.h"
#include "dividerreference.h"
#include "dividersearch.h"
#include "eseries.h"
#include "numbertext.h"
#include "pairmodel.h"
#include "rankorder.h"

namespace seriove {

// Tests the divider search in two ways: against short lists of known answers and refusals, and
// rank by rank against a brute-force sort in exact rationals. Inputs are kept as decimal texts,
// which D turns into the search's Decimal and Q into a rational for the reference. As the two
// readings are separate, a mistake in one shows up as a mismatch instead of cancelling out.
// PrintTo only serves failure messages, writing a leg as its value or as two values with their
// join.
void PrintTo(const Candidate& c, std::ostream* out) {
  // Indexed by the numeric value of Join, so the order here has to follow the enumerators.
  const char* joins[] = {"", "+", "||"};
  *out << c.a;
  if (c.join != Join::Single) *out << joins[static_cast<int>(c.join)] << c.b;
}

namespace {

using testing::BruteForceDividers;
using testing::Exact;

// The text must be readable with a dot as separator, since the result is dereferenced unchecked.
Decimal D(const std::string& text) { return *ReadDecimal(text, '.'); }

// A plain decimal text ("3.3", "1e-3") as a rational, read here on its own.
mpq_class Q(const std::string& text) {
  // For "4.7e4" the mantissa is "4.7" and the exponent 4; dropping the point gives digits "47" and
  // scale 3, so the value is 47 * 10^3 = 47000. "3.3" has scale -1 and becomes 33/10.
  const std::size_t e = text.find_first_of("eE");
  const std::string mantissa = text.substr(0, e);
  const long exponent = e == std::string::npos ? 0 : std::stol(text.substr(e + 1));
  const std::size_t point = mantissa.find('.');
  std::string digits = mantissa;
  long scale = exponent;
  if (point != std::string::npos) {
    digits.erase(point, 1);
    scale -= static_cast<long>(mantissa.size() - point - 1);
  }
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
  // The explicit base 10 matters: "0.8" leaves the digits "08", which GMP would take for octal if
  // it had to detect the base.
  mpq_class value = scale >= 0 ? mpq_class(mpz_class(digits, 10) * power) : mpq_class(mpz_class(digits, 10), power);
  // GMP expects fractions in lowest terms for arithmetic and comparison, so 8/10 has to become 4/5
  // first.
  value.canonicalize();
  return value;
}

// The tables are built before the values are asked for, and the values are copied out because the
// model ends with this function.
std::vector<float> BuiltInValues() {
  PairModel model;
  model.BuildTables();
  const auto values = model.DistinctValues();
  return {values.begin(), values.end()};
}

// The three texts are the supply (or reference) voltage, the wanted voltage and the wanted R1 +
// R2.
struct Example {
  const char* name;
  std::vector<float> values;
  DividerMode mode;
  const char* supply;
  const char* wanted;
  const char* total;
  // R1 and R2 of the first answers, in order.
  std::vector<std::pair<float, float>> first;
};

TEST(DividerSearch, AnswersTheExamplesUsersAsk) {
  // The lists also fix the ties. In the feedback case 3600/680 and 2700/510 have the same ratio
  // and miss 5 V equally, so 4280 ohms goes before 3210, being nearer to 10000. In the adjust case
  // all four pairs give exactly 5 V, and their totals 520, 480, 440 and 400 move away from 1000.
  const std::vector<Example> examples = {
      {"12 V to 3.3 V, built-in", BuiltInValues(), DividerMode::Divider, "12", "3.3", "10000",
       {{5800, 2200}, {10000, 3800}, {18000, 6800}}},
      {"12 V to 3.3 V, E24", *SeriesValues("E24"), DividerMode::Divider, "12", "3.3", "10000", {{2400, 910}}},
      {"5 V from a 0.8 V feedback pin, E24", *SeriesValues("E24"), DividerMode::Feedback, "0.8", "5", "10000",
       {{4300, 820}, {6800, 1300}, {3600, 680}, {2700, 510}}},
      {"5 V from a 1.25 V adjust pin, E24, 1 k", *SeriesValues("E24"), DividerMode::Adjust, "1.25", "5", "1000",
       {{130, 390}, {120, 360}, {110, 330}, {100, 300}}},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.name);
    DividerSearch search(e.values, JoinChoice::Single);
    std::vector<Divider> out;
    // Asks for just as many answers as the example lists.
    ASSERT_EQ(search.Best({e.mode, D(e.supply), D(e.wanted), D(e.total)}, static_cast<int>(e.first.size()), out),
              DividerStatus::Answered);
    ASSERT_EQ(out.size(), e.first.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
      EXPECT_EQ(out[k].top.a, e.first[k].first) << "rank " << k + 1;
      EXPECT_EQ(out[k].bottom.a, e.first[k].second) << "rank " << k + 1;
    }
  }
}

TEST(DividerSearch, GivesTheExactVoltageItsErrorAndPercent) {
  DividerSearch builtIn(BuiltInValues(), JoinChoice::Single);
  std::vector<Divider> out;
  ASSERT_EQ(builtIn.Best({DividerMode::Divider, D("12"), D("3.3"), D("10000")}, 1, out), DividerStatus::Answered);
  EXPECT_EQ(out[0].vout, 3.3f);
  EXPECT_EQ(out[0].error, 0.0f);  // 12 * 2200 / 8000 is 3.3 exactly, not the single nearest it
  EXPECT_EQ(out[0].percent, 0.0f);

  // E24 has no exact pair here: 2400 and 910 give 12 * 910 / 3310, which misses 3.3 by 3/3310 =
  // 0.000906344. The expected error is that exact miss rounded once; subtracting the rounded
  // voltages would keep only about four correct digits.
  DividerSearch e24(*SeriesValues("E24"), JoinChoice::Single);
  ASSERT_EQ(e24.Best({DividerMode::Divider, D("12"), D("3.3"), D("10000")}, 1, out), DividerStatus::Answered);
  EXPECT_EQ(FormatShortest(out[0].vout, '.'), "3.2990937");
  EXPECT_EQ(FormatShortest(out[0].error, '.'), "0.0009063444");
  ASSERT_EQ(e24.Best({DividerMode::Feedback, D("0.8"), D("5"), D("10000")}, 1, out), DividerStatus::Answered);
  EXPECT_EQ(FormatShortest(out[0].vout, '.'), "4.995122");
}

TEST(DividerSearch, RefusesVoltagesOutsideTheModesRangeAndTotalsNoPairReaches) {
  DividerSearch search(*SeriesValues("E12"), JoinChoice::Single);
  std::vector<Divider> out{Divider{}};
  const struct {
    DividerMode mode;
    const char* supply;
    const char* wanted;
    const char* total;
    DividerStatus status;
  } cases[] = {
      {DividerMode::Divider, "12", "12", "10000", DividerStatus::OutOfRange},
      {DividerMode::Divider, "12", "12.5", "10000", DividerStatus::OutOfRange},
      {DividerMode::Feedback, "0.8", "0.8", "10000", DividerStatus::OutOfRange},
      {DividerMode::Adjust, "1.25", "1", "10000", DividerStatus::OutOfRange},
      // u* is 0 here: the adjust pin's 1 / u* must never be taken.
      {DividerMode::Adjust, "1.25", "1.25", "10000", DividerStatus::OutOfRange},
      {DividerMode::Adjust, "1.25", "125e-2", "10000", DividerStatus::OutOfRange},
      {DividerMode::Divider, "12", "3.3", "0.1", DividerStatus::NoDivider},
      {DividerMode::Divider, "12", "3.3", "1e12", DividerStatus::NoDivider},
      // Nothing but 1 + 1 fits a decade around 2, and it makes only V / 2.
      {DividerMode::Divider, "12", "0.000001", "2", DividerStatus::Answered},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.supply) + " " + c.wanted + " " + c.total);
    EXPECT_EQ(search.Best({c.mode, D(c.supply), D(c.wanted), D(c.total)}, 3, out), c.status);
    if (c.status != DividerStatus::Answered) {
      EXPECT_TRUE(out.empty());
    }
  }
}

// Values whose pairs make the same x in many ways, series and parallel
// alike (2 = 1 + 1 = 4 || 4 = 3 || 6), and ratios that repeat: every tie
// clause is reached.
const std::vector<float> TieRich = {1, 1.5f, 2, 3, 4, 6, 8, 12};

// One search to compare with the reference: the values, whether legs may be joined pairs, the
// voltages and total as texts, and how many ranks to check.
struct Query {
  const char* name;
  std::vector<float> values;
  JoinChoice legs;
  DividerMode mode;
  const char* supply;
  const char* wanted;
  const char* total;
  int n;
};

void ExpectEveryRankMatches(const Query& q) {
  DividerSearch search(q.values, q.legs);
  std::vector<Divider> out;
  ASSERT_EQ(search.Best({q.mode, D(q.supply), D(q.wanted), D(q.total)}, q.n, out), DividerStatus::Answered);
  const auto expected = BruteForceDividers(q.values, q.legs, q.mode, Q(q.supply), Q(q.wanted), Q(q.total),
                                           static_cast<std::size_t>(q.n));
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    SCOPED_TRACE("rank " + std::to_string(k + 1));
    EXPECT_EQ(out[k].top, expected[k].top);
    EXPECT_EQ(out[k].bottom, expected[k].bottom);
    EXPECT_EQ(out[k].vout, expected[k].vout);
    EXPECT_EQ(out[k].error, expected[k].error);
    EXPECT_EQ(out[k].percent, expected[k].percent);
  }
}

class AgainstBruteForce : public ::testing::TestWithParam<Query> {};

TEST_P(AgainstBruteForce, EveryRankMatches) { ExpectEveryRankMatches(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Dividers, AgainstBruteForce,
    ::testing::Values(
        Query{"BuiltInDivider", BuiltInValues(), JoinChoice::Single, DividerMode::Divider, "12", "3.3", "10000", 60},
        Query{"E24Divider", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Divider, "5", "1.8", "4.7e4", 80},
        Query{"E24Feedback", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Feedback, "0.8", "5", "10000", 80},
        Query{"E24Adjust", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Adjust, "1.25", "5", "1000", 80},
        // Thirty digits: no double can tell these misses apart.
        Query{"E24LongWanted", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Divider, "12",
              "3.30000000000000000000000000001", "10000", 40},
        Query{"E12HalfEverywhere", *SeriesValues("E12"), JoinChoice::Single, DividerMode::Divider, "2", "1", "220", 80},
        Query{"TieRichAnyDivider", TieRich, JoinChoice::Any, DividerMode::Divider, "9", "3", "6", 400},
        Query{"TieRichAnyFeedback", TieRich, JoinChoice::Any, DividerMode::Feedback, "1", "3", "10", 400},
        Query{"TieRichAnyAdjust", TieRich, JoinChoice::Any, DividerMode::Adjust, "1", "2", "4", 400},
        Query{"TieRichAnyFar", TieRich, JoinChoice::Any, DividerMode::Divider, "100", "0.7", "30", 300},
        // 2^24 + 1 and 2^24 + 0.5 are both stored as 2^24: legs that differ
        // only in their smaller part.
        Query{"RoundedLegsAnyFeedback", std::vector<float>{0.5f, 1, 16777216}, JoinChoice::Any,
              DividerMode::Feedback, "1", "2", "33554432", 60},
        Query{"E3AnyDivider", *SeriesValues("E3"), JoinChoice::Any, DividerMode::Divider, "12", "3.3", "1000", 150},
        Query{"E6AnyFeedback", std::vector<float>{1, 1.5f, 2.2f, 3.3f, 4.7f, 6.8f, 10, 15, 22, 33, 47, 68},
              JoinChoice::Any, DividerMode::Feedback, "1.2", "3.3", "50", 150},
        // Few rows where many pairs hit exactly (every T = B at half the
        // supply): which of the tied pairs are kept decides the answer.
        Query{"TieRichAnyHalfFewRows", TieRich, JoinChoice::Any, DividerMode::Divider, "9", "4.5", "6", 3},
        Query{"TieRichAnyExactFeedbackOneRow", TieRich, JoinChoice::Any, DividerMode::Feedback, "1", "2", "10", 1},
        Query{"E3AnyHalfFewRows", *SeriesValues("E3"), JoinChoice::Any, DividerMode::Divider, "2", "1", "220", 7},
        Query{"E3AnyLongWantedFewRows", *SeriesValues("E3"), JoinChoice::Any, DividerMode::Adjust, "1.25",
              "3.30000000000000000000000000001", "470", 5},
        // Ratios beyond 2^±1000, which no two singles come near, either way;
        // within every machine's double, as the number reader needs.
        Query{"TieRichAnyVanishingOutput", TieRich, JoinChoice::Any, DividerMode::Divider, "12", "1e-305", "6", 5},
        Query{"TieRichAnyHugeFeedback", TieRich, JoinChoice::Any, DividerMode::Feedback, "1", "1e305", "6", 5},
        Query{"TieRichAnyHugeAdjust", TieRich, JoinChoice::Any, DividerMode::Adjust, "1", "1e305", "6", 5},
        // Ratios far from 1: the best pairs sit at the decade's edges.
        Query{"E24DividerNearlyAll", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Divider, "12", "11.99",
              "10000", 30},
        Query{"E24DividerNearlyNothing", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Divider, "12", "0.01",
              "10000", 30},
        Query{"E24FeedbackSmallTotal", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Feedback, "0.6", "40",
              "3", 30}),
    [](const ::testing::TestParamInfo<Query>& info) { return std::string(info.param.name); });

// The legs whose total lies a single's step inside or outside R / sqrt(10)
// and R * sqrt(10), with a tiny leg beside each: the bounds are strict and
// exact, and the legs the index lets through reach both of them.
TEST(DividerSearch, TakesTotalsJustInsideTheDecadeAndNoneJustOutside) {
  const double high = 1000 * std::sqrt(10.0), low = 1000 / std::sqrt(10.0);
  float belowHigh = static_cast<float>(high);
  if (belowHigh >= high) belowHigh = std::nextafter(belowHigh, 0.0f);
  float aboveLow = static_cast<float>(low);
  if (aboveLow <= low) aboveLow = std::nextafter(aboveLow, 1e9f);
  // The doubles' square roots are near enough: the bounds lie between.
  ASSERT_LT(Exact(belowHigh) * Exact(belowHigh), 10 * mpq_class(1000 * 1000));
  ASSERT_GT(Exact(std::nextafter(belowHigh, 1e9f)) * Exact(std::nextafter(belowHigh, 1e9f)), 10 * mpq_class(1000 * 1000));
  ASSERT_GT(10 * Exact(aboveLow) * Exact(aboveLow), mpq_class(1000 * 1000));
  ASSERT_LT(10 * Exact(std::nextafter(aboveLow, 0.0f)) * Exact(std::nextafter(aboveLow, 0.0f)), mpq_class(1000 * 1000));
  const std::vector<float> values = {1e-30f,
                                     1e-4f,
                                     std::nextafter(aboveLow, 0.0f),
                                     aboveLow,
                                     belowHigh,
                                     std::nextafter(belowHigh, 1e9f)};
  for (const DividerMode mode : {DividerMode::Divider, DividerMode::Feedback, DividerMode::Adjust}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const char* wanted = mode == DividerMode::Divider ? "0.5" : "2";
    ExpectEveryRankMatches({"", values, JoinChoice::Single, mode, "1", wanted, "1000", 36});
    ExpectEveryRankMatches({"", values, JoinChoice::Any, mode, "1", wanted, "1000", 400});
  }
  // Both kinds of leg next to the upper bound are there: the one just
  // inside with the tiny leg, the one just outside never.
  DividerSearch search(values, JoinChoice::Single);
  std::vector<Divider> out;
  ASSERT_EQ(search.Best({DividerMode::Divider, D("1"), D("0.9"), D("1000")}, 36, out), DividerStatus::Answered);
  const auto has = [&out](float top, float bottom) {
    return std::any_of(out.begin(), out.end(), [&](const Divider& d) { return d.top.a == top && d.bottom.a == bottom; });
  };
  EXPECT_TRUE(has(1e-30f, belowHigh));
  EXPECT_FALSE(has(1e-30f, std::nextafter(belowHigh, 1e9f)));
  EXPECT_TRUE(has(1e-30f, aboveLow));
  EXPECT_FALSE(has(1e-30f, std::nextafter(aboveLow, 0.0f)));
}

// Totals a relative 10^-12 inside R * sqrt(10) and R / sqrt(10): too near
// the bound for a careless tolerance, far enough that doubles decide them
// without exact arithmetic.
TEST(DividerSearch, TakesTotalsAHairInsideTheDecadeWithoutExactArithmetic) {
  const struct {
    const char* total;  // 3162 / sqrt(10) a hair up, 316 * sqrt(10) a hair down
    float top, bottom;  // a total of 3162 or 316
  } cases[] = {{"999.9121961462414569741954", 3000, 162}, {"999.2797406122085891710372", 300, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    const mpq_class R = Q(c.total), S = Exact(c.top) + Exact(c.bottom);
    const mpq_class hair(mpz_class(1), mpz_class("100000000000"));  // 10^-11, past 32 bits
    ASSERT_TRUE((S * S < 10 * R * R && S * S * (1 + hair) > 10 * R * R) ||
                (10 * S * S > R * R && 10 * S * S < R * R * (1 + hair)));
    const std::vector<float> values = {std::nextafter(c.bottom, 0.0f), c.bottom, std::nextafter(c.bottom, 1e9f), c.top};
    for (const DividerMode mode : {DividerMode::Divider, DividerMode::Feedback, DividerMode::Adjust}) {
      const char* wanted = mode == DividerMode::Divider ? "0.05" : "20";
      ExpectEveryRankMatches({"", values, JoinChoice::Single, mode, "1", wanted, c.total, 16});
    }
    DividerSearch search(values, JoinChoice::Single);
    std::vector<Divider> out;
    ASSERT_EQ(search.Best({DividerMode::Divider, D("1"), D("0.05"), D(c.total)}, 16, out), DividerStatus::Answered);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(),
                            [&](const Divider& d) { return d.top.a == c.top && d.bottom.a == c.bottom; }));
  }
}

// Two pairs that share a leg, miss by the same and whose totals are equally
// near R (2 and 8 around 4): the clauses after the nearness decide.
TEST(DividerSearch, OrdersEqualMissesOfPairsSharingALegWithTotalsEquallyNearR) {
  const std::vector<float> values = {1, 7};
  // Feedback: 1 + 7 / 1 and 1 + 1 / 1 miss 5 by 3; adjust: 1 + 7 / 1 and
  // 1 + 1 / 1 again, with the shared leg on top.
  ExpectEveryRankMatches({"", values, JoinChoice::Single, DividerMode::Feedback, "1", "5", "4", 9});
  ExpectEveryRankMatches({"", values, JoinChoice::Single, DividerMode::Adjust, "1", "5", "4", 9});
  ExpectEveryRankMatches({"", values, JoinChoice::Any, DividerMode::Feedback, "1", "5", "4", 200});
  DividerSearch search(values, JoinChoice::Single);
  std::vector<Divider> out;
  ASSERT_EQ(search.Best({DividerMode::Feedback, D("1"), D("5"), D("4")}, 2, out), DividerStatus::Answered);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].error, 3.0f);
  EXPECT_EQ(out[1].error, 3.0f);
  // R1's tie order: the lower value first.
  EXPECT_EQ(std::pair(out[0].top.a, out[0].bottom.a), std::pair(1.0f, 1.0f));
  EXPECT_EQ(std::pair(out[1].top.a, out[1].bottom.a), std::pair(7.0f, 1.0f));
}

// The exact value of a rational whose denominator has no prime but 2 and 5,
// as a decimal text.
std::string DecimalText(mpq_class q) {
  int places = 0;
  while (q.get_den() != 1) {
    q *= 10;
    ++places;
  }
  return q.get_num().get_str() + "e-" + std::to_string(places);
}

bool IsDecimal(const mpq_class& q) {
  mpz_class den = q.get_den();
  for (const unsigned long p : {2ul, 5ul}) {
    while (mpz_divisible_ui_p(den.get_mpz_t(), p)) den /= p;
  }
  return den == 1;
}

// Every ratio a pair makes exactly, and every midpoint of two, as the
// ratio asked for: exact hits and exact ties across it, which the fast
// comparison must leave to exact arithmetic. Legs of 2^a 5^b ohms make
// ratios that decimals write.
TEST(DividerSearch, DecidesExactHitsAndExactTiesAsTheBruteForce) {
  const std::vector<float> values = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 16, 20, 25};
  for (const DividerMode mode : {DividerMode::Divider, DividerMode::Feedback, DividerMode::Adjust}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::vector<mpq_class> ratios;
    for (const float t : values) {
      for (const float b : values) {
        const mpq_class T = Exact(t), B = Exact(b);
        ratios.push_back(mode == DividerMode::Divider ? mpq_class(B / (T + B))
                         : mode == DividerMode::Feedback ? mpq_class(T / B)
                                                          : mpq_class(B / T));
      }
    }
    std::vector<mpq_class> asked;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
      for (std::size_t j = i; j < ratios.size(); ++j) {
        const mpq_class u = (ratios[i] + ratios[j]) / 2;
        if (IsDecimal(u)) asked.push_back(u);
      }
    }
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    ASSERT_GT(asked.size(), 100u);
    int ties = 0;
    for (std::size_t k = 0; k < asked.size(); k += asked.size() / 100) {
      // A supply of 1 V: the divider's output is u, a regulator's 1 + u.
      const mpq_class wanted = mode == DividerMode::Divider ? asked[k] : mpq_class(asked[k] + 1);
      if (mode == DividerMode::Divider && wanted >= 1) continue;
      const std::string text = DecimalText(wanted);
      SCOPED_TRACE(text);
      ExpectEveryRankMatches({"", values, JoinChoice::Single, mode, "1", text.c_str(), "20", 12});
      const auto best = BruteForceDividers(values, JoinChoice::Single, mode, 1, wanted, 20, 2);
      if (best.size() == 2 && best[0].error == best[1].error) ++ties;
    }
    EXPECT_GT(ties, 10) << "the voltages asked for should tie often";
  }
}

// Outputs and misses below the normal singles: a supply of 10^-40 V.
TEST(DividerSearch, GivesSubnormalVoltagesAndErrorsAsTheBruteForce) {
  for (const DividerMode mode : {DividerMode::Divider, DividerMode::Feedback, DividerMode::Adjust}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const char* wanted = mode == DividerMode::Divider ? "3.3e-41" : "5e-40";
    ExpectEveryRankMatches({"", *SeriesValues("E12"), JoinChoice::Single, mode, "1e-40", wanted, "10000", 30});
  }
  DividerSearch search(*SeriesValues("E12"), JoinChoice::Single);
  std::vector<Divider> out;
  ASSERT_EQ(search.Best({DividerMode::Divider, D("1e-40"), D("3.3e-41"), D("10000")}, 1, out),
            DividerStatus::Answered);
  EXPECT_EQ(std::fpclassify(out[0].vout), FP_SUBNORMAL);
}

}  // namespace
}  // namespace seriove
