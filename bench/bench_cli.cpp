// SPDX-License-Identifier: GPL-3.0-or-later
// How much a million values cost through seriove-calc, as a process reading
// a file and writing to /dev/null, next to what a million FindPair calls on
// the same targets cost alone; also with --top 10, with the E192 series as
// the stock, with --any and E192, with --parallel, and for a million values
// that all fail; and the next 999 pairs
// for one value against one plain scan of all sums. All run here, in one
// run, and the ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "builtmodel.h"
#include "pairmodel.h"
#include "candidateindex.h"
#include "stock.h"
#include "target.h"
#include "answerer.h"
#include "toolstreams.h"

namespace {

namespace fs = std::filesystem;
using seriove::PairModel;

constexpr int ValueCount = 1'000'000;

const PairModel& Model() { return seriove::BuiltModel(); }

// Two kinds of input. "typed": what people type for a resistance, one to
// three significant digits written out (4.7, 330, 0.68, 1500000), within
// the reach of E192, the stock the costliest forms are timed with: from its
// smallest part to its largest, 1 ohm to 10 Mohm. Far beyond a stock only
// its end is near and answers are cheap, which would flatter those forms.
// "sixdigit": six significant digits in the shortest printf form,
// exponents included (1.18728e+06), which costs the reader more.
std::string AnyTypedText(std::mt19937& random) {
  std::uniform_int_distribution<int> digits(1, 3), scale(-2, 7);
  const int count = digits(random);
  std::uniform_int_distribution<int> mantissa(count == 1 ? 1 : static_cast<int>(std::pow(10, count - 1)),
                                              static_cast<int>(std::pow(10, count)) - 1);
  std::string text = std::to_string(mantissa(random));
  const int exponent = scale(random);
  if (exponent >= 0) return text + std::string(static_cast<std::size_t>(exponent), '0');
  while (static_cast<int>(text.size()) <= -exponent) text.insert(0, "0");
  text.insert(text.size() - static_cast<std::size_t>(-exponent), ".");
  return text;
}

std::string TypedText(std::mt19937& random) {
  static const std::vector<float> e192 = seriove::MakeSeriesStock("E192")->values;
  for (;;) {
    std::string text = AnyTypedText(random);
    const float value = seriove::TargetFromText(text, 0, '.');
    if (value >= e192.front() && value <= e192.back()) return text;
  }
}

std::string SixDigitText(std::mt19937& random) {
  std::uniform_real_distribution<double> exponent(0.0, 9.5);
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::pow(10.0, exponent(random)));
  return text;
}

struct Input {
  fs::path file;
  std::string lines;
  std::vector<float> targets;
};

class Inputs {
 public:
  Inputs() {
    std::string pattern = (fs::temp_directory_path() / "seriove-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    Make("typed", TypedText);
    Make("sixdigit", SixDigitText);
    // Empty lines: every one fails, with its message on standard error.
    Make("failing", [](std::mt19937&) { return std::string(); });
  }
  ~Inputs() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  const Input& Get(const std::string& name) const { return inputs_.at(name); }

 private:
  template <class MakeText>
  void Make(const std::string& name, MakeText makeText) {
    std::mt19937 random(2024);
    Input& input = inputs_[name];
    input.file = dir_ / (name + ".txt");
    input.targets.reserve(ValueCount);
    for (int k = 0; k < ValueCount; ++k) {
      const std::string text = makeText(random);
      if (!text.empty()) input.targets.push_back(seriove::TargetFromText(text, 0, '.'));
      input.lines += text;
      input.lines += '\n';
    }
    std::ofstream(input.file, std::ios::binary) << input.lines;
  }

  fs::path dir_;
  std::map<std::string, Input> inputs_;
};

const Inputs& AllInputs() {
  static const Inputs inputs;
  return inputs;
}

void BM_FindPairMillion(benchmark::State& state, const std::string& input) {
  const std::vector<float>& targets = AllInputs().Get(input).targets;
  const PairModel& model = Model();
  for (auto _ : state)
    for (const float target : targets) benchmark::DoNotOptimize(model.FindPair(target));
  state.SetItemsProcessed(state.iterations() * ValueCount);
}

void BM_SerioveCalcMillion(benchmark::State& state, const std::string& input, std::vector<std::string> options) {
  const std::string file = AllInputs().Get(input).file.string();
  const int expectedStatus = input == "failing" ? 1 : 0;
  std::vector<std::string> argv = {SERIOVE_CALC_PATH};
  argv.insert(argv.end(), options.begin(), options.end());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::string locale = "LC_ALL=C";
  char* env[] = {locale.data(), nullptr};
  double childCpuMs = 0;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, file.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int status = -1;
    rusage usage{};
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env) == 0) ::wait4(pid, &status, 0, &usage);
    childCpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) {
      state.SkipWithError("seriove-calc failed");
      break;
    }
  }
  // The process's own processor time: on a busy machine its wall time also
  // counts the waiting for a processor.
  state.counters["child_cpu_ms"] = benchmark::Counter(childCpuMs, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * ValueCount);
}

// The same per-value work inside this process, from lines already in
// memory: what is left when start-up and reading are taken away.
void BM_AnswerMillionInProcess(benchmark::State& state, const std::string& input) {
  const std::string& lines = AllInputs().Get(input).lines;
  std::FILE* devNull = std::fopen("/dev/null", "w");
  static char buffer[std::size_t{1} << 16];  // as the tool's own
  std::setvbuf(devNull, buffer, _IOFBF, sizeof buffer);
  for (auto _ : state) {
    seriove::ToolAnswerer answerer({'.', 0, seriove::OutputForm::Captions, 1}, nullptr, devNull, devNull);
    std::string_view rest = lines;
    std::uint64_t line = 0;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      answerer.Answer(rest.substr(0, end), {seriove::ValuePlace::Kind::Line, ++line});
      rest.remove_prefix(end + 1);
    }
  }
  std::fclose(devNull);
  state.SetItemsProcessed(state.iterations() * ValueCount);
}

// One value's thousand best pairs against one plain scan of all 193 x 193
// sums, over the same thousand targets.
std::vector<float> SomeTargets() {
  const std::vector<float>& all = AllInputs().Get("typed").targets;
  return {all.begin(), all.begin() + 1000};
}

void BM_TopThousandPerValue(benchmark::State& state) {
  seriove::CandidateIndex index(Model().DistinctValues(), seriove::JoinChoice::Series);
  const std::vector<float> targets = SomeTargets();
  std::vector<seriove::Candidate> ranked;
  for (auto _ : state)
    for (const float target : targets) {
      seriove::RankAsTheWindow(Model(), index, target, 1000, ranked);
      benchmark::DoNotOptimize(ranked.data());
    }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(targets.size()));
}

void BM_PlainScanPerValue(benchmark::State& state) {
  const std::vector<float> targets = SomeTargets();
  for (auto _ : state)
    for (const float target : targets) benchmark::DoNotOptimize(seriove::PlainScanFindPair(Model(), target));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(targets.size()));
}

// Making the index of the built-in stock's pairs and sorting all of it,
// the most a run that asks for --top can spend on it.
void BM_BuildRanking(benchmark::State& state) {
  for (auto _ : state) {
    seriove::CandidateIndex index(Model().DistinctValues(), seriove::JoinChoice::Series);
    index.BuildAll();
    benchmark::DoNotOptimize(index.CandidateCount());
  }
}

// Only cutting the lines and reading each into a target: the part of the
// work that no output form or buffering can avoid.
void BM_ReadTargetsMillion(benchmark::State& state, const std::string& input) {
  const std::string& lines = AllInputs().Get(input).lines;
  for (auto _ : state) {
    std::string_view rest = lines;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      benchmark::DoNotOptimize(seriove::TargetFromText(rest.substr(0, end), 0, '.'));
      rest.remove_prefix(end + 1);
    }
  }
  state.SetItemsProcessed(state.iterations() * ValueCount);
}

// Keeps each benchmark's wall and processor time per iteration (in ms) for
// the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With --benchmark_repetitions the medians are kept, which the
      // neighbours of a shared machine move less than single runs.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      const auto child = run.counters.find("child_cpu_ms");
      times_[run.run_name.str()] = {run.GetAdjustedRealTime(), child != run.counters.end()
                                                                     ? static_cast<double>(child->second.value)
                                                                     : run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nRatio to a million FindPair calls on the same targets, wall time and processor time:\n");
    for (const std::string input : {"typed", "sixdigit"}) {
      const auto base = times_.find("FindPairMillion/" + input + "/real_time");
      if (base == times_.end()) continue;
      for (const std::string& what : {"SerioveCalcMillion/" + input + "/captions/real_time",
                                      "SerioveCalcMillion/" + input + "/tsv/real_time",
                                      "SerioveCalcMillion/" + input + "/top10/real_time",
                                      "SerioveCalcMillion/" + input + "/e192/real_time",
                                      "SerioveCalcMillion/" + input + "/any_e192/real_time",
                                      "SerioveCalcMillion/" + input + "/parallel/real_time",
                                      std::string(input == "typed" ? "SerioveCalcMillion/failing/captions/real_time" : ""),
                                      "AnswerMillionInProcess/" + input + "/real_time",
                                      "ReadTargetsMillion/" + input + "/real_time"}) {
        const auto it = times_.find(what);
        if (it == times_.end()) continue;
        std::printf("  %-48s wall %6.1f / %6.1f ms = %.2f   cpu %6.1f / %6.1f ms = %.2f\n", what.c_str(),
                    it->second.wall, base->second.wall, it->second.wall / base->second.wall, it->second.cpu,
                    base->second.cpu, it->second.cpu / base->second.cpu);
      }
    }
    // Against the default tool itself: the goals for --any with E192 and
    // for values that all fail.
    const auto tool = times_.find("SerioveCalcMillion/typed/captions/real_time");
    if (tool != times_.end()) {
      std::printf("\nRatio to the default tool on typed values, wall time and processor time:\n");
      for (const std::string what : {"SerioveCalcMillion/typed/any_e192/real_time",
                                     "SerioveCalcMillion/typed/parallel/real_time",
                                     "SerioveCalcMillion/failing/captions/real_time"}) {
        const auto it = times_.find(what);
        if (it == times_.end()) continue;
        std::printf("  %-48s wall %.2f   cpu %.2f\n", what.c_str(), it->second.wall / tool->second.wall,
                    it->second.cpu / tool->second.cpu);
      }
    }
    const auto top = times_.find("TopThousandPerValue/real_time"), scan = times_.find("PlainScanPerValue/real_time");
    if (top != times_.end() && scan != times_.end())
      std::printf("\nThe thousand best pairs for a value against one plain scan of all sums: %.3f / %.3f ms = %.2f\n",
                  top->second.wall, scan->second.wall, top->second.wall / scan->second.wall);
  }

 private:
  struct Times {
    double wall = 0;
    double cpu = 0;
  };
  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const std::string input : {"typed", "sixdigit"}) {
    benchmark::RegisterBenchmark(("FindPairMillion/" + input).c_str(), BM_FindPairMillion, input)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    const std::vector<std::pair<std::string, std::vector<std::string>>> forms = {
        {"captions", {}},
        {"tsv", {"--tsv"}},
        {"top10", {"--top", "10"}},
        {"e192", {"--stock", "E192"}},
        {"any_e192", {"--any", "--stock", "E192"}},
        {"parallel", {"--parallel"}}};
    for (const auto& [name, options] : forms)
      benchmark::RegisterBenchmark(("SerioveCalcMillion/" + input + "/" + name).c_str(), BM_SerioveCalcMillion,
                                   input, options)
          ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("AnswerMillionInProcess/" + input).c_str(), BM_AnswerMillionInProcess, input)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("ReadTargetsMillion/" + input).c_str(), BM_ReadTargetsMillion, input)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RegisterBenchmark("SerioveCalcMillion/failing/captions", BM_SerioveCalcMillion, "failing",
                               std::vector<std::string>{})
      ->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("TopThousandPerValue", BM_TopThousandPerValue)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("PlainScanPerValue", BM_PlainScanPerValue)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BuildRanking", BM_BuildRanking)->Unit(benchmark::kMicrosecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  AllInputs();  // made before any timing starts
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
