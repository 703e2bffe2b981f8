// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "builtmodel.h"
#include "pairmodel.h"

namespace {

using seriove::PairModel;

const PairModel& Model() { return seriove::BuiltModel(); }

// About a thousand targets of every kind a user types: small values with
// fractions, every decade, exact stock sums, negatives and far-off values.
const std::vector<float>& Targets() {
  static const std::vector<float> targets = [] {
    std::vector<float> t;
    std::mt19937 random(42);
    std::uniform_real_distribution<float> exponent(0.0f, 9.5f);
    std::uniform_int_distribution<int> slot(1, seriove::StockSize);
    for (int k = 0; k < 700; ++k) t.push_back(std::pow(10.0f, exponent(random)));
    for (int k = 0; k < 250; ++k) t.push_back(Model().Sum(slot(random), slot(random)));
    for (int k = 0; k < 25; ++k) t.push_back(-static_cast<float>(k) * 3.5f);
    for (int k = 0; k < 25; ++k) t.push_back(1e10f * static_cast<float>(k + 1));
    std::shuffle(t.begin(), t.end(), random);
    return t;
  }();
  return targets;
}

void BM_FindPair(benchmark::State& state) {
  const PairModel& model = Model();
  for (auto _ : state)
    for (float target : Targets()) benchmark::DoNotOptimize(model.FindPair(target));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Targets().size()));
}
BENCHMARK(BM_FindPair);

void BM_PlainScan(benchmark::State& state) {
  const PairModel& model = Model();
  for (auto _ : state)
    for (float target : Targets()) benchmark::DoNotOptimize(seriove::PlainScanFindPair(model, target));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Targets().size()));
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

// The floor for any method that searches a sorted buffer: the nearest sum
// alone, from the standard binary search.
void BM_NearestSumLookup(benchmark::State& state) {
  const float* begin = Model().DistinctSumsBegin();
  const float* end = Model().DistinctSumsEnd();
  for (auto _ : state) {
    for (float target : Targets()) {
      const float* above = std::lower_bound(begin, end, target);
      float nearest = above == end ? end[-1] : *above;
      if (above != begin && above != end && target - above[-1] < *above - target) nearest = above[-1];
      benchmark::DoNotOptimize(nearest);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Targets().size()));
}
BENCHMARK(BM_NearestSumLookup);

void BM_BuildTables(benchmark::State& state) {
  auto model = std::make_unique<PairModel>();
  for (auto _ : state) {
    model->BuildTables();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMicrosecond);

// One plain scan of one target: BuildTables is measured against fifty of these.
void BM_PlainScanOneTarget(benchmark::State& state) {
  const PairModel& model = Model();
  float target = 4700.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(seriove::PlainScanFindPair(model, target));
  }
}
BENCHMARK(BM_PlainScanOneTarget)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
