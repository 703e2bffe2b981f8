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

// One plain scan of one target: building costs are quoted in these.
inline void BM_PlainScanOneTarget(benchmark::State& state) {
  const PairModel& model = BuiltModel();
  float target = 4700.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    benchmark::DoNotOptimize(PlainScanFindPair(model, target));
  }
}

// Keeps each run's time per item and prints the ratios asked for at the
// end, so that one run gives both sides of each.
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
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto items = run.counters.find("items_per_second");
      // Time per item where items are counted, else per iteration.
      times_[run.run_name.str()] = items != run.counters.end()
                                       ? 1e9 / items->second.value
                                       : run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nRatios from this run:\n");
    for (const Ratio& r : ratios_) {
      const auto what = times_.find(r.what), base = times_.find(r.baseline);
      if (what == times_.end() || base == times_.end()) continue;
      const double ratio = what->second / base->second;
      std::printf("  %-44s / %-28s = %7.3f", r.what.c_str(), r.baseline.c_str(), ratio);
      if (r.goal > 0) std::printf("   (goal <= %.2f: %s)", r.goal, ratio <= r.goal ? "met" : "NOT met");
      std::printf("\n");
    }
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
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
