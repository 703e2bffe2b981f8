# SPDX-License-Identifier: GPL-3.0-or-later
# Runs on the staged package before cpack packs it: strips the programs as
# Debian's own packaging does, which also drops the compiler's .comment and
# .note sections that a plain strip keeps.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program ${programs})
  execute_process(
    COMMAND "${CPACK_STRIP_COMMAND}" --remove-section=.comment --remove-section=.note
            --strip-unneeded "${program}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()
