// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace seriove {

// Standard output and standard error often end in one file or pipe (2>&1,
// | less), each stream writing its own buffer when it pleases: a write that
// ended inside a line would let the other stream's next write land in the
// middle of it. So every line is written whole between two writes of its
// stream: a line that does not fit in what is left of the buffer first has
// the buffer written out, and a line longer than the whole buffer (whose
// writes cannot all end at its end) is written out at once after its last
// piece, before anything else can be written.
//
// A line is often written in pieces (an echo, then the rest), so the caller
// gives an upper bound of its length before the first piece.

// Before a line (or several) of at most `length` bytes.
void BeginLine(std::FILE* stream, std::size_t length);

// After it, with the same bound.
void EndLine(std::FILE* stream, std::size_t length);

// `text`, one or more lines each ending in '\n', written whole.
void WriteLines(std::FILE* stream, std::string_view text);

}  // namespace seriove
