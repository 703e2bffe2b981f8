# SPDX-License-Identifier: GPL-3.0-or-later
# The main window: its Designer form, TForm1 and the three control classes
# whose keyboard and focus rules differ from Qt's defaults.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

add_library(seriove_window STATIC
  tform1.cpp tform1.h
  tedit.cpp tedit.h
  tbutton.cpp tbutton.h
  tradiogroup.cpp tradiogroup.h
  tnotice.cpp tnotice.h
  accessibility.cpp accessibility.h
  main.ui)
set_target_properties(seriove_window PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(seriove_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(seriove_window
  PUBLIC Qt6::Widgets seriove_numbertext seriove_pairs
  PRIVATE seriove_options)
