# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped documents: manual pages that man and lintian read without a
# complaint, and the desktop entry and the AppStream metainfo telling the
# same story as NEWS.
find_program(MANDOC mandoc REQUIRED)
foreach(page cli/seriove-calc.1 app/seriove.1)
  get_filename_component(name ${page} NAME)
  # -W warning makes mandoc exit non-zero on any warning or worse.
  add_test(NAME manual_page_lint_${name}
    COMMAND ${MANDOC} -T lint -W warning ${PROJECT_SOURCE_DIR}/${page})
endforeach()

add_test(NAME desktop_metadata_agrees
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DPROJECT_VERSION=${PROJECT_VERSION}
    -P ${CMAKE_CURRENT_LIST_DIR}/desktop_metadata_agrees.cmake)

add_test(NAME every_file_names_its_licence
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -P ${CMAKE_CURRENT_LIST_DIR}/licence_headers.cmake)
