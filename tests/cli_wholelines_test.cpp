// SPDX-License-Identifier: GPL-3.0-or-later
// Answers and messages written into one file, as 2>&1 sends them: however
// the two buffers fill, no line of one stream is cut by the other's.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "builtmodel.h"
#include "toolstreams.h"
#include "wholelines.h"

namespace seriove {
namespace {

// Two streams, each with a buffer of the given size, whose writes all land
// in one text in the order they are made.
class OneFile {
 public:
  explicit OneFile(std::size_t bufferSize) : outBuffer_(bufferSize), errorBuffer_(bufferSize) {
    out_ = Open(outBuffer_);
    errors_ = Open(errorBuffer_);
  }
  ~OneFile() { Close(); }
  OneFile(const OneFile&) = delete;
  OneFile& operator=(const OneFile&) = delete;

  [[nodiscard]] std::FILE* Out() const { return out_; }
  [[nodiscard]] std::FILE* Errors() const { return errors_; }
  std::string Text() {
    Close();
    return text_;
  }

 private:
  std::FILE* Open(std::vector<char>& buffer) {
    const cookie_io_functions_t functions{nullptr, &OneFile::Append, nullptr, nullptr};
    std::FILE* stream = ::fopencookie(this, "w", functions);
    std::setvbuf(stream, buffer.data(), _IOFBF, buffer.size());
    return stream;
  }
  static ssize_t Append(void* self, const char* data, std::size_t size) {
    static_cast<OneFile*>(self)->text_.append(data, size);
    return static_cast<ssize_t>(size);
  }
  void Close() {
    for (std::FILE** stream : {&out_, &errors_}) {
      if (*stream != nullptr) std::fclose(*stream);
      *stream = nullptr;
    }
  }

  std::vector<char> outBuffer_, errorBuffer_;
  std::FILE* out_ = nullptr;
  std::FILE* errors_ = nullptr;
  std::string text_;
};

// Each stream's text alone, to compare with.
struct Apart {
  std::string out;
  std::string errors;
};

template <class AnswerInto>
Apart AnswerApart(AnswerInto answerInto) {
  char* outData = nullptr;
  char* errorData = nullptr;
  std::size_t outSize = 0, errorSize = 0;
  std::FILE* out = ::open_memstream(&outData, &outSize);
  std::FILE* errors = ::open_memstream(&errorData, &errorSize);
  answerInto(out, errors);
  std::fclose(out);
  std::fclose(errors);
  Apart apart{{outData, outSize}, {errorData, errorSize}};
  std::free(outData);
  std::free(errorData);
  return apart;
}

// Good values, bad ones and both kinds longer than the smaller buffers (an
// echo in a row, a message quoting the value), in a random order.
std::vector<std::string> MixedValues() {
  std::mt19937 random(20);
  std::uniform_int_distribution<int> kind(0, 9), mantissa(1, 99999);
  std::vector<std::string> values;
  for (int k = 0; k < 600; ++k) {
    switch (kind(random)) {
      case 0: values.push_back("x" + std::to_string(k)); break;
      case 1: values.push_back(""); break;
      case 2: values.push_back(std::string(300 + k, 'y')); break;
      case 3: values.push_back(std::string(300 + k, ' ') + std::to_string(mantissa(random))); break;
      default: values.push_back(std::to_string(mantissa(random))); break;
    }
  }
  return values;
}

TEST(WholeLines, KeepsEveryLineOfBothStreamsWholeInOneFile) {
  const std::vector<std::string> values = MixedValues();
  const struct {
    OutputForm form;
    int top;
  } settings[] = {{OutputForm::Captions, 1}, {OutputForm::Tsv, 1}, {OutputForm::Captions, 3}, {OutputForm::Tsv, 2}};
  for (const auto& s : settings) {
    const auto answerAll = [&](std::FILE* out, std::FILE* errors) {
      ToolAnswerer answerer({'.', 0, s.form, s.top}, nullptr, out, errors);
      answerer.WriteHeader();
      std::uint64_t line = 0;
      for (const std::string& value : values) (void)answerer.Answer(value, {ValuePlace::Kind::Line, ++line});
    };
    const Apart expected = AnswerApart(answerAll);
    ASSERT_FALSE(expected.errors.empty());
    // Smaller than a long line, smaller than a message, and a common size.
    for (const std::size_t bufferSize : {std::size_t{64}, std::size_t{200}, std::size_t{4096}}) {
      OneFile file(bufferSize);
      answerAll(file.Out(), file.Errors());
      // Each line is either a whole message or a whole line of the answers.
      Apart got;
      std::istringstream lines(file.Text());
      for (std::string line; std::getline(lines, line);)
        (line.starts_with("seriove-calc: ") ? got.errors : got.out) += line + "\n";
      const std::string where = std::string(s.form == OutputForm::Tsv ? "rows" : "captions") + ", top " +
                                std::to_string(s.top) + ", buffer " + std::to_string(bufferSize);
      EXPECT_TRUE(got.out == expected.out) << where;
      EXPECT_TRUE(got.errors == expected.errors) << where;
    }
  }
}

// Each write a stream makes, as the file gets it.
class Writes {
 public:
  explicit Writes(std::size_t bufferSize) : buffer_(bufferSize) {
    const cookie_io_functions_t functions{nullptr, &Writes::Record, nullptr, nullptr};
    stream_ = ::fopencookie(this, "w", functions);
    std::setvbuf(stream_, buffer_.data(), _IOFBF, buffer_.size());
  }
  ~Writes() { Close(); }
  Writes(const Writes&) = delete;
  Writes& operator=(const Writes&) = delete;
  [[nodiscard]] std::FILE* Stream() const { return stream_; }
  // Where a write ended inside a line no longer than the buffer, which
  // another stream's write could cut: the line, or nothing.
  std::string CutLine() {
    Close();
    std::string text;
    for (const std::string& write : writes_) {
      text += write;
      if (text.ends_with('\n')) continue;
      const std::size_t start = text.rfind('\n') + 1;  // npos + 1 is 0
      const std::size_t end = text.size();
      // The rest of the line comes in later writes.
      std::string line = text.substr(start);
      for (std::size_t k = &write - writes_.data() + 1; k < writes_.size() && !line.ends_with('\n'); ++k)
        line += writes_[k].substr(0, writes_[k].find('\n') + 1);
      if (line.size() <= buffer_.size()) return line + " (cut after " + std::to_string(end - start) + ")";
    }
    return {};
  }

 private:
  static ssize_t Record(void* self, const char* data, std::size_t size) {
    static_cast<Writes*>(self)->writes_.emplace_back(data, size);
    return static_cast<ssize_t>(size);
  }
  void Close() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
  }
  std::vector<char> buffer_;
  std::FILE* stream_ = nullptr;
  std::vector<std::string> writes_;
};

// A divider's row echoes the value and the supply's text beside its
// numbers, and a failure's row its message too: with any number of bytes
// already in the buffer, every line that fits in it is written whole,
// rows, captions and failures alike.
TEST(WholeLines, KeepsEveryDividerLineWholeWhateverIsLeftOfTheBuffer) {
  constexpr std::size_t BufferSize = 256;
  auto request = std::make_shared<DividerRequest>();
  request->voltage = {false, "12", 0};
  request->voltageText = "12." + std::string(100, '0');
  // A line longer than the buffer empties it: the first values see every
  // room the filler leaves.
  const std::vector<std::string> values = {"x", "3.3", "13", "5", std::string(40, '1')};
  for (const OutputForm form : {OutputForm::Tsv, OutputForm::Captions}) {
    for (std::size_t filled = 0; filled < BufferSize; ++filled) {
      Writes out(BufferSize), errors(BufferSize);
      if (filled > 0) WriteLines(out.Stream(), std::string(filled - 1, '-') + "\n");
      if (filled > 0) WriteLines(errors.Stream(), std::string(filled - 1, '-') + "\n");
      ToolAnswerer answerer({'.', 0, form, 3, JoinChoice::Series, request}, nullptr, out.Stream(), errors.Stream());
      std::uint64_t line = 0;
      for (const std::string& value : values) (void)answerer.Answer(value, {ValuePlace::Kind::Line, ++line});
      EXPECT_EQ(out.CutLine(), "") << "form " << static_cast<int>(form) << ", " << filled << " bytes before";
      EXPECT_EQ(errors.CutLine(), "") << "form " << static_cast<int>(form) << ", " << filled << " bytes before";
    }
  }
}

}  // namespace
}  // namespace seriove
