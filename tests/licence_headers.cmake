# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and build file names its licence near its top, so a
# file copied out of the tree still says under which terms. Files that cannot
# carry a comment are listed in .reuse/dep5 instead.
# Run with cmake -DSOURCE_DIR=... -P.
set(patterns
  *.cpp *.h *.cmake CMakeLists.txt *.sh *.py *.ui *.qrc *.xml *.svg *.xpm *.desktop
  *.1 *.md *.dict .ci/run .gitignore packaging/lintian-overrides)
set(files)
foreach(pattern ${patterns})
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${pattern})
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "^(build|\\.git|\\.cache)/")
list(REMOVE_DUPLICATES files)

set(missing)
foreach(file ${files})
  file(STRINGS ${SOURCE_DIR}/${file} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: (GPL-3\\.0-or-later|CC0-1\\.0)")
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "no SPDX-License-Identifier line at the top of:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files name their licence")
