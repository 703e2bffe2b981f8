# SPDX-License-Identifier: GPL-3.0-or-later
# A key press in the workbench, as a share of one frame at 60 Hz.
seriove_add_bench(bench_workbench ${CMAKE_CURRENT_LIST_DIR}/bench_workbench.cpp)
target_link_libraries(bench_workbench PRIVATE seriove_workbench)
