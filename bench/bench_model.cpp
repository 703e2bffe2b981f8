// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "baselines.h"
#include "builtmodel.h"
#include "pairmodel.h"

namespace {

using seriove::PairModel;

using seriove::bench::BM_FindPair;
using seriove::bench::BM_PlainScanBuiltInOneTarget;

const PairModel& Model() { return seriove::BuiltModel(); }
const std::vector<float>& Targets() { return seriove::bench::BuiltInTargets(); }

BENCHMARK(BM_FindPair);

// The floor for any method that searches a sorted buffer: the nearest sum
// alone, from the standard binary search, on the same targets.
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

// The scan is slow: the first thousand targets are enough for its rate.
void BM_PlainScan(benchmark::State& state) {
  const PairModel& model = Model();
  const std::vector<float> some(Targets().begin(), Targets().begin() + 1000);
  for (auto _ : state)
    for (float target : some) benchmark::DoNotOptimize(seriove::PlainScanFindPair(model, target));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(some.size()));
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond);

void BM_BuildTables(benchmark::State& state) {
  auto model = std::make_unique<PairModel>();
  for (auto _ : state) {
    model->BuildTables();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMicrosecond);

// BuildTables is measured against these.
BENCHMARK(BM_PlainScanBuiltInOneTarget)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return seriove::bench::RunWithRatios(argc, argv,
                                       {{"BM_FindPair", "BM_NearestSumLookup", 1.3},
                                        {"BM_PlainScan", "BM_FindPair", 0},
                                        {"BM_BuildTables", "BM_PlainScanBuiltInOneTarget", 0}});
}
