# SPDX-License-Identifier: GPL-3.0-or-later
# The dynamic list a program that loads the workbench module exports: the
# program's own symbols the module refers to, and nothing else, so the
# program's symbol table stays as small as the module allows.
# cmake -DNM=... -DMODULE=... -DOUT=... -P moduleimports.cmake
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "_Z(N|NK|TVN|TIN|TSN)7seriove[A-Za-z0-9_]*" symbols "${undefined}")
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
set(text "{\n")
foreach(symbol IN LISTS symbols)
  string(APPEND text "  ${symbol};\n")
endforeach()
string(APPEND text "};\n")
# Written only when it changes, so the programs are not linked again for nothing.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
