# SPDX-License-Identifier: GPL-3.0-or-later
# A million values through seriove-calc against a million bare searches.
seriove_add_bench(bench_cli bench_cli.cpp)
target_link_libraries(bench_cli PRIVATE seriove_cli)
target_compile_definitions(bench_cli PRIVATE SERIOVE_CALC_PATH="$<TARGET_FILE:seriove-calc>")
add_dependencies(bench_cli seriove-calc)
