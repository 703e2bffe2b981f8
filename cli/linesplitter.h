#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace seriove::cli {

// Cuts a stream of chunks into lines. A line that lies whole inside one chunk
// is handed on in place; only a line cut by a chunk's end is copied, so the
// memory held is one line at most, whatever the size of the input.
class LineSplitter {
 public:
  // Calls onLine(text) for every line the chunk completes, without its "\n"
  // and without one "\r" before it.
  template <class OnLine>
  void Feed(std::string_view chunk, OnLine&& onLine) {
    while (!chunk.empty()) {
      const void* found = std::memchr(chunk.data(), '\n', chunk.size());
      if (found == nullptr) {
        pending_.append(chunk);
        return;
      }
      const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
      if (pending_.empty()) {
        onLine(WithoutCarriageReturn(chunk.substr(0, length)));
      } else {
        pending_.append(chunk.substr(0, length));
        onLine(WithoutCarriageReturn(pending_));
        Release();
      }
      chunk.remove_prefix(length + 1);
    }
  }

  // A last line that has no "\n" still counts.
  template <class OnLine>
  void Finish(OnLine&& onLine) {
    if (pending_.empty()) return;
    onLine(WithoutCarriageReturn(pending_));
    Release();
  }

 private:
  static std::string_view WithoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  // After an unusually long line the room is given back, so one such line
  // does not keep its memory for the rest of the run.
  void Release() {
    if (pending_.capacity() > KeptCapacity) std::string().swap(pending_);
    else pending_.clear();
  }

  static constexpr std::size_t KeptCapacity = 1 << 16;
  std::string pending_;
};

}  // namespace seriove::cli
