#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace seriove::cli {

// Collects output for one file descriptor and hands it over in large writes.
// In line mode every finished line is written at once, so a terminal sees
// each answer as soon as it exists. After a failed write the buffer drops
// everything and remembers the errno.
class OutputBuffer {
 public:
  OutputBuffer(int fd, bool lineMode) : fd_(fd), lineMode_(lineMode) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { Flush(); }

  void Append(std::string_view text) {
    if (text.size() <= buffer_.size() - used_) {
      text.copy(buffer_.data() + used_, text.size());
      used_ += text.size();
    } else {
      AppendSlow(text);
    }
  }
  void Append(char c) {
    if (used_ == buffer_.size()) Flush();
    buffer_[used_++] = c;
  }
  void EndLine() {
    Append('\n');
    if (lineMode_) Flush();
  }

  // Writes out what is held; false once any write has failed.
  bool Flush();
  [[nodiscard]] bool Failed() const { return error_ != 0; }
  [[nodiscard]] int Error() const { return error_; }

 private:
  void AppendSlow(std::string_view text);
  void WriteAll(const char* data, std::size_t size);

  int fd_;
  bool lineMode_;
  int error_ = 0;
  std::size_t used_ = 0;
  std::array<char, 1 << 16> buffer_;
};

}  // namespace seriove::cli
