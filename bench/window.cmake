# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up cost of the desktop program against bare Qt windows: all are
# timed from process start to the window being mapped, and their peak memory
# read, by scripts/bench-startup.sh (which needs Xvfb and python3-xlib).
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
add_executable(bench_bare_window bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE Qt6::Widgets seriove_options)
add_executable(bench_bare_window_text bare_window.cpp)
target_link_libraries(bench_bare_window_text PRIVATE Qt6::Widgets seriove_options)
target_compile_definitions(bench_bare_window_text PRIVATE BARE_WINDOW_WITH_TEXT)
