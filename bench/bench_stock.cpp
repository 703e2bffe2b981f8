// SPDX-License-Identifier: GPL-3.0-or-later
// The candidate index of the E-series and of stock files, for each choice of
// joins, against the built-in stock's search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "baselines.h"
#include "candidateindex.h"
#include "pairmodel.h"
#include "stock.h"

namespace {

using seriove::Candidate;
using seriove::CandidateIndex;
using seriove::JoinChoice;

using seriove::bench::BM_FindPair;
using seriove::bench::BM_PlainScanOneTarget;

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

// Within a stock's reach for every choice: from half its smallest value
// (two of them in parallel) to twice its largest (two in series).
std::vector<float> TargetsFor(const std::vector<float>& values) {
  return seriove::bench::FreshTargets(values.front() / 2, values.back() * 2);
}

JoinChoice ChoiceOf(const benchmark::State& state) { return static_cast<JoinChoice>(state.range(0)); }

// Baselines: the built-in stock, as bench_model measures it.
BENCHMARK(BM_PlainScanOneTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPair);

void AllChoices(benchmark::internal::Benchmark* b) {
  b->ArgName("choice");
  for (const JoinChoice choice : {JoinChoice::Series, JoinChoice::Parallel, JoinChoice::Any})
    b->Arg(static_cast<int>(choice));
}

// What one seriove-calc answer costs from nothing: the series, the index and
// the regions the answer sorts.
void BM_FirstAnswerE192(benchmark::State& state) {
  const std::vector<float> targets = TargetsFor(E192().values);
  std::size_t next = 0;
  for (auto _ : state) {
    CandidateIndex index(seriove::MakeSeriesStock("E192")->values, ChoiceOf(state));
    benchmark::DoNotOptimize(index.Best(targets[next++ % targets.size()], 1));
  }
}
BENCHMARK(BM_FirstAnswerE192)->Apply(AllChoices)->Unit(benchmark::kMicrosecond);

// Every region sorted ahead, as after answers all over the range.
void BM_BuildAllE192(benchmark::State& state) {
  for (auto _ : state) {
    CandidateIndex index(E192().values, ChoiceOf(state));
    index.BuildAll();
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_BuildAllE192)->Apply(AllChoices)->Unit(benchmark::kMillisecond);

void BM_BuildAllLargestFile(benchmark::State& state) {
  for (auto _ : state) {
    CandidateIndex index(LargestFile(), ChoiceOf(state));
    index.BuildAll();
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_BuildAllLargestFile)->Apply(AllChoices)->Unit(benchmark::kMillisecond);

void BM_MakeE192Stock(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(seriove::MakeSeriesStock("E192"));
}
BENCHMARK(BM_MakeE192Stock)->Unit(benchmark::kMicrosecond);

// Answers once every region is sorted: n best for each fresh target.
void Best(benchmark::State& state, const std::vector<float>& values) {
  CandidateIndex index(values, ChoiceOf(state));
  index.BuildAll();
  const std::vector<float> targets = TargetsFor(values);
  const int n = static_cast<int>(state.range(1));
  std::vector<Candidate> out;
  for (auto _ : state) {
    for (float target : targets) {
      index.Best(target, n, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
}

void BM_BestE192(benchmark::State& state) { Best(state, E192().values); }
BENCHMARK(BM_BestE192)->ArgsProduct({{0, 1, 2}, {1, 10}})->ArgNames({"choice", "n"});

void BM_BestLargestFile(benchmark::State& state) { Best(state, LargestFile()); }
BENCHMARK(BM_BestLargestFile)->ArgsProduct({{0, 1, 2}, {1}})->ArgNames({"choice", "n"});

}  // namespace

int main(int argc, char** argv) {
  std::vector<seriove::bench::RatioReporter::Ratio> ratios;
  for (const std::string choice : {"0", "1", "2"}) {
    ratios.push_back({"BM_FirstAnswerE192/choice:" + choice, "BM_PlainScanOneTarget", choice == "2" ? 2.0 : 0});
    ratios.push_back({"BM_BuildAllE192/choice:" + choice, "BM_PlainScanOneTarget", 0});
    ratios.push_back({"BM_BestE192/choice:" + choice + "/n:1", "BM_FindPair", 0});
    ratios.push_back({"BM_BestE192/choice:" + choice + "/n:10", "BM_FindPair", 0});
  }
  return seriove::bench::RunWithRatios(argc, argv, ratios);
}
