#pragma once

#include <array>
#include <cstddef>
#include <cstring>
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
    if (text.size() <= Capacity - used_) {
      text.copy(buffer_.data() + used_, text.size());
      used_ += text.size();
    } else {
      AppendSlow(text);
    }
  }
  // For short texts kept in storage of at least PaddedSize readable bytes:
  // one fixed-size copy instead of a call sized at run time.
  static constexpr std::size_t PaddedSize = 32;
  void AppendPadded(const char* padded, std::size_t length) {
    if (length > PaddedSize) return Append(std::string_view(padded, length));
    if (Capacity - used_ < PaddedSize) Flush();
    std::memcpy(buffer_.data() + used_, padded, PaddedSize);
    used_ += length;
  }
  // Room for `size` bytes (at most Capacity) written straight into the
  // buffer; Commit takes the end of what was written there.
  [[nodiscard]] char* Room(std::size_t size) {
    if (Capacity - used_ < size) Flush();
    return buffer_.data() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  void Append(char c) {
    if (used_ == Capacity) Flush();
    buffer_[used_++] = c;
  }
  void EndLine() {
    Append('\n');
    LineDone();
  }
  // After a line's "\n" was written through Room.
  void LineDone() {
    if (lineMode_) Flush();
  }

  // Writes out what is held; false once any write has failed.
  bool Flush();
  [[nodiscard]] bool Failed() const { return error_ != 0; }
  [[nodiscard]] int Error() const { return error_; }

 private:
  void AppendSlow(std::string_view text);
  void WriteAll(const char* data, std::size_t size);

  static constexpr std::size_t Capacity = 1 << 16;

  int fd_;
  bool lineMode_;
  int error_ = 0;
  std::size_t used_ = 0;
  std::array<char, Capacity> buffer_;
};

}  // namespace seriove::cli
