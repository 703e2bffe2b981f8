# SPDX-License-Identifier: GPL-3.0-or-later
# Other stocks against the built-in one, in one program so one run gives both
# sides of each ratio.
seriove_add_bench(bench_stock ${CMAKE_CURRENT_LIST_DIR}/bench_stock.cpp)
target_link_libraries(bench_stock PRIVATE seriove_stock seriove_model)

# Dividers on E192 against a plain scan and against the whole index.
seriove_add_bench(bench_divider ${CMAKE_CURRENT_LIST_DIR}/bench_divider.cpp)
target_link_libraries(bench_divider PRIVATE seriove_stock seriove_model seriove_numbertext)

# Answers ranked by their exact worst case against the nominal ones.
seriove_add_bench(bench_worstcase ${CMAKE_CURRENT_LIST_DIR}/bench_worstcase.cpp)
target_link_libraries(bench_worstcase PRIVATE seriove_stock seriove_model)
