// SPDX-License-Identifier: GPL-3.0-or-later
// The number text conversions on what a user types and on what the window
// shows, plus texts far longer than anyone types, which must stay linear.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "errors.h"
#include "numbertext.h"

namespace {

void BM_ParseNumberText(benchmark::State& state, const char* text) {
  for (auto _ : state) benchmark::DoNotOptimize(seriove::ParseNumberText(text, '.'));
}
BENCHMARK_CAPTURE(BM_ParseNumberText, decimal, "4.7");
BENCHMARK_CAPTURE(BM_ParseNumberText, integer, "4700");
BENCHMARK_CAPTURE(BM_ParseNumberText, exponent, "1.5e+2");
BENCHMARK_CAPTURE(BM_ParseNumberText, padded_negative, "  -0.000123  ");
BENCHMARK_CAPTURE(BM_ParseNumberText, largest_single, "3.4028235E38");
BENCHMARK_CAPTURE(BM_ParseNumberText, huge_exponent, "1E4932");

// The C library's reader on the same texts, as a yardstick only: it reads
// other values for long texts and is not what the program uses.
void BM_Strtold(benchmark::State& state, const char* text) {
  for (auto _ : state) benchmark::DoNotOptimize(std::strtold(text, nullptr));
}
BENCHMARK_CAPTURE(BM_Strtold, decimal, "4.7");
BENCHMARK_CAPTURE(BM_Strtold, padded_negative, "  -0.000123  ");

void BM_ParseRefused(benchmark::State& state, const char* text) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(seriove::ParseNumberText(text, '.'));
    } catch (const seriove::EConvertError& e) {
      benchmark::DoNotOptimize(e.Message().data());
    }
  }
}
BENCHMARK_CAPTURE(BM_ParseRefused, word, "abc");
BENCHMARK_CAPTURE(BM_ParseRefused, wrong_separator, "4,7");

constexpr std::size_t kMegabyte = 1 << 20;

// One megabyte of text: accepted (zeros after the separator), padded with
// spaces, or refused once M overflows (and quoted whole in the message).
void BM_ParseMegabyte(benchmark::State& state, std::string text) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(seriove::ParseNumberText(text, '.'));
    } catch (const seriove::EConvertError& e) {
      benchmark::DoNotOptimize(e.Message().data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_ParseMegabyte, zeros, "0." + std::string(kMegabyte - 3, '0') + "1");
BENCHMARK_CAPTURE(BM_ParseMegabyte, spaces, std::string(kMegabyte / 2, ' ') + "4.7" + std::string(kMegabyte / 2, ' '));
BENCHMARK_CAPTURE(BM_ParseMegabyte, digits_refused, std::string(kMegabyte, '7'));

void BM_FormatNumberText(benchmark::State& state, float value) {
  for (auto _ : state) benchmark::DoNotOptimize(seriove::FormatNumberText(value, '.'));
}
BENCHMARK_CAPTURE(BM_FormatNumberText, zero, 0.0f);
BENCHMARK_CAPTURE(BM_FormatNumberText, r2_100, 100.0f);
BENCHMARK_CAPTURE(BM_FormatNumberText, r1_4600, 4600.0f);
BENCHMARK_CAPTURE(BM_FormatNumberText, error_12345678, 12345678.0f);
BENCHMARK_CAPTURE(BM_FormatNumberText, r1_980000000, 980000000.0f);
BENCHMARK_CAPTURE(BM_FormatNumberText, error_2147483648, 2147483648.0f);

void BM_NarrowToSingle(benchmark::State& state) {
  seriove::Extended value = seriove::ParseNumberText("4.7", '.');
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(seriove::NarrowToSingle(value));
  }
}
BENCHMARK(BM_NarrowToSingle);

}  // namespace

BENCHMARK_MAIN();
