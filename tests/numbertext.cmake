# SPDX-License-Identifier: GPL-3.0-or-later
# The number text conversions, the user's separator, the letter notation,
# the error box text and the target helpers built on them.
seriove_add_test(numbertext_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/parse_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/narrow_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/extended_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/format_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/separator_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/letternotation_test.cpp
  LIBS seriove_numbertext
  PROPERTIES FIXTURES_REQUIRED comma_locale)
target_compile_definitions(numbertext_test PRIVATE SERIOVE_TEST_LOCALES="${SERIOVE_TEST_LOCALES}")

seriove_add_test(target_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/target_test.cpp
  LIBS seriove_numbertext)
