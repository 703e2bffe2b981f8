# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the locales the separator tests read into LOCALES: de_DE writes
# ',' and ps_AF writes U+066B, two bytes in UTF-8. Run once per test run as
# the setup of the fixture comma_locale, with
# cmake -DLOCALEDEF=... -DLOCALES=... -P.
file(REMOVE_RECURSE ${LOCALES})
file(MAKE_DIRECTORY ${LOCALES})
foreach(source de_DE ps_AF)
  execute_process(
    COMMAND ${LOCALEDEF} ${BYTE_ORDER} -i ${source} -f UTF-8 ${LOCALES}/${source}.UTF-8
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT EXISTS ${LOCALES}/${source}.UTF-8/LC_NUMERIC)
    message(FATAL_ERROR "localedef could not build ${source}.UTF-8 (Debian package locales): ${status}\n${output}")
  endif()
endforeach()
message(STATUS "de_DE.UTF-8 and ps_AF.UTF-8 are in ${LOCALES}")
