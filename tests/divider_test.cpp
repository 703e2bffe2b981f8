// SPDX-License-Identifier: GPL-3.0-or-later
// The divider search against every pair of legs sorted by brute force with
// exact rationals, the examples users ask for, and its refusals.
#include <gtest/gtest.h>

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

void PrintTo(const Candidate& c, std::ostream* out) {
  const char* joins[] = {"", "+", "||"};
  *out << c.a;
  if (c.join != Join::Single) *out << joins[static_cast<int>(c.join)] << c.b;
}

namespace {

using testing::BruteForceDividers;

Decimal D(const std::string& text) { return *ReadDecimal(text, '.'); }

// A plain decimal text ("3.3", "1e-3") as a rational, read here on its own.
mpq_class Q(const std::string& text) {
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
  mpq_class value = scale >= 0 ? mpq_class(mpz_class(digits, 10) * power) : mpq_class(mpz_class(digits, 10), power);
  value.canonicalize();
  return value;
}

std::vector<float> BuiltInValues() {
  PairModel model;
  model.BuildTables();
  const auto values = model.DistinctValues();
  return {values.begin(), values.end()};
}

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

class AgainstBruteForce : public ::testing::TestWithParam<Query> {};

TEST_P(AgainstBruteForce, EveryRankMatches) {
  const Query& q = GetParam();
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

INSTANTIATE_TEST_SUITE_P(
    Dividers, AgainstBruteForce,
    ::testing::Values(
        Query{"BuiltInDivider", BuiltInValues(), JoinChoice::Single, DividerMode::Divider, "12", "3.3", "10000", 60},
        Query{"E24Divider", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Divider, "5", "1.8", "4.7e4", 80},
        Query{"E24Feedback", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Feedback, "0.8", "5", "10000", 80},
        Query{"E24Adjust", *SeriesValues("E24"), JoinChoice::Single, DividerMode::Adjust, "1.25", "5", "1000", 80},
        // Thirty digits: the extended format cannot tell these misses apart.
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
              JoinChoice::Any, DividerMode::Feedback, "1.2", "3.3", "50", 150}),
    [](const ::testing::TestParamInfo<Query>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace seriove
