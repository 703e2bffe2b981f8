// SPDX-License-Identifier: GPL-3.0-or-later
// The divider search on E192, against a plain scan of the built-in sums
// and against building E192's whole candidate index of any joins.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "baselines.h"
#include "candidateindex.h"
#include "dividersearch.h"
#include "numbertext.h"
#include "stock.h"

namespace {

using seriove::DividerMode;
using seriove::DividerQuery;
using seriove::DividerSearch;
using seriove::JoinChoice;

using seriove::bench::BM_PlainScanOneTarget;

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

BENCHMARK(BM_PlainScanOneTarget)->Unit(benchmark::kMicrosecond);

void BM_BuildAllE192Any(benchmark::State& state) {
  for (auto _ : state) {
    seriove::CandidateIndex index(E192(), JoinChoice::Any);
    index.BuildAll();
    benchmark::DoNotOptimize(index.BuiltRegionCount());
  }
}
BENCHMARK(BM_BuildAllE192Any)->Unit(benchmark::kMillisecond);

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

}  // namespace

int main(int argc, char** argv) {
  return seriove::bench::RunWithRatios(argc, argv,
                                       {{"BM_DividerE192", "BM_PlainScanOneTarget", 4},
                                        {"BM_FirstDividerE192", "BM_PlainScanOneTarget", 4},
                                        {"BM_FirstDividerAnyE192", "BM_BuildAllE192Any", 10}});
}
