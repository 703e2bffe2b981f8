// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "builtmodel.h"
#include "pairmodel.h"

// The built-in stock's searches that the other figures are quoted against,
// on one fixed list of targets, so that every benchmark program measures
// its baseline the same way.
namespace seriove::bench {

// About a thousand targets of every kind a user types: small values with
// fractions, every decade, exact stock sums, negatives and far-off values.
inline const std::vector<float>& MixedTargets() {
  static const std::vector<float> targets = [] {
    std::vector<float> t;
    std::mt19937 random(42);
    std::uniform_real_distribution<float> exponent(0.0f, 9.5f);
    std::uniform_int_distribution<int> slot(1, StockSize);
    for (int k = 0; k < 700; ++k) t.push_back(std::pow(10.0f, exponent(random)));
    for (int k = 0; k < 250; ++k) t.push_back(BuiltModel().Sum(slot(random), slot(random)));
    for (int k = 0; k < 25; ++k) t.push_back(-static_cast<float>(k) * 3.5f);
    for (int k = 0; k < 25; ++k) t.push_back(1e10f * static_cast<float>(k + 1));
    std::shuffle(t.begin(), t.end(), random);
    return t;
  }();
  return targets;
}

inline void BM_FindPair(benchmark::State& state) {
  const PairModel& model = BuiltModel();
  for (auto _ : state)
    for (float target : MixedTargets()) benchmark::DoNotOptimize(model.FindPair(target));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(MixedTargets().size()));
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

}  // namespace seriove::bench
