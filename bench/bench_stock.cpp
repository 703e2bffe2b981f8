// SPDX-License-Identifier: GPL-3.0-or-later
// The candidate index of the E-series and of stock files, for each choice of
// joins, against a plain scan of the same candidates and the built-in
// stock's search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "baselines.h"
#include "candidateindex.h"
#include "largestfile.h"
#include "pairmodel.h"
#include "stock.h"

namespace {

using seriove::Candidate;
using seriove::CandidateIndex;
using seriove::JoinChoice;

using seriove::bench::BM_FindPair;

const seriove::Stock& E192() {
  static const seriove::Stock stock = *seriove::MakeSeriesStock("E192");
  return stock;
}

const std::vector<float>& LargestFile() { return seriove::bench::LargestStockFile(); }

// Within a stock's reach for every choice: from half its smallest value
// (two of them in parallel) to twice its largest (two in series).
std::vector<float> TargetsFor(const std::vector<float>& values) {
  return seriove::bench::FreshTargets(values.front() / 2, values.back() * 2);
}

JoinChoice ChoiceOf(const benchmark::State& state) { return static_cast<JoinChoice>(state.range(0)); }

// Baseline of the answers: the built-in stock's search, as bench_model
// measures it.
BENCHMARK(BM_FindPair);

void AllChoices(benchmark::internal::Benchmark* b) {
  b->ArgName("choice");
  for (const JoinChoice choice : {JoinChoice::Series, JoinChoice::Parallel, JoinChoice::Any})
    b->Arg(static_cast<int>(choice));
}

// The way to a first answer without an index: every candidate of the choice
// looked at once, the least miss kept. The miss in double is rounded only
// when x lies far from the target, and rounding never reverses an order:
// only an equal rounded miss needs the one rank order to settle it.
Candidate PlainScanBest(const std::vector<float>& values, JoinChoice choice, float target) {
  Candidate best;
  double bestMiss = std::numeric_limits<double>::infinity();
  const double t = target;
  const auto consider = [&](seriove::Join join, float a, float b, float x) {
    const double miss = std::fabs(t - static_cast<double>(x));
    if (miss > bestMiss) return;
    const Candidate c{a, b, x, join, 0.0f};
    if (miss < bestMiss || seriove::RanksBefore(target, c, best)) {
      best = c;
      bestMiss = miss;
    }
  };
  // One loop a join, each x as JoinedValue makes it.
  if (seriove::Offers(choice, seriove::Join::Single))
    for (const float a : values) consider(seriove::Join::Single, a, 0.0f, a);
  if (seriove::Offers(choice, seriove::Join::Series))
    for (std::size_t i = 0; i < values.size(); ++i)
      for (std::size_t j = 0; j <= i; ++j) consider(seriove::Join::Series, values[i], values[j], values[i] + values[j]);
  if (seriove::Offers(choice, seriove::Join::Parallel))
    for (std::size_t i = 0; i < values.size(); ++i)
      for (std::size_t j = 0; j <= i; ++j)
        consider(seriove::Join::Parallel, values[i], values[j], seriove::ParallelValue(values[i], values[j]));
  best.error = seriove::MissError(target, best.x);
  return best;
}

// Baseline of a first answer: one plain scan of E192's candidates for the
// choice (905185 pairs in series or in parallel, 1811715 candidates for any).
void BM_PlainScanE192(benchmark::State& state) {
  const std::vector<float> targets = TargetsFor(E192().values);
  // The scan must find what the index finds, or it is no baseline.
  CandidateIndex index(E192().values, ChoiceOf(state));
  for (std::size_t k = 0; k < 8; ++k) {
    if (index.Best(targets[k], 1).front() != PlainScanBest(E192().values, ChoiceOf(state), targets[k])) {
      state.SkipWithError("the plain scan and the index disagree");
      return;
    }
  }
  std::size_t next = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(PlainScanBest(E192().values, ChoiceOf(state), targets[next++ % targets.size()]));
}
BENCHMARK(BM_PlainScanE192)->Apply(AllChoices)->Unit(benchmark::kMillisecond);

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

// Answers once every region is sorted: n best for each of `targets`.
void Best(benchmark::State& state, const std::vector<float>& values, const std::vector<float>& targets) {
  CandidateIndex index(values, ChoiceOf(state));
  index.BuildAll();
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

// Fresh targets within E192's reach.
void BM_BestE192(benchmark::State& state) { Best(state, E192().values, TargetsFor(E192().values)); }
BENCHMARK(BM_BestE192)->ArgsProduct({{0, 1, 2}, {1, 10}})->ArgNames({"choice", "n"});

// The built-in search's own targets, so that the two answer the same values.
void BM_BestE192BuiltInTargets(benchmark::State& state) {
  Best(state, E192().values, seriove::bench::BuiltInTargets());
}
BENCHMARK(BM_BestE192BuiltInTargets)->ArgsProduct({{0, 1, 2}, {1, 10}})->ArgNames({"choice", "n"});

void BM_BestLargestFile(benchmark::State& state) { Best(state, LargestFile(), TargetsFor(LargestFile())); }
BENCHMARK(BM_BestLargestFile)->ArgsProduct({{0, 1, 2}, {1}})->ArgNames({"choice", "n"});

}  // namespace

int main(int argc, char** argv) {
  std::vector<seriove::bench::RatioReporter::Ratio> ratios;
  for (const std::string choice : {"0", "1", "2"}) {
    ratios.push_back({"BM_FirstAnswerE192/choice:" + choice, "BM_PlainScanE192/choice:" + choice, choice == "2" ? 2.0 : 0});
    ratios.push_back({"BM_BuildAllE192/choice:" + choice, "BM_PlainScanE192/choice:" + choice, 0});
    ratios.push_back({"BM_BestE192BuiltInTargets/choice:" + choice + "/n:1", "BM_FindPair", 0});
    ratios.push_back({"BM_BestE192BuiltInTargets/choice:" + choice + "/n:10", "BM_FindPair", 0});
  }
  return seriove::bench::RunWithRatios(argc, argv, ratios);
}
