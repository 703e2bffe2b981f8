# SPDX-License-Identifier: GPL-3.0-or-later
# Typed answers and the row writer as a window uses them: checked against the
# tool run in-process on the same arguments.
seriove_add_test(answers_test
  SOURCES answers_answerer_test.cpp answers_readable_test.cpp
  LIBS seriove_cli)
