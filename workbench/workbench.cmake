# SPDX-License-Identifier: GPL-3.0-or-later
# The workbench window and its resistance page. The value box and the
# spoken notice are the classic window's own controls (ui/).
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

add_library(seriove_workbench STATIC
  workbenchwindow.cpp workbenchwindow.h
  resistancepage.cpp resistancepage.h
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
