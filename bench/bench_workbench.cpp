// SPDX-License-Identifier: GPL-3.0-or-later
// What a key press in the workbench costs with the heaviest choices, once
// what the first keys build is kept: on the resistance page, any join from
// E192 with ten rows, the typed answer for the new text alone and the whole
// update (rows, table, picture, the page painted again); on the divider
// page, legs of any join from E192 with 100 rows, the whole update for a new
// output voltage. Each is a share of one frame at 60 Hz. Painted on Qt's
// offscreen platform, which draws as a desktop does but sends nothing to a
// display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "baselines.h"
#include "eseries.h"
#include "answersettings.h"
#include "answertable.h"
#include "dividerpage.h"
#include "resistancepage.h"
#include "answerer.h"
#include "tedit.h"

namespace {

constexpr double FrameNs = 1e9 / 60.0;
constexpr int Rows = 10;
constexpr int DividerRows = 100;
constexpr std::size_t PageTexts = 4096;

// Values as a user types them, within the reach of any join from E192:
// from half its smallest value to twice its largest.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    const std::vector<float> values = seriove::MakeSeriesStock("E192")->values;
    std::vector<std::string> written;
    for (const float target : seriove::bench::FreshTargets(values.front() / 2, values.back() * 2)) {
      char text[32];
      const auto end = std::to_chars(text, text + sizeof text, target, std::chars_format::general, 5).ptr;
      written.emplace_back(text, end);
    }
    return written;
  }();
  return texts;
}

void BM_RowsE192Any(benchmark::State& state) {
  seriove::Answerer answerer({'.', 0, seriove::OutputForm::Tsv, Rows, seriove::JoinChoice::Any, nullptr},
                             std::make_shared<const seriove::Stock>(*seriove::MakeSeriesStock("E192")));
  // Every region these values reach is sorted before the timing.
  for (const std::string& text : Texts()) benchmark::DoNotOptimize(answerer.Answer(text).Count());
  std::size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(answerer.Answer(Texts()[next++ % Texts().size()]).Count());
}
BENCHMARK(BM_RowsE192Any)->Unit(benchmark::kMicrosecond);

void BM_TableUpdateE192Any(benchmark::State& state) {
  seriove::ResistancePage page('.');
  seriove::ResistanceChoices choices;
  choices.stock = QStringLiteral("E192");
  choices.joins = seriove::JoinChoice::Any;
  choices.rows = Rows;
  page.Restore(choices);
  page.resize(900, 600);
  page.show();
  QCoreApplication::processEvents();
  // Fewer values than above: each costs a whole update to warm the index
  // with, and a few thousand still reach every region of the index.
  std::vector<QString> texts;
  for (std::size_t k = 0; k < PageTexts && k < Texts().size(); ++k) texts.push_back(QString::fromStdString(Texts()[k]));
  for (const QString& text : texts) page.ValueEdit->setText(text);
  std::size_t next = 0;
  for (auto _ : state) {
    page.ValueEdit->setText(texts[next++ % texts.size()]);
    // What the next frame shows: the page laid out and painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    page.repaint();
  }
  if (page.Table->model()->rowCount() != Rows) state.SkipWithError("the table is not full");
}
BENCHMARK(BM_TableUpdateE192Any)->Unit(benchmark::kMicrosecond);

// Output voltages as a user types them below a 12 V supply: two or three
// digits, drawn anew each run.
std::vector<QString> OutputTexts() {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> millivolts(50, 11950);
  std::vector<QString> texts(PageTexts);
  for (QString& text : texts) text = QString::number(millivolts(random) / 1000.0, 'g', 3);
  return texts;
}

// The divider page's typed answer alone.
void BM_DividerRowsE192Any(benchmark::State& state) {
  auto request = std::make_shared<seriove::DividerRequest>();
  request->voltage = seriove::Decimal{false, "12", 0};
  request->voltageText = "12";
  seriove::Answerer answerer(
      {'.', 0, seriove::OutputForm::Tsv, DividerRows, seriove::JoinChoice::Any, std::move(request)},
      std::make_shared<const seriove::Stock>(*seriove::MakeSeriesStock("E192")));
  std::vector<std::string> texts;
  for (const QString& text : OutputTexts()) texts.push_back(text.toStdString());
  benchmark::DoNotOptimize(answerer.Answer(texts.back()).Count());
  std::size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(answerer.Answer(texts[next++ % texts.size()]).Count());
}
BENCHMARK(BM_DividerRowsE192Any)->Unit(benchmark::kMicrosecond);

void BM_DividerPageE192Any(benchmark::State& state) {
  seriove::DividerPage page('.');
  seriove::DividerChoices choices;
  choices.mode = seriove::DividerMode::Divider;
  choices.supply = QStringLiteral("12");
  choices.output = QStringLiteral("3.3");
  choices.total = QStringLiteral("10k");
  choices.legs = seriove::JoinChoice::Any;
  choices.stock = QStringLiteral("E192");
  choices.rows = DividerRows;
  page.Restore(choices);
  page.resize(900, 700);
  page.show();
  QCoreApplication::processEvents();
  const std::vector<QString> texts = OutputTexts();
  // The first answer builds the legs, which every later key keeps.
  page.OutputEdit->setText(texts.back());
  std::size_t next = 0;
  for (auto _ : state) {
    page.OutputEdit->setText(texts[next++ % texts.size()]);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    page.repaint();
  }
  if (page.Table->model()->rowCount() != DividerRows) state.SkipWithError("the table is not full");
}
BENCHMARK(BM_DividerPageE192Any)->Unit(benchmark::kMicrosecond);

// Keeps each run's time and prints it as a share of one 60 Hz frame: with
// --benchmark_repetitions, the median of the repetitions.
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // Only the aggregates reach here with --benchmark_display_aggregates_only.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      Times& times = (median ? medians_ : runs_)[run.run_name.str()];
      times.wall.push_back(run.GetAdjustedRealTime() * toNs);
      times.processor.push_back(run.GetAdjustedCPUTime() * toNs);
      if (median) times.count = static_cast<std::size_t>(run.repetitions);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nRatios from this run, against one frame at 60 Hz (%.3f ms), each the median of its runs:\n",
                FrameNs / 1e6);
    std::map<std::string, Times> all = medians_;
    for (const auto& [name, times] : runs_) all[name] = times;
    for (auto& [name, times] : all) {
      if (times.count == 0) times.count = times.wall.size();
      const double wall = Median(times.wall) / FrameNs, processor = Median(times.processor) / FrameNs;
      const double goal = Goal(name);
      std::printf("  %-28s wall %7.4f   CPU %7.4f   (goal < %.2f: %s)   [%zu runs]\n", name.c_str(), wall, processor,
                  goal, wall < goal ? "met" : "NOT met", times.count);
    }
  }

 private:
  struct Times {
    std::vector<double> wall, processor;
    std::size_t count = 0;  // the repetitions a reported median stands for
  };

  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }

  // A key on the divider page must leave most of its frame to the rest.
  static double Goal(const std::string& name) {
    return name.starts_with("BM_Divider") ? 0.25 : 1.0;
  }

  std::map<std::string, Times> runs_, medians_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
