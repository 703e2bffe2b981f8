# SPDX-License-Identifier: GPL-3.0-or-later
# Software centres show the metainfo, launchers search the desktop entry and
# packagers read NEWS: a keyword or a release that only one of them knows
# is a fault. Run with cmake -DSOURCE_DIR=... -DPROJECT_VERSION=... -P.
file(READ ${SOURCE_DIR}/resources/cz.seriove.Seriove.desktop desktop)
file(READ ${SOURCE_DIR}/resources/cz.seriove.Seriove.metainfo.xml metainfo)
file(READ ${SOURCE_DIR}/NEWS news)
file(READ ${SOURCE_DIR}/packaging/changelog changelog)

string(REGEX MATCH "\nKeywords=([^\n]*)" _ "${desktop}")
string(REGEX REPLACE ";$" "" desktop_keywords "${CMAKE_MATCH_1}")
list(SORT desktop_keywords)

string(REGEX MATCHALL "<keyword>[^<]*</keyword>" metainfo_keywords "${metainfo}")
list(TRANSFORM metainfo_keywords REPLACE "</?keyword>" "")
list(SORT metainfo_keywords)

set(faults)
if(NOT desktop_keywords STREQUAL metainfo_keywords)
  list(JOIN desktop_keywords ", " shown_desktop)
  list(JOIN metainfo_keywords ", " shown_metainfo)
  list(APPEND faults "keywords differ: desktop entry '${shown_desktop}', metainfo '${shown_metainfo}'")
endif()

# Every release the metainfo lists has a NEWS section with the same version
# and date, newest first in both, and the newest is this build's version.
string(REGEX MATCHALL "<release version=\"[^\"]*\" date=\"[^\"]*\"" releases "${metainfo}")
list(TRANSFORM releases REPLACE "<release version=\"([^\"]*)\" date=\"([^\"]*)\"" "\\1 (\\2)")
string(REGEX MATCHALL "(^|\n)seriove [^\n]*" news_releases "${news}")
list(TRANSFORM news_releases REPLACE "^\n?seriove " "")
if(NOT releases STREQUAL news_releases)
  list(JOIN releases ", " shown_metainfo)
  list(JOIN news_releases ", " shown_news)
  list(APPEND faults "releases differ: metainfo '${shown_metainfo}', NEWS '${shown_news}'")
endif()
list(GET releases 0 newest)
if(NOT newest MATCHES "^${PROJECT_VERSION} ")
  list(APPEND faults "the newest release '${newest}' is not the build's version ${PROJECT_VERSION}")
endif()
if(NOT changelog MATCHES "^seriove \\(${PROJECT_VERSION}-[0-9]+\\)")
  list(APPEND faults "the Debian changelog does not begin with version ${PROJECT_VERSION}")
endif()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "desktop entry, metainfo, NEWS and changelog agree")
