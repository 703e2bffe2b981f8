#pragma once

#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    const char* const end = chunk.data() + chunk.size();
    const char* lineStart = chunk.data();
    const auto lineEnd = [&](const char* newline) {
      const std::string_view text(lineStart, static_cast<std::size_t>(newline - lineStart));
      if (pending_.empty()) {
        onLine(WithoutCarriageReturn(text));
      } else {
        pending_.append(text);
        onLine(WithoutCarriageReturn(pending_));
        Release();
      }
      lineStart = newline + 1;
    };
    const char* at = chunk.data();
#if defined(__SSE2__)
    // Sixteen bytes at a time: the lines are short, and a call to memchr
    // for each of them costs more than the search itself.
    const __m128i newlines = _mm_set1_epi8('\n');
    for (; end - at >= 16; at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      for (auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newlines))); found != 0;
           found &= found - 1)
        lineEnd(at + std::countr_zero(found));
    }
#endif
    for (; at != end; ++at)
      if (*at == '\n') lineEnd(at);
    if (lineStart != end) pending_.append(lineStart, static_cast<std::size_t>(end - lineStart));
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
