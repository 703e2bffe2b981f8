#include "valueanswerer.h"

#include <charconv>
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

// The same three captions as ResultCaptions, without building them as
// strings for every value: the prefixes are the window's, the number texts
// come from FormatNumberText through the memory.
void ValueAnswerer::WriteCaptions(const PairResult& result) {
  const auto appendNumber = [this](float value) {
    const std::string_view text = texts_.Text(value);
    out_.AppendPadded(text.data(), text.size());
  };
  out_.Append("R1 = ");
  appendNumber(result.R1);
  out_.Append("  R2 = ");
  appendNumber(result.R2);
  out_.Append("  Chyba abs(R-(R1+R2)) = ");
  appendNumber(result.Error);
  out_.EndLine();
}

void ValueAnswerer::WriteRow(std::string_view text, const PairResult& result) {
  // A tab or a line break inside the value would break the row apart.
  for (const char c : text) out_.Append(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
  out_.Append('\t');
  out_.Append(UnitNames[unitIndex_ < UnitNames.size() ? unitIndex_ : 0]);
  for (const float number : {result.R1, result.R2, result.Error}) {
    out_.Append('\t');
    const std::string_view digits = texts_.Text(number);
    out_.AppendPadded(digits.data(), digits.size());
  }
  out_.EndLine();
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
