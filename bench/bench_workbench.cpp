// SPDX-License-Identifier: GPL-3.0-or-later
// What a key press in the workbench costs with the heaviest choice, any
// join from E192 with ten rows, once the candidate index is built as it is
// after the first keys: the tool's rows for the new text alone, and the
// whole update (rows, table, picture, the page painted again), each as a
// share of one frame at 60 Hz. Painted on Qt's offscreen platform, which
// draws as a desktop does but sends nothing to a display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "baselines.h"
#include "eseries.h"
#include "answertable.h"
#include "resistancepage.h"
#include "rowsource.h"
#include "tedit.h"

namespace {

constexpr double FrameNs = 1e9 / 60.0;
constexpr int Rows = 10;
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
  seriove::RowSource rows('.');
  rows.UseStock(*seriove::MakeSeriesStock("E192"));
  rows.UseJoins(seriove::JoinChoice::Any);
  // Every region these values reach is sorted before the timing.
  for (const std::string& text : Texts()) benchmark::DoNotOptimize(rows.Answer(text, 0, Rows));
  std::size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rows.Answer(Texts()[next++ % Texts().size()], 0, Rows).rows.size());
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

// Keeps each run's time and prints it as a share of one 60 Hz frame.
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      times[run.run_name.str()] = {run.GetAdjustedRealTime() * toNs, run.GetAdjustedCPUTime() * toNs};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nRatios from this run, against one frame at 60 Hz (%.3f ms):\n", FrameNs / 1e6);
    for (const auto& [name, time] : times) {
      const double wall = time.first / FrameNs, processor = time.second / FrameNs;
      std::printf("  %-28s wall %7.4f   CPU %7.4f   (goal < 1: %s)\n", name.c_str(), wall, processor,
                  wall < 1.0 ? "met" : "NOT met");
    }
  }

 private:
  std::map<std::string, std::pair<double, double>> times;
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
