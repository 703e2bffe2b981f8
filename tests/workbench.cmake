# SPDX-License-Identifier: GPL-3.0-or-later
# The workbench: offscreen widget tests that act as a user, and the same
# answers as seriove-calc, compared with the built tool run as a process.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test Widgets)

seriove_add_test(workbench_test
  SOURCES workbench_test.cpp toolrun.h workbench_fixture.h window_fixture.h
  LIBS seriove_app seriove_workbench seriove_cli Qt6::Test
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
# Alt+W loads the module, which takes the shared code from this program.
seriove_hosts_workbench(workbench_test)

seriove_add_test(workbench_divider_test
  SOURCES workbench_divider_test.cpp toolrun.h workbench_fixture.h window_fixture.h
  LIBS seriove_app seriove_workbench seriove_cli Qt6::Test
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)

seriove_add_test(workbench_settings_test
  SOURCES workbench_settings_test.cpp workbench_fixture.h window_fixture.h
  LIBS seriove_app seriove_workbench Qt6::Test
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)

seriove_add_test(workbench_keyboard_test
  SOURCES workbench_keyboard_test.cpp workbench_fixture.h window_fixture.h
  LIBS seriove_app seriove_workbench Qt6::Test
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)

# The copied rows against the built seriove-calc's output, in the C.UTF-8
# locale and in a comma locale (the fixture comma_locale builds it).
seriove_add_test(workbench_tool_test
  SOURCES workbench_tool_test.cpp workbench_fixture.h window_fixture.h
  LIBS seriove_app seriove_workbench Qt6::Test
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS "process"
    FIXTURES_REQUIRED comma_locale)
target_compile_definitions(workbench_tool_test PRIVATE
  SERIOVE_CALC_PATH="$<TARGET_FILE:seriove-calc>"
  SERIOVE_TEST_LOCALES="${SERIOVE_TEST_LOCALES}")
add_dependencies(workbench_tool_test seriove-calc)

# Every text readable under the classic window's styles and palettes, at
# the design's scale and at twice that.
foreach(scale 1 2)
  set(name workbench_theme_test)
  if(NOT scale EQUAL 1)
    set(name workbench_theme_scale${scale}_test)
  endif()
  seriove_add_test(${name}
    SOURCES workbench_theme_test.cpp theme_fixture.h workbench_fixture.h window_fixture.h
    LIBS seriove_app seriove_workbench Qt6::Test
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  target_compile_definitions(${name} PRIVATE SERIOVE_TEST_SCALE=${scale})
endforeach()

add_test(NAME workbench_module_symbols
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DMODULE=$<TARGET_FILE:seriove_workbench_module>
    -P ${CMAKE_CURRENT_LIST_DIR}/module_symbols.cmake)
