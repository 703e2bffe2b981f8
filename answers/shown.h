// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace seriove {

// How the terminal takes bytes from 0x80 up: as UTF-8, where the C1
// controls are the characters U+0080 to U+009F, or a byte to a character,
// where they are the bytes 0x80 to 0x9F (an 8-bit xterm obeys both).
enum class ShownCharset : std::uint8_t { Utf8, SingleByte };

// The character set of LC_CTYPE in the environment (LC_ALL, LC_CTYPE,
// LANG), not the process's current locale: UTF-8 or not. A locale that
// cannot be opened counts as single-byte, which holds back more.
[[nodiscard]] ShownCharset ReadShownCharset();

// ReadShownCharset(), read on the first call and kept for the run.
[[nodiscard]] ShownCharset TerminalCharset();

// Writes text that came from the user (a value, a file's name, a line of a
// stock file) so that it cannot steer the terminal: every control character
// but tab is written as '?': the bytes below 0x20 and 0x7F, and the C1
// controls of the charset. In UTF-8 every byte that is not part of a
// well-formed character is a '?' too (a lone 0x9B is a C1 control to an
// 8-bit terminal); other characters pass unchanged. Tabs become spaces when
// tabsAsSpaces, for a tab-separated row.
void WriteShown(std::FILE* stream, std::string_view text, bool tabsAsSpaces, ShownCharset charset);

// The same in the terminal's charset.
void WriteShown(std::FILE* stream, std::string_view text, bool tabsAsSpaces);

// What WriteShown writes, as a string.
[[nodiscard]] std::string ShownText(std::string_view text, bool tabsAsSpaces, ShownCharset charset);

}  // namespace seriove
