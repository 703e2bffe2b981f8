// SPDX-License-Identifier: GPL-3.0-or-later
// Echoed text keeps every control character from the terminal: C0, DEL and
// the C1 controls of a UTF-8 or a single-byte charset.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shown.h"

namespace seriove {
namespace {

using namespace std::string_literals;

struct Case {
  std::string text;
  std::string utf8;
  std::string singleByte;
};

TEST(ShownText, WritesEveryControlOfTheCharsetAsAQuestionMark) {
  const Case cases[] = {
      {"4.7", "4.7", "4.7"},
      {"", "", ""},
      {"\033]0;X\007", "?]0;X?", "?]0;X?"},
      {"a\0b\x7F"s, "a?b?", "a?b?"},
      {"\t", "\t", "\t"},
      // The C1 controls: U+009B (CSI) and U+009C (ST) in UTF-8, the bytes
      // 0x9B and 0x9C in a single-byte charset. Each is one '?'.
      {"\xC2\x9B" "2;T\xC2\x9C", "?2;T?", "\xC2?2;T\xC2?"},
      {"\x9B" "2;T\x9C", "?2;T?", "?2;T?"},
      {"\xC2\x80\xC2\x9F", "??", "\xC2?\xC2?"},
      // Valid UTF-8 beyond the C1 block passes; so do bytes from 0xA0 up in
      // a single-byte charset (é in Latin-1 is 0xE9).
      {"\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x8C", "\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x8C",
       "\xC2\xA0\xC3\xA9\xE2?\xAC\xF0???"},
      {"caf\xE9", "caf?", "caf\xE9"},
      {"\xC2\x85", "?", "\xC2?"},
      {"\xC3\x85", "\xC3\x85", "\xC3?"},
      // Bytes that are no part of a well-formed character: one '?' each.
      {"\xC0\x80", "??", "\xC0?"},                // overlong NUL
      {"\xE0\x80\x9B", "???", "\xE0??"},          // overlong CSI
      {"\xED\xA0\x80", "???", "\xED\xA0?"},       // a surrogate
      {"\xF4\x90\x80\x80", "????", "\xF4???"},    // above U+10FFFF
      {"\xE2\x82" "A", "??A", "\xE2?A"},          // cut short
      {"\xFF\xFE" "4", "??4", "\xFF\xFE" "4"},
      {"\xC2", "?", "\xC2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownText(c.text, false, ShownCharset::Utf8), c.utf8) << testing::PrintToString(c.text);
    EXPECT_EQ(ShownText(c.text, false, ShownCharset::SingleByte), c.singleByte) << testing::PrintToString(c.text);
  }
}

TEST(ShownText, HoldsBackFormatCharactersInUtf8WhenAsked) {
  const struct {
    std::string text;
    std::string heldBack;
  } cases[] = {
      {"\xE2\x80\xAE" "3.3", "?3.3"},                  // U+202E, which reverses the rest of the line
      {"3\xE2\x80\x8B" ".3", "3?.3"},                  // U+200B, a space of no width
      {"\xEF\xBB\xBF" "5\xEF\xBB\xBF", "?5?"},          // byte order marks
      {"\xC2\xAD\xD8\x80\xE2\x81\xA6\xF3\xA0\x80\x81\xF3\xA0\x81\xBF", "?????"},  // U+00AD, U+0600, U+2066, U+E0001, U+E007F
      {"\xF0\x93\x90\xBF", "?"},                        // U+1343F
      // Their neighbours are no format characters.
      {"\xC2\xAC\xC2\xAE\xE2\x80\x8A\xE2\x80\xB0\xE2\x81\xA5\xEF\xBB\xBE\xF3\xA0\x82\x80",
       "\xC2\xAC\xC2\xAE\xE2\x80\x8A\xE2\x80\xB0\xE2\x81\xA5\xEF\xBB\xBE\xF3\xA0\x82\x80"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownText(c.text, false, ShownCharset::Utf8, ShownFormats::HoldBack), c.heldBack)
        << testing::PrintToString(c.text);
    // A window shows them, and a single-byte charset knows nothing of them.
    EXPECT_EQ(ShownText(c.text, false, ShownCharset::Utf8), c.text);
    EXPECT_EQ(ShownText(c.text, false, ShownCharset::SingleByte, ShownFormats::HoldBack),
              ShownText(c.text, false, ShownCharset::SingleByte));
  }
}

TEST(ShownText, WritesTabsAsSpacesInRows) {
  EXPECT_EQ(ShownText("a\tb\x9B\t", true, ShownCharset::SingleByte), "a b? ");
  EXPECT_EQ(ShownText("a\tb\xC2\x9B\t", true, ShownCharset::Utf8), "a b? ");
  EXPECT_EQ(ShownText("a\tb", false, ShownCharset::Utf8), "a\tb");
}

TEST(ShownUnchanged, HoldsForPrintableAsciiAloneWhichEveryFormShowsAsItIs) {
  using namespace std::string_literals;
  const struct { std::string text; bool unchanged; } cases[] = {
      {"", true},          {" 4k7 ~", true},    {"a\tb", false},      {"\x1f", false},
      {"\x7f", false},     {"caf\xC3\xA9", false}, {"1\0"s, false},       {"\xE2\x80\x8B", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownUnchanged(c.text), c.unchanged) << testing::PrintToString(c.text);
    if (!c.unchanged) continue;
    for (const bool tabs : {false, true})
      for (const ShownCharset charset : {ShownCharset::Utf8, ShownCharset::SingleByte})
        for (const ShownFormats formats : {ShownFormats::Pass, ShownFormats::HoldBack})
          EXPECT_EQ(ShownText(c.text, tabs, charset, formats), c.text) << c.text;
  }
}

// What goes to a stream is what ShownText gives, in long texts too.
TEST(WriteShown, WritesTheShownTextToTheStream) {
  std::string text;
  for (int k = 0; k < 5000; ++k) text += std::string(1, static_cast<char>(k * 37 % 256)) + "ab\xC3\xA9";
  for (const ShownCharset charset : {ShownCharset::Utf8, ShownCharset::SingleByte})
    for (const bool tabs : {false, true}) {
      char* data = nullptr;
      std::size_t size = 0;
      std::FILE* stream = ::open_memstream(&data, &size);
      WriteShown(stream, text, tabs, charset);
      std::fclose(stream);
      const std::string written(data, size);
      std::free(data);
      EXPECT_EQ(written, ShownText(text, tabs, charset));
      for (const char c : written) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || (c == '\t' && !tabs)) << int{byte};
        EXPECT_NE(byte, 0x7F);
        if (charset == ShownCharset::SingleByte) {
          EXPECT_FALSE(byte >= 0x80 && byte <= 0x9F) << int{byte};
        }
      }
    }
}

}  // namespace
}  // namespace seriove
