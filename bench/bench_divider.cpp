// SPDX-License-Identifier: GPL-3.0-or-later
// The divider search on E192 and on the largest stock file. Legs of any
// join are timed against one plain pass over the kept legs and against
// building them; legs of one part against a plain scan of the built-in
// stock's sums, whose cost does not change with the search, and against a
// plain scan of E192's pairs for one divider.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "baselines.h"
#include "dividersearch.h"
#include "largestfile.h"
#include "numbertext.h"
#include "stock.h"

namespace {

using seriove::DividerMode;
using seriove::DividerQuery;
using seriove::DividerSearch;
using seriove::JoinChoice;

using seriove::bench::BM_PlainScanBuiltInOneTarget;

const std::vector<float>& E192() {
  static const std::vector<float> values = seriove::MakeSeriesStock("E192")->values;
  return values;
}

seriove::Decimal Exact(const std::string& text) { return *seriove::ReadDecimal(text, '.'); }

// Questions as users type them: a supply of 3 to 48 V with one decimal and
// an output of two or three digits below it, or a reference of 0.6 to
// 1.25 V and an output above it, over every mode, drawn anew each run.
std::vector<DividerQuery> FreshQueries() {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> supply(30, 480), reference(60, 125), mode(0, 2), share(5, 95);
  std::vector<DividerQuery> queries(4096);
  for (DividerQuery& q : queries) {
    q.mode = static_cast<DividerMode>(mode(random));
    q.total = Exact("10000");
    if (q.mode == DividerMode::Divider) {
      const int vin = supply(random);
      q.supply = Exact(std::to_string(vin) + "e-1");
      q.wanted = Exact(std::to_string(vin * share(random)) + "e-3");
    } else {
      const int vref = reference(random);
      q.supply = Exact(std::to_string(vref) + "e-2");
      q.wanted = Exact(std::to_string(vref * (100 + 4 * share(random))) + "e-4");
    }
  }
  return queries;
}

const std::vector<float>& Stock(const benchmark::State& state) {
  return state.range(0) == 0 ? E192() : seriove::bench::LargestStockFile();
}

void Stocks(benchmark::internal::Benchmark* b) {
  b->ArgName("file");
  b->Arg(0);
  b->Arg(1);
}

// Baseline of the kept legs' answers: one plain pass over them, each
// leg's value read once and added, in order.
void BM_ReadEachLegOnceAny(benchmark::State& state) {
  DividerSearch search(Stock(state), JoinChoice::Any);
  search.BuildLegs();
  const auto legs = search.LegValues();
  for (auto _ : state) {
    double sum = 0;
    for (const float x : legs) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["legs"] = static_cast<double>(legs.size());
}
BENCHMARK(BM_ReadEachLegOnceAny)->Apply(Stocks)->Unit(benchmark::kMicrosecond);

// Baseline of a first answer: the legs built from nothing, as the first
// answer builds them, with what they keep.
void BM_BuildLegsAny(benchmark::State& state) {
  std::size_t kept = 0;
  for (auto _ : state) {
    DividerSearch search(Stock(state), JoinChoice::Any);
    search.BuildLegs();
    kept = search.KeptBytes();
    benchmark::DoNotOptimize(search.LegValues().data());
  }
  state.counters["kept_MiB"] = static_cast<double>(kept) / (1 << 20);
}
BENCHMARK(BM_BuildLegsAny)->Apply(Stocks)->Unit(benchmark::kMillisecond);

// Answers one after another with the legs kept, as the workbench and a file
// of voltages have them, for 1, 10 and 100 rows.
void BM_DividerAny(benchmark::State& state) {
  const std::vector<DividerQuery> queries = FreshQueries();
  DividerSearch search(Stock(state), JoinChoice::Any);
  search.BuildLegs();
  const int rows = static_cast<int>(state.range(1));
  std::vector<seriove::Divider> out;
  std::size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(search.Best(queries[next++ % queries.size()], rows, out));
}
BENCHMARK(BM_DividerAny)->ArgsProduct({{0, 1}, {1, 10, 100}})->ArgNames({"file", "rows"})->Unit(benchmark::kMicrosecond);

// seriove-calc --divider 12 --any --stock E192 3.3, from nothing.
void BM_FirstDividerAnyE192(benchmark::State& state) {
  const DividerQuery query{DividerMode::Divider, Exact("12"), Exact("3.3"), Exact("10000")};
  std::vector<seriove::Divider> out;
  for (auto _ : state) {
    DividerSearch search(E192(), JoinChoice::Any);
    benchmark::DoNotOptimize(search.Best(query, 1, out));
  }
}
BENCHMARK(BM_FirstDividerAnyE192)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PlainScanBuiltInOneTarget)->Unit(benchmark::kMicrosecond);

// A plain scan of every pair of E192's values for one divider: each
// output in double, the least miss kept, nothing else.
void BM_PlainScanE192Divider(benchmark::State& state) {
  const std::vector<DividerQuery> queries = FreshQueries();
  const std::vector<float>& values = E192();
  std::size_t next = 0;
  for (auto _ : state) {
    const DividerQuery& q = queries[next++ % queries.size()];
    const double supply = std::stod(q.supply.digits) * std::pow(10.0, static_cast<double>(q.supply.exponent));
    const double wanted = std::stod(q.wanted.digits) * std::pow(10.0, static_cast<double>(q.wanted.exponent));
    const double low = 10000 / std::sqrt(10.0), high = 10000 * std::sqrt(10.0);
    double best = std::numeric_limits<double>::infinity();
    for (const float top : values) {
      for (const float bottom : values) {
        const double t = top, b = bottom, s = t + b;
        if (!(s > low && s < high)) continue;
        const double vout = q.mode == DividerMode::Divider    ? supply * b / s
                            : q.mode == DividerMode::Feedback ? supply * s / b
                                                              : supply * s / t;
        best = std::min(best, std::fabs(vout - wanted));
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_PlainScanE192Divider)->Unit(benchmark::kMicrosecond);

// One answer after another with one-part legs, as seriove-calc answers a
// file of voltages: the search and its legs are kept from value to value.
void BM_DividerE192(benchmark::State& state) {
  const std::vector<DividerQuery> queries = FreshQueries();
  DividerSearch search(E192(), JoinChoice::Single);
  std::vector<seriove::Divider> out;
  std::size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(search.Best(queries[next++ % queries.size()], 1, out));
}
BENCHMARK(BM_DividerE192)->Unit(benchmark::kMicrosecond);

// The same from nothing: the search made for one answer.
void BM_FirstDividerE192(benchmark::State& state) {
  const std::vector<DividerQuery> queries = FreshQueries();
  std::vector<seriove::Divider> out;
  std::size_t next = 0;
  for (auto _ : state) {
    DividerSearch search(E192(), JoinChoice::Single);
    benchmark::DoNotOptimize(search.Best(queries[next++ % queries.size()], 1, out));
  }
}
BENCHMARK(BM_FirstDividerE192)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<seriove::bench::RatioReporter::Ratio> ratios;
  for (const std::string file : {"0", "1"}) {
    for (const std::string rows : {"1", "10", "100"})
      ratios.push_back({"BM_DividerAny/file:" + file + "/rows:" + rows, "BM_ReadEachLegOnceAny/file:" + file,
                        file == "0" ? 3.0 : 0});
  }
  ratios.push_back({"BM_FirstDividerAnyE192", "BM_BuildLegsAny/file:0", 1.5});
  // The one-part goals are the ratios the search before the kept legs
  // measured against the same unchanging baseline.
  ratios.push_back({"BM_DividerE192", "BM_PlainScanBuiltInOneTarget", 2.43});
  ratios.push_back({"BM_FirstDividerE192", "BM_PlainScanBuiltInOneTarget", 3.69});
  ratios.push_back({"BM_DividerE192", "BM_PlainScanE192Divider", 0});
  return seriove::bench::RunWithRatios(argc, argv, ratios);
}
