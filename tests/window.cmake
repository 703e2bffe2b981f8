# SPDX-License-Identifier: GPL-3.0-or-later
# Window and application-frame tests: real widgets on the offscreen platform.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test Widgets)

# No display needed. gtest_discover_tests (CMake 3.25) splits list-valued
# properties, so the resolution under test is set by the test program itself.
set(SERIOVE_QT_TEST_ENV ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

seriove_add_test(window_test
  SOURCES window_test.cpp window_fixture.h
  LIBS seriove_app Qt6::Test
  PROPERTIES ${SERIOVE_QT_TEST_ENV} TIMEOUT 120)

seriove_add_test(window_theme_test
  SOURCES window_theme_test.cpp window_fixture.h
  LIBS seriove_app Qt6::Test
  PROPERTIES ${SERIOVE_QT_TEST_ENV} TIMEOUT 60)

seriove_add_test(window_access_test
  SOURCES window_access_test.cpp window_fixture.h
  LIBS seriove_app Qt6::Test
  PROPERTIES ${SERIOVE_QT_TEST_ENV} TIMEOUT 120)
target_compile_definitions(window_access_test PRIVATE
  SERIOVE_MANUAL_PAGE="${PROJECT_SOURCE_DIR}/app/seriove.1")

# The layout at the design resolution and at 120 and 144 pixels per inch.
foreach(dpi 96 120 144)
  seriove_add_test(window_layout${dpi}_test
    SOURCES window_layout_test.cpp window_fixture.h
    LIBS seriove_app Qt6::Test
    PROPERTIES ${SERIOVE_QT_TEST_ENV} TIMEOUT 60)
  target_compile_definitions(window_layout${dpi}_test PRIVATE SERIOVE_TEST_DPI=${dpi})
endforeach()

# The whole start-up in a process of its own: a test build of the program
# that can be made to fail, driven by app_startup_test.
add_executable(app_startup_harness app_startup_harness.cpp)
target_link_libraries(app_startup_harness PRIVATE seriove_app seriove_options)
seriove_hosts_workbench(app_startup_harness)
seriove_add_test(app_startup_test
  SOURCES app_startup_test.cpp
  LIBS Qt6::Core
  PROPERTIES ${SERIOVE_QT_TEST_ENV} TIMEOUT 120)
target_compile_definitions(app_startup_test PRIVATE
  SERIOVE_HARNESS="$<TARGET_FILE:app_startup_harness>"
  SERIOVE_PROGRAM="$<TARGET_FILE:seriove>")
add_dependencies(app_startup_test app_startup_harness seriove)

seriove_add_test(app_test
  SOURCES app_test.cpp window_fixture.h
  LIBS seriove_app Qt6::Test
  PROPERTIES ${SERIOVE_QT_TEST_ENV} TIMEOUT 120)
target_compile_definitions(app_test PRIVATE
  SERIOVE_DESKTOP_ENTRY="${PROJECT_SOURCE_DIR}/resources/cz.seriove.Seriove.desktop"
  SERIOVE_PROGRAM_NAME="$<TARGET_FILE_NAME:seriove>"
  SERIOVE_ICON_DIR="${PROJECT_SOURCE_DIR}/resources/icons")

# What a screen reader receives from the real program, on the AT-SPI bus of
# a private desktop (Xvfb, dbus-daemon, at-spi2-core) that each test starts.
find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
seriove_add_test(window_bus_test
  SOURCES window_bus_test.cpp
  LIBS Qt6::DBus
  PROPERTIES TIMEOUT 120)
set_target_properties(window_bus_test PROPERTIES AUTOMOC ON)
target_compile_definitions(window_bus_test PRIVATE SERIOVE_PROGRAM="$<TARGET_FILE:seriove>"
  SERIOVE_WINDOW_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/x-window.py")
add_dependencies(window_bus_test seriove)
