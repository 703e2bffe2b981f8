# SPDX-License-Identifier: GPL-3.0-or-later
# The workbench window and its resistance and divider pages. The value box and the
# spoken notice are the classic window's own controls (ui/).
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

add_library(seriove_workbench STATIC
  workbenchwindow.cpp workbenchwindow.h
  answerpage.cpp answerpage.h
  resistancepage.cpp resistancepage.h
  dividerpage.cpp dividerpage.h
  stockselection.cpp stockselection.h
  answertablemodel.cpp answertablemodel.h
  answertable.cpp answertable.h
  circuitpicture.cpp circuitpicture.h
  notelabel.cpp notelabel.h
  readeraids.cpp readeraids.h
  workbenchsettings.cpp workbenchsettings.h)
set_target_properties(seriove_workbench PROPERTIES AUTOMOC ON)
target_include_directories(seriove_workbench PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(seriove_workbench
  PUBLIC Qt6::Widgets seriove_answers seriove_window
  PRIVATE seriove_options)

# The program loads the workbench as a module when it is first opened, so
# that its code is not even mapped while only the classic window runs. It
# lies where the program finds it from its own folder, in the build tree as
# in an install: SERIOVE_WORKBENCH_MODULE_DIR from the program's folder. It
# is no library for the dynamic linker to know, and a folder below
# lib/seriove keeps the Debian package from calling ldconfig for it.
file(RELATIVE_PATH SERIOVE_WORKBENCH_MODULE_DIR /prefix/${CMAKE_INSTALL_BINDIR}
  /prefix/${CMAKE_INSTALL_LIBDIR}/seriove/modules)
set(SERIOVE_WORKBENCH_MODULE_DIR ${SERIOVE_WORKBENCH_MODULE_DIR} PARENT_SCOPE)
get_filename_component(module_dir ${PROJECT_BINARY_DIR}/app/${SERIOVE_WORKBENCH_MODULE_DIR} ABSOLUTE)
add_library(seriove_workbench_module MODULE workbenchmodule.cpp)
# Only what is the workbench's own goes into the module: its pages,
# answers/, stock/ and the divider search, their symbols hidden. What the
# classic window has too (ui/, numbertext/, the pairs of model/) the module
# takes from the program, which
# exports it (module-imports.list, below): one process then holds one TEdit and one
# accessibility factory, whichever window made them. The module exports
# its entry point alone.
target_include_directories(seriove_workbench_module PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  $<TARGET_PROPERTY:seriove_divider,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(seriove_workbench_module PRIVATE
  $<TARGET_FILE:seriove_workbench> $<TARGET_FILE:seriove_answers> $<TARGET_FILE:seriove_stock>
  $<TARGET_FILE:seriove_divider> PkgConfig::GMPXX Qt6::Widgets seriove_options)
add_dependencies(seriove_workbench_module seriove_workbench seriove_answers seriove_stock seriove_divider)
target_link_options(seriove_workbench_module PRIVATE -Wl,-z,relro -Wl,-z,now -Wl,--exclude-libs,ALL)
set_target_properties(seriove_workbench_module PROPERTIES
  OUTPUT_NAME seriove-workbench
  PREFIX ""
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${module_dir})
# What the module takes from the program that loads it, as a dynamic list
# for that program (seriove_hosts_workbench).
set(SERIOVE_MODULE_IMPORTS ${CMAKE_CURRENT_BINARY_DIR}/module-imports.list PARENT_SCOPE)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/module-imports.list
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DMODULE=$<TARGET_FILE:seriove_workbench_module>
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/module-imports.list -P ${PROJECT_SOURCE_DIR}/app/moduleimports.cmake
  DEPENDS seriove_workbench_module ${PROJECT_SOURCE_DIR}/app/moduleimports.cmake
  COMMENT "What the workbench module takes from the program")
add_custom_target(seriove_module_imports DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/module-imports.list)
# A module is position-independent code, and so is everything linked into it.
set_target_properties(seriove_workbench seriove_window seriove_answers seriove_stock seriove_pairs
  seriove_divider seriove_numbertext PROPERTIES POSITION_INDEPENDENT_CODE ON)
install(TARGETS seriove_workbench_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/seriove/modules)
