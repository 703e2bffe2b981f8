#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the number text fuzzer (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for $1 seconds, 60 by default, on a
# copy of the seed corpus so that the repository stays as it is. Exits
# non-zero when the fuzzer finds an input that breaks a property; the input
# is left in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

cmake --preset fuzz
cmake --build --preset fuzz --target parse_fuzz

corpus=build/fuzz/corpus-run/parse
artifacts=build/fuzz/artifacts
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp fuzz/corpus/parse/* "$corpus"/

build/fuzz/fuzz/parse_fuzz \
  -max_total_time="$seconds" \
  -max_len=4096 \
  -dict=fuzz/parse.dict \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -print_final_stats=1 \
  -artifact_prefix="$artifacts/" \
  "$corpus"
