#include "valueanswerer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <array>
#include <charconv>
#include <cmath>
#include <new>
#include <string>

#include "errors.h"
#include "target.h"

namespace seriove::cli {

void ValueAnswerer::WriteHeader() {
  if (form_ != OutputForm::Tsv) return;
  out_.Append("value\tunit\tr1\tr2\terror");
  out_.EndLine();
}

bool ValueAnswerer::Answer(std::string_view text, std::uint64_t lineNumber) {
  PairResult result;
  try {
    result = model_.FindPair(TargetFromText(text, unitIndex_, separator_));
  } catch (const Exception& e) {
    WriteFailure(e.Message(), lineNumber);
    return false;
  } catch (const std::bad_alloc&) {
    WriteFailure(EOutOfMemory().Message(), lineNumber);
    return false;
  } catch (const std::exception& e) {
    // Not one of the program's own kinds: still only this value's failure.
    WriteFailure(e.what(), lineNumber);
    return false;
  }
  // The writing below allocates only when a number's text is first made;
  // running out of memory there ends the run.
  if (form_ == OutputForm::Tsv) WriteRow(text, result);
  else WriteCaptions(result);
  return true;
}

bool ValueAnswerer::AnswerBatch(std::span<const std::string_view> texts, std::uint64_t firstLineNumber) {
  bool allAnswered = true;
  std::array<float, BatchSize> targets;
  std::array<bool, BatchSize> read;
  std::array<PairResult, BatchSize> results;
  for (std::size_t done = 0; done < texts.size(); done += BatchSize) {
    const std::span<const std::string_view> round = texts.subspan(done, std::min(BatchSize, texts.size() - done));
    for (std::size_t k = 0; k < round.size(); ++k) {
      // A text that fails is answered again below, in its place among the
      // others, so its message keeps its order on a terminal.
      try {
        targets[k] = TargetFromText(round[k], unitIndex_, separator_);
        read[k] = true;
      } catch (...) {
        targets[k] = 0.0f;
        read[k] = false;
      }
    }
    for (std::size_t k = 0; k < round.size(); ++k) results[k] = model_.FindPair(targets[k]);
    for (std::size_t k = 0; k < round.size(); ++k) {
      if (!read[k]) {
        const std::uint64_t lineNumber = firstLineNumber == 0 ? 0 : firstLineNumber + done + k;
        if (!Answer(round[k], lineNumber)) allAnswered = false;
      } else if (form_ == OutputForm::Tsv) {
        WriteRow(round[k], results[k]);
      } else {
        WriteCaptions(results[k]);
      }
    }
  }
  return allAnswered;
}

namespace {

// "00", "01", ... "99".
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[2 * k] = static_cast<char>('0' + k / 10);
    pairs[2 * k + 1] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

std::uint64_t DigitPair(std::uint32_t k) {
  std::uint16_t pair;
  std::memcpy(&pair, DigitPairs.data() + 2 * k, 2);
  return pair;
}

// At most '-', 8 digits and the stores' slack.
constexpr std::size_t WholeRoom = 16;

// A whole number below 10^8 in magnitude is written the same by
// FormatNumberText and ExactDecimal: its plain digits, a negative zero as
// "0", no separator and no exponent. R1, R2 and the error nearly always are
// one. The digits are made as one eight-byte word without a branch on their
// count (which varies from value to value and would be mispredicted), then
// the leading zeros are shifted out. Needs WholeRoom bytes at `at`; returns
// the end of the text, or nullptr for any other value.
[[gnu::always_inline]] inline char* WriteWhole(char* at, float value) {
  if (!(std::fabs(value) < 1e8f)) return nullptr;
  const auto whole = static_cast<std::int32_t>(value);
  if (static_cast<float>(whole) != value) return nullptr;
  auto n = static_cast<std::uint32_t>(whole);
  if (whole < 0) {
    *at++ = '-';
    n = 0u - n;
  }
  const std::uint32_t high = n / 10000;
  const std::uint32_t low = n % 10000;
  // The first digit in the lowest byte, as it goes to memory.
  std::uint64_t word = DigitPair(high / 100) | DigitPair(high % 100) << 16 |
                       DigitPair(low / 100) << 32 | DigitPair(low % 100) << 48;
  constexpr std::uint64_t Zeros = 0x3030303030303030;
  const int leading = std::min(std::countr_zero(word - Zeros) / 8, 7);  // "0" keeps one
  word >>= 8 * leading;
  std::memcpy(at, &word, sizeof word);
  return at + sizeof word - leading;
}

template <std::size_t N>
char* Copy(char* at, const char (&literal)[N]) {
  std::memcpy(at, literal, N - 1);
  return at + N - 1;
}

}  // namespace

// Whole numbers straight into the buffer, anything else through the memory.
inline char* ValueAnswerer::WriteNumber(char* at, float value, std::size_t roomAfter) {
  if (char* const end = WriteWhole(at, value)) return end;
  return WriteOtherNumber(at, value, roomAfter);
}

char* ValueAnswerer::WriteOtherNumber(char* at, float value, std::size_t roomAfter) {
  out_.Commit(at);
  const std::string_view text = texts_.Text(value);
  out_.AppendPadded(text.data(), text.size());
  return out_.Room(roomAfter);
}

// R1 and R2 are stock values: a run meets at most a few hundred, so their
// texts are kept in a small table that stays in the first-level cache, and
// each is copied as one sixteen-byte block.
inline char* ValueAnswerer::WriteStockNumber(char* at, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const StockText& entry = (*stockTexts_)[(bits * 0x9E3779B1u) >> (32 - StockIndexBits)];
  if (entry.bits == bits && entry.length != 0) {
    std::memcpy(at, entry.text, sizeof entry.text);
    return at + entry.length;
  }
  return RememberStockNumber(at, value);
}

char* ValueAnswerer::RememberStockNumber(char* at, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  StockText& entry = (*stockTexts_)[(bits * 0x9E3779B1u) >> (32 - StockIndexBits)];
  std::array<char, WholeRoom> digits;
  std::string_view text;
  if (const char* const end = WriteWhole(digits.data(), value))
    text = std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
  else
    text = texts_.Text(value);
  if (text.size() > sizeof entry.text) {
    // Longer than any stock value's text: written, not kept.
    out_.Commit(at);
    out_.Append(text);
    return out_.Room(LineRoom);
  }
  entry.bits = bits;
  entry.length = static_cast<std::uint8_t>(text.size());
  text.copy(entry.text, text.size());
  std::memcpy(at, entry.text, sizeof entry.text);
  return at + entry.length;
}

// The same three captions as ResultCaptions, without building them as
// strings for every value: the prefixes are the window's, the number texts
// are FormatNumberText's.
void ValueAnswerer::WriteCaptions(const PairResult& result) {
  char* at = out_.Room(LineRoom);
  at = Copy(at, "R1 = ");
  at = WriteStockNumber(at, result.R1);
  at = Copy(at, "  R2 = ");
  at = WriteStockNumber(at, result.R2);
  at = Copy(at, "  Chyba abs(R-(R1+R2)) = ");
  at = WriteNumber(at, result.Error, 1);
  *at++ = '\n';
  out_.Commit(at);
  out_.LineDone();
}

void ValueAnswerer::WriteRow(std::string_view text, const PairResult& result) {
  // A tab or a line break inside the value would break the row apart.
  if (text.size() <= LineRoom) {
    char* at = out_.Room(LineRoom);
    for (const char c : text) *at++ = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    out_.Commit(at);
  } else {
    for (const char c : text) out_.Append(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
  }
  char* at = out_.Room(LineRoom);
  *at++ = '\t';
  std::memcpy(at, unit_.data(), 4);  // "Ohm" and its NUL, "kOhm", "MOhm"
  at += unit_.size();
  *at++ = '\t';
  at = WriteStockNumber(at, result.R1);
  *at++ = '\t';
  at = WriteStockNumber(at, result.R2);
  *at++ = '\t';
  at = WriteNumber(at, result.Error, 1);
  *at++ = '\n';
  out_.Commit(at);
  out_.LineDone();
}

void ValueAnswerer::WriteFailure(std::string_view message, std::uint64_t lineNumber) {
  errors_.Append("seriove-calc: ");
  if (lineNumber != 0) {
    std::array<char, 24> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), lineNumber).ptr;
    errors_.Append("line ");
    errors_.Append(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    errors_.Append(": ");
  }
  errors_.Append(ErrorBoxText(message));
  errors_.EndLine();
}

}  // namespace seriove::cli
