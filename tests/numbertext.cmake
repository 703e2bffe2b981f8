# The number text conversions, the error box text and the target helpers.
seriove_add_test(numbertext_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/parse_test.cpp
  LIBS seriove_numbertext)
