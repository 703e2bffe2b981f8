# SPDX-License-Identifier: GPL-3.0-or-later
# The rows a window shows, from the tool's own answerer: checked against the
# tool run in-process on the same arguments.
seriove_add_test(answers_test
  SOURCES answers_rowsource_test.cpp
  LIBS seriove_cli)
