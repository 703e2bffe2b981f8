# SPDX-License-Identifier: GPL-3.0-or-later
# The standard series, stock files, the pair index of any stock and the
# shortest number texts.
seriove_add_test(stock_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/stock_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/candidateindex_test.cpp
  LIBS seriove_stock seriove_model)

# Dividers: a client of the candidate index, against a brute force over
# every pair of legs in exact rationals; the doubles its filters use.
seriove_add_test(divider_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/divider_test.cpp ${CMAKE_CURRENT_LIST_DIR}/exactrational_test.cpp
  LIBS seriove_stock seriove_model seriove_numbertext PkgConfig::GMPXX)
