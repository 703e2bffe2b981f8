#include "outputbuffer.h"

#include <unistd.h>

#include <cerrno>

namespace seriove::cli {

bool OutputBuffer::Flush() {
  if (used_ > 0) WriteAll(buffer_.data(), used_);
  used_ = 0;
  return error_ == 0;
}

void OutputBuffer::AppendSlow(std::string_view text) {
  Flush();
  // Something as large as the buffer itself (a very long line's echo) goes
  // straight out instead of being copied piece by piece.
  if (text.size() >= Capacity) {
    WriteAll(text.data(), text.size());
  } else {
    text.copy(buffer_.data(), text.size());
    used_ = text.size();
  }
}

void OutputBuffer::WriteAll(const char* data, std::size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace seriove::cli
