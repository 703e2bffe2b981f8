// SPDX-License-Identifier: GPL-3.0-or-later
#include "shown.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace seriove {

namespace {

// The length of the well-formed UTF-8 character at the start of `text`
// (its first byte at least 0x80), or 0 when there is none: no overlong
// forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8Length(std::string_view text) {
  // A position past the end reads as 0, which no continuation range accepts, so a character cut
  // off by the end of the text is refused without reading out of bounds.
  const auto at = [&text](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const auto continuation = [](unsigned byte, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte >= low && byte <= high;
  };
  const unsigned lead = at(0);
  // Leads C0 and C1 could only begin overlong forms, so the two-byte range starts at C2.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(at(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // Only the second byte's range narrows: after E0, anything below A0 would encode a value under
    // U+0800, and after ED, anything above 9F would be a surrogate (ED A0 80 is U+D800).
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(at(1), low, high) && continuation(at(2)) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 90 80 80 is U+10000, the first value that needs four bytes, and F4 8F BF BF is U+10FFFF,
    // the last one allowed.
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(at(1), low, high) && continuation(at(2)) && continuation(at(3)) ? 4 : 0;
  }
  return 0;
}

// The code point of a well-formed UTF-8 character of `length` bytes.
char32_t CodePoint(std::string_view text, std::size_t length) {
  const auto byte = [&text](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[k])); };
  // The mask strips the lead's length bits, then each further byte adds six bits: E2 80 AE gives
  // 0x2, 0x80, then 0x202E.
  char32_t c = byte(0) & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
  for (std::size_t k = 1; k < length; ++k) c = c << 6 | (byte(k) & 0x3Fu);
  return c;
}

// Unicode's general category Cf.
bool IsFormatCharacter(char32_t c) {
  // The ranges must stay ascending and disjoint, because the loop gives up at the first range that
  // starts above c.
  static constexpr std::pair<char32_t, char32_t> Formats[] = {
      {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
      {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F}};
  for (const auto& [first, last] : Formats) {
    if (c < first) return false;
    if (c <= last) return true;
  }
  return false;
}

// Calls write(piece) for the pieces of the shown text in order.
template <class Write>
void Show(std::string_view text, bool tabsAsSpaces, ShownCharset charset, ShownFormats formats, Write write) {
  // The bytes from runStart up to i pass unchanged but are not yet written; they go out as one
  // piece at the next replacement or at the end.
  std::size_t runStart = 0;
  std::size_t i = 0;
  // Needs i at the first byte of what is replaced. Each replacement is one byte for at least one,
  // so the output never outgrows the text, which the length bounds in valueanswerer.cpp count on.
  const auto replace = [&](std::size_t length, std::string_view by) {
    write(text.substr(runStart, i - runStart));
    write(by);
    i += length;
    runStart = i;
  };
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++i;
    } else if (byte == '\t') {
      if (tabsAsSpaces) replace(1, " ");
      else ++i;
    } else if (byte < 0x80) {
      // Tab was taken above, so this catches the other controls, line feed and escape included,
      // and 0x7F.
      replace(1, "?");
    } else if (charset == ShownCharset::SingleByte) {
      if (byte <= 0x9F) replace(1, "?");
      else ++i;
    } else {
      const std::size_t length = Utf8Length(text.substr(i));
      // U+0080 to U+009F are C2 80 to C2 9F: one character, one '?'.
      if (length == 0) replace(1, "?");
      else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) replace(2, "?");
      else if (formats == ShownFormats::HoldBack && IsFormatCharacter(CodePoint(text.substr(i), length)))
        replace(length, "?");
      else i += length;
    }
  }
  write(text.substr(runStart));
}

}  // namespace

ShownCharset ReadShownCharset() {
  // A locale object of its own, as for the decimal separator: the process's
  // locale is left as it is.
  const locale_t ctype = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (ctype == static_cast<locale_t>(nullptr)) return ShownCharset::SingleByte;
  // The name belongs to the locale object, so it must be compared before freelocale.
  const char* codeset = nl_langinfo_l(CODESET, ctype);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  freelocale(ctype);
  return utf8 ? ShownCharset::Utf8 : ShownCharset::SingleByte;
}

ShownCharset TerminalCharset() {
  static const ShownCharset charset = ReadShownCharset();
  return charset;
}

void WriteShown(std::FILE* stream, std::string_view text, bool tabsAsSpaces, ShownCharset charset,
                ShownFormats formats) {
  Show(text, tabsAsSpaces, charset, formats, [stream](std::string_view piece) {
    // Pieces can be empty, as when the text starts with a replaced character.
    if (!piece.empty()) std::fwrite(piece.data(), 1, piece.size(), stream);
  });
}

// The fourth argument's type picks the overload, since the two scoped enums do not convert to each
// other.
void WriteShown(std::FILE* stream, std::string_view text, bool tabsAsSpaces, ShownFormats formats) {
  WriteShown(stream, text, tabsAsSpaces, TerminalCharset(), formats);
}

bool ShownUnchanged(std::string_view text) {
  // Empty text counts as unchanged; a tab does not, since it may become a space.
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
  });
}

std::string ShownText(std::string_view text, bool tabsAsSpaces, ShownCharset charset, ShownFormats formats) {
  std::string shown;
  // One allocation is enough, as the shown text is never longer than the original.
  shown.reserve(text.size());
  Show(text, tabsAsSpaces, charset, formats, [&shown](std::string_view piece) { shown.append(piece); });
  return shown;
}

}  // namespace seriove
