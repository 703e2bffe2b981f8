#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers (clang, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for $1 seconds, 60 by default, on
# a copy of its seed corpus so that the repository stays as it is: the number
# text, then stock files and the candidate index, then divider queries. Exits non-zero when a
# fuzzer finds an input that breaks a property; the input is left in
# build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

cmake --preset fuzz
cmake --build --preset fuzz --target parse_fuzz stock_fuzz divider_fuzz

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"

# fuzz NAME CORPUS [DICTIONARY]
fuzz() {
  local corpus=build/fuzz/corpus-run/$2
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$2"/* "$corpus"/
  echo "== $1"
  build/fuzz/fuzz/"$1" \
    -max_total_time="$seconds" \
    -max_len=4096 \
    ${3:+-dict="$3"} \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/" \
    "$corpus"
}

fuzz parse_fuzz parse fuzz/parse.dict
# A stock file is lines of number text: the same words.
fuzz stock_fuzz stock fuzz/parse.dict
# Binary queries, not text: no dictionary.
fuzz divider_fuzz divider
