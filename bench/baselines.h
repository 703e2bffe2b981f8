// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "builtmodel.h"
#include "pairmodel.h"

// The built-in stock's searches that the other figures are quoted against,
// and the targets every timing here answers.
namespace seriove::bench {

// Far more targets than a branch predictor can learn: on a short list
// repeated every iteration it learns the searches' branches, and a lookup
// looks several times cheaper than it is on values nobody has seen.
inline constexpr std::size_t TargetCount = std::size_t{1} << 16;

// Fresh targets within [low, high], spread evenly on a log scale as typed
// resistances are, drawn anew in every run.
inline std::vector<float> FreshTargets(float low, float high) {
  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> exponent(std::log(static_cast<double>(low)),
                                                  std::log(static_cast<double>(high)));
  std::vector<float> targets(TargetCount);
  for (float& t : targets) t = static_cast<float>(std::exp(exponent(random)));
  return targets;
}

// Within the built-in stock's reach: from its smallest sum to its largest.
inline const std::vector<float>& BuiltInTargets() {
  static const std::vector<float> targets =
      FreshTargets(*BuiltModel().DistinctSumsBegin(), BuiltModel().DistinctSumsEnd()[-1]);
  return targets;
}

inline void BM_FindPair(benchmark::State& state) {
  const PairModel& model = BuiltModel();
  for (auto _ : state)
    for (float target : BuiltInTargets()) benchmark::DoNotOptimize(model.FindPair(target));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(BuiltInTargets().size()));
}

// One plain scan of the built-in stock's 37249 sums for one target: building
// costs are quoted in these.
inline void BM_PlainScanBuiltInOneTarget(benchmark::State& state) {
  const PairModel& model = BuiltModel();
  float target = 4700.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(PlainScanFindPair(model, target));
  }
}

// Keeps each run's time per item and prints the ratios asked for at the
// end, so that one run gives both sides of each. With
// --benchmark_repetitions each side is the median of its repetitions, which
// the neighbours on a shared machine move less than any one of them.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // {what, baseline, goal}: goal 0 for none.
  struct Ratio {
    std::string what;
    std::string baseline;
    double goal = 0;
  };
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // Only the aggregates reach here with --benchmark_display_aggregates_only.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        aggregateMedians_[run.run_name.str()] = {TimePerItem(run), static_cast<std::size_t>(run.repetitions)};
      if (run.run_type == Run::RT_Iteration) times_[run.run_name.str()].push_back(TimePerItem(run));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nRatios from this run (each time the median of its repetitions):\n");
    for (const Ratio& r : ratios_) {
      const Median what = MedianOf(r.what), base = MedianOf(r.baseline);
      if (what.count == 0 || base.count == 0) continue;
      const double ratio = what.time / base.time;
      std::printf("  %-44s / %-36s = %7.3f", r.what.c_str(), r.baseline.c_str(), ratio);
      if (r.goal > 0) std::printf("   (goal <= %.2f: %s)", r.goal, ratio <= r.goal ? "met" : "NOT met");
      if (what.count > 1 || base.count > 1) std::printf("   [%zu / %zu runs]", what.count, base.count);
      std::printf("\n");
    }
  }

 private:
  // Time per item where items are counted, else per iteration, in ns.
  static double TimePerItem(const Run& run) {
    const auto items = run.counters.find("items_per_second");
    return items != run.counters.end()
               ? 1e9 / items->second.value
               : run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }

  struct Median {
    double time = 0;
    std::size_t count = 0;  // 0: not run
  };
  [[nodiscard]] Median MedianOf(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end() || found->second.empty()) {
      const auto aggregate = aggregateMedians_.find(name);
      return aggregate == aggregateMedians_.end() ? Median{} : aggregate->second;
    }
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return {n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2, n};
  }

  std::vector<Ratio> ratios_;
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, Median> aggregateMedians_;
};

inline int RunWithRatios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace seriove::bench
