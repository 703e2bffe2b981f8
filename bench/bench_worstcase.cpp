// SPDX-License-Identifier: GPL-3.0-or-later
// Answers ranked by their exact worst case against the nominal answers of
// the same index: E192 with any joins and one tolerance for every part,
// and a 500-value file of 1 % and 5 % parts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "baselines.h"
#include "candidateindex.h"
#include "partcounts.h"
#include "stock.h"
#include "worstcase.h"

namespace {

using seriove::Candidate;
using seriove::CandidateIndex;
using seriove::Decimal;
using seriove::JoinChoice;

// The two vectors run in parallel: tolerances[k] belongs to values[k], and both go together into
// the ToleranceTable, so whoever fills a Drawer must keep their lengths equal.
struct Drawer {
  std::vector<float> values;
  std::vector<Decimal> tolerances;
};

const Drawer& E192AtOnePercent() {
  static const Drawer drawer = [] {
    Drawer d{seriove::MakeSeriesStock("E192")->values, {}};
    // Sized from the values already in d, so every value gets its one tolerance however many the
    // series holds.
    d.tolerances.assign(d.values.size(), Decimal{false, "1", 0});
    return d;
  }();
  return drawer;
}

// 500 values over six decades, every other one at 1 %, the rest at 5 %.
const Drawer& MixedFile() {
  static const Drawer drawer = [] {
    // A fixed seed, so that repeated runs of the same build measure the same drawer.
    std::mt19937 random(29);
    std::uniform_real_distribution<float> exponent(0.0f, 6.0f);
    // The set drops values that round to the same text, so the loop draws until 500 distinct ones
    // exist. An exponent of 0.5 gives 3.1622..., rounded to 3.16 and kept as "3.160000". The set
    // orders by text, not by size: "10.000000" comes before "2.000000".
    std::set<std::string> values;
    while (values.size() < 500) values.insert(std::to_string(std::round(std::pow(10.0f, exponent(random)) * 100.0f) / 100.0f));
    std::string text;
    for (const std::string& value : values) text += value + "\n";
    Drawer d{seriove::ParseStockText(text, "mixed.txt").values, {}};
    // Handed out by position in the parsed values, not in the text written above, so the pairing
    // holds whatever order the parser returns.
    for (std::size_t k = 0; k < d.values.size(); ++k) d.tolerances.push_back(Decimal{false, k % 2 == 0 ? "1" : "5", 0});
    return d;
  }();
  return drawer;
}

const Drawer& DrawerOf(const benchmark::State& state) { return state.range(0) == 0 ? E192AtOnePercent() : MixedFile(); }

void BM_Nominal(benchmark::State& state) {
  const Drawer& d = DrawerOf(state);
  CandidateIndex index(d.values, JoinChoice::Any);
  // Sorts every region before the timing starts, so that the loop measures answers alone.
  index.BuildAll();
  const std::vector<float> targets = seriove::bench::FreshTargets(d.values.front() / 2, d.values.back() * 2);
  std::vector<Candidate> out;
  for (auto _ : state) {
    for (const float target : targets) {
      index.Best(target, 1, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
}
BENCHMARK(BM_Nominal)->ArgName("drawer")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Worst(benchmark::State& state) {
  const Drawer& d = DrawerOf(state);
  CandidateIndex index(d.values, JoinChoice::Any);
  index.BuildAll();
  // One empty optional for each value: no part has a count given.
  const seriove::PartCounts counts(d.values, std::vector<std::optional<std::uint32_t>>(d.values.size()));
  const seriove::ToleranceTable table(d.values, d.tolerances);
  std::vector<float> targets = seriove::bench::FreshTargets(d.values.front() / 2, d.values.back() * 2);
  // Time per answer is what is compared; fewer targets keep a run short.
  targets.resize(1024);
  std::vector<seriove::WorstRanked> out;
  for (auto _ : state) {
    for (const float target : targets) {
      seriove::BestByWorstCase(index, table, counts, target, 1, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Read after the resize, so one iteration counts as 1024 answers. BM_Nominal counts its own full
  // list, which makes the rates per answer comparable though the iterations differ in length.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
}
BENCHMARK(BM_Worst)->ArgName("drawer")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Each name must match a registered run, including the "/drawer:0" that ArgName and Arg append,
  // and each pair compares the two rankings on the same drawer.
  return seriove::bench::RunWithRatios(argc, argv,
                                       {{"BM_Worst/drawer:0", "BM_Nominal/drawer:0", 2.0},
                                        {"BM_Worst/drawer:1", "BM_Nominal/drawer:1", 20.0}});
}
