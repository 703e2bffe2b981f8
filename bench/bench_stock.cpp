// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "baselines.h"
#include "pairmodel.h"
#include "stock.h"
#include "stockpairindex.h"

namespace {

using seriove::RankedPair;
using seriove::StockPairIndex;

using seriove::bench::BM_FindPair;
using seriove::bench::BM_PlainScanOneTarget;

// The targets of bench_model, so that the built-in stock's figures here
// match its own.
const std::vector<float>& Targets() { return seriove::bench::MixedTargets(); }

const seriove::Stock& E192() {
  static const seriove::Stock stock = *seriove::MakeSeriesStock("E192");
  return stock;
}

// The largest stock file there may be: 2000 values over six decades.
const std::vector<float>& LargestFile() {
  static const std::vector<float> values = [] {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> exponent(0.0f, 6.0f);
    std::vector<float> v;
    while (v.size() < seriove::MaxStockFileValues) {
      v.push_back(std::round(std::pow(10.0f, exponent(random)) * 100.0f) / 100.0f);
      if (v.back() <= 0.0f) v.pop_back();
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  }();
  return values;
}

// Baselines: the built-in stock, as bench_model measures it.
BENCHMARK(BM_PlainScanOneTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPair);

// Ready to answer: the index sorts its regions as answers reach them.
void BM_BuildE192(benchmark::State& state) {
  for (auto _ : state) {
    StockPairIndex index(E192());
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_BuildE192)->Unit(benchmark::kMicrosecond);

// What one seriove-calc answer costs from nothing: the series, the index and
// the regions the answer sorts.
void BM_FirstAnswerE192(benchmark::State& state) {
  for (auto _ : state) {
    StockPairIndex index(*seriove::MakeSeriesStock("E192"));
    benchmark::DoNotOptimize(index.Best(4700.0f, 1));
  }
}
BENCHMARK(BM_FirstAnswerE192)->Unit(benchmark::kMicrosecond);

// Every region sorted ahead, as after answers all over the range.
void BM_BuildAllE192(benchmark::State& state) {
  for (auto _ : state) {
    StockPairIndex index(E192());
    index.BuildAll();
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_BuildAllE192)->Unit(benchmark::kMicrosecond);

void BM_BuildAllLargestFile(benchmark::State& state) {
  for (auto _ : state) {
    StockPairIndex index(LargestFile());
    index.BuildAll();
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_BuildAllLargestFile)->Unit(benchmark::kMicrosecond);

void BM_MakeE192Stock(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(seriove::MakeSeriesStock("E192"));
}
BENCHMARK(BM_MakeE192Stock)->Unit(benchmark::kMicrosecond);

// Answers once the regions the targets reach are sorted (the first pass
// over the targets, outside the timing, sorts them).
void StockBest(benchmark::State& state, StockPairIndex& index) {
  const int n = static_cast<int>(state.range(0));
  std::vector<RankedPair> out;
  for (float target : Targets()) index.Best(target, n, out);
  for (auto _ : state) {
    for (float target : Targets()) {
      index.Best(target, n, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Targets().size()));
}

void BM_StockBestE192(benchmark::State& state) {
  static StockPairIndex index(E192());
  StockBest(state, index);
}
BENCHMARK(BM_StockBestE192)->Arg(1)->Arg(10);

void BM_StockBestLargestFile(benchmark::State& state) {
  static StockPairIndex index(LargestFile());
  StockBest(state, index);
}
BENCHMARK(BM_StockBestLargestFile)->Arg(1)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
