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

// Whether Unicode's format characters (U+200B, U+202E, U+FEFF, ...) are
// held back too, in UTF-8: a terminal draws them as nothing or lets them
// reorder the rest of the line (U+202E reverses it), so that an echo would
// not show what was typed. A window shows them as its text shows them.
enum class ShownFormats : std::uint8_t { Pass, HoldBack };

// Writes text that came from the user (a value, a file's name, a line of a
// stock file) so that it cannot steer the terminal: every control character
// but tab is written as '?': the bytes below 0x20 and 0x7F, and the C1
// controls of the charset. In UTF-8 every byte that is not part of a
// well-formed character is a '?' too (a lone 0x9B is a C1 control to an
// 8-bit terminal), and so is each format character when they are held
// back; other characters pass unchanged. Tabs become spaces when
// tabsAsSpaces, for a tab-separated row.
void WriteShown(std::FILE* stream, std::string_view text, bool tabsAsSpaces, ShownCharset charset,
                ShownFormats formats = ShownFormats::Pass);

// The same in the terminal's charset.
void WriteShown(std::FILE* stream, std::string_view text, bool tabsAsSpaces,
                ShownFormats formats = ShownFormats::Pass);

// Whether every byte is printable ASCII, which every charset and format
// shows as it is: such text needs no look at its characters.
[[nodiscard]] bool ShownUnchanged(std::string_view text);

// What WriteShown writes, as a string.
[[nodiscard]] std::string ShownText(std::string_view text, bool tabsAsSpaces, ShownCharset charset,
                                    ShownFormats formats = ShownFormats::Pass);

}  // namespace seriove
