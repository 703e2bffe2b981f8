// SPDX-License-Identifier: GPL-3.0-or-later
#include "wholelines.h"

#include <stdio_ext.h>

namespace seriove {

// __fpending and __fbufsize read two fields of the stream: cheap enough for
// every line of a million.
void BeginLine(std::FILE* stream, std::size_t length) {
  const std::size_t size = ::__fbufsize(stream);
  const std::size_t pending = ::__fpending(stream);
  if (pending != 0 && (pending >= size || length > size - pending)) std::fflush(stream);
}

void EndLine(std::FILE* stream, std::size_t length) {
  if (length > ::__fbufsize(stream)) std::fflush(stream);
}

void WriteLines(std::FILE* stream, std::string_view text) {
  BeginLine(stream, text.size());
  std::fwrite(text.data(), 1, text.size(), stream);
  EndLine(stream, text.size());
}

}  // namespace seriove
