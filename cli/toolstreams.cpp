// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolstreams.h"

#include "shown.h"
#include "wholelines.h"

namespace seriove {

void StreamOutput::BeginLine(std::size_t bound) { seriove::BeginLine(stream_, bound); }

void StreamOutput::EndLine(std::size_t bound) { seriove::EndLine(stream_, bound); }

void StreamOutput::Write(std::string_view bytes) {
  // A line's end or a full stop: putting one byte is the cheaper call.
  if (bytes.size() == 1) std::fputc(bytes.front(), stream_);
  else std::fwrite(bytes.data(), 1, bytes.size(), stream_);
}

void StreamOutput::WriteLine(std::string_view line) {
  seriove::BeginLine(stream_, line.size());
  std::fwrite(line.data(), 1, line.size(), stream_);
  seriove::EndLine(stream_, line.size());
}

void StreamOutput::WriteShown(std::string_view text, bool tabsAsSpaces) {
  seriove::WriteShown(stream_, text, tabsAsSpaces, formats_);
}

}  // namespace seriove
