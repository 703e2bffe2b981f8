# SPDX-License-Identifier: GPL-3.0-or-later
# seriove-calc: its parts in-process, the built program as a process, and
# the desktop files with the standard validators and a staged install.
seriove_add_test(cli_test
  SOURCES cli_commandline_test.cpp cli_answerer_test.cpp cli_ranking_test.cpp cli_stock_test.cpp
    answers_shown_test.cpp cli_wholelines_test.cpp answers_voltagetext_test.cpp
  LIBS seriove_cli)
target_compile_definitions(cli_test PRIVATE SERIOVE_TEST_VERSION="${PROJECT_VERSION}"
  SERIOVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

seriove_add_test(cli_process_test
  SOURCES cli_process_test.cpp
  LIBS seriove_cli
  PROPERTIES LABELS "process" FIXTURES_REQUIRED comma_locale)
target_compile_definitions(cli_process_test PRIVATE
  SERIOVE_CALC_PATH="$<TARGET_FILE:seriove-calc>"
  SERIOVE_TEST_LOCALES="${SERIOVE_TEST_LOCALES}"
  SERIOVE_TEST_VERSION="${PROJECT_VERSION}")
add_dependencies(cli_process_test seriove-calc)

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
add_test(NAME desktop_entry_validates
  COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/resources/cz.seriove.Seriove.desktop)
add_test(NAME metainfo_validates
  COMMAND ${APPSTREAMCLI} validate --no-net
          ${PROJECT_SOURCE_DIR}/resources/cz.seriove.Seriove.metainfo.xml)
# The validators print their findings and still exit 0 for some of them;
# any finding at all is a failure here.
set_tests_properties(desktop_entry_validates PROPERTIES
  FAIL_REGULAR_EXPRESSION "error|warning|hint")
set_tests_properties(metainfo_validates PROPERTIES
  FAIL_REGULAR_EXPRESSION "^[EWI]:|error|warning")

seriove_add_test(cli_install_test
  SOURCES cli_install_test.cpp
  PROPERTIES LABELS "install" RUN_SERIAL TRUE)
target_compile_definitions(cli_install_test PRIVATE
  SERIOVE_CMAKE="${CMAKE_COMMAND}"
  SERIOVE_BUILD_DIR="${PROJECT_BINARY_DIR}"
  SERIOVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  SERIOVE_TEST_VERSION="${PROJECT_VERSION}"
  SERIOVE_WITH_GUI=$<BOOL:${SERIOVE_BUILD_GUI}>)
add_dependencies(cli_install_test seriove-calc)
