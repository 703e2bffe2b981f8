# SPDX-License-Identifier: GPL-3.0-or-later
# The workbench window and its resistance and divider pages. The value box and the
# spoken notice are the classic window's own controls (ui/).
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

add_library(seriove_workbench STATIC
  workbenchwindow.cpp workbenchwindow.h
  resistancepage.cpp resistancepage.h
  dividerpage.cpp dividerpage.h
  stockselection.cpp stockselection.h
  answertablemodel.cpp answertablemodel.h
  answertable.cpp answertable.h
  circuitpicture.cpp circuitpicture.h
  notelabel.cpp notelabel.h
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
target_link_libraries(seriove_workbench_module PRIVATE seriove_workbench seriove_options)
target_link_options(seriove_workbench_module PRIVATE -Wl,-z,relro -Wl,-z,now -Wl,--no-undefined)
set_target_properties(seriove_workbench_module PROPERTIES
  OUTPUT_NAME seriove-workbench
  PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${module_dir})
# A module is position-independent code, and so is everything linked into it.
set_target_properties(seriove_workbench seriove_window seriove_answers seriove_stock seriove_model
  seriove_numbertext PROPERTIES POSITION_INDEPENDENT_CODE ON)
install(TARGETS seriove_workbench_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/seriove/modules)
