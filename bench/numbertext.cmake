# SPDX-License-Identifier: GPL-3.0-or-later
seriove_add_bench(bench_numbertext ${CMAKE_CURRENT_LIST_DIR}/bench_numbertext.cpp)
target_link_libraries(bench_numbertext PRIVATE seriove_numbertext)
