/*
 * Checks that LineSplitter gives the same lines however its input is cut into pieces. Split feeds
 * a text in pieces of a chosen size, copies each line it is handed and ends with Finish, which
 * gives out a last line without a newline. Most tests compare the lines for several piece sizes
 * with written or generated ones; one compares the addresses of the views instead.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "linesplitter.h"

namespace seriove::cli {
namespace {

// Splits the input fed in pieces of `piece` bytes.
std::vector<std::string> Split(std::string_view input, std::size_t piece) {
  LineSplitter splitter;
  std::vector<std::string> lines;
  const auto onLine = [&lines](std::string_view line) { lines.emplace_back(line); };
  for (std::size_t at = 0; at < input.size(); at += piece)
    splitter.Feed(input.substr(at, piece), onLine);
  splitter.Finish(onLine);
  return lines;
}

TEST(LineSplitter, GivesTheSameLinesHoweverTheInputIsCut) {
  using Lines = std::vector<std::string>;
  // The last row states its length, 4, because a string_view made from the bare literal would end
  // at the NUL byte.
  const struct { std::string_view input; Lines lines; } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"4.7\n1000\n", {"4.7", "1000"}},
      {"4.7\n1000", {"4.7", "1000"}},         // the last line needs no newline
      {"4.7\r\n1000\r\n", {"4.7", "1000"}},   // one carriage return before it goes
      {"4.7\r\r\n", {"4.7\r"}},               // only one
      {"a\rb\n", {"a\rb"}},                   // inside the line it stays
      {"\r", {""}},
      {"x\n\n\ny", {"x", "", "", "y"}},
      {" 12 \n\t5\n", {" 12 ", "\t5"}},
      {std::string_view("1\0002\n", 4), {std::string("1\0002", 3)}},
  };
  for (const auto& c : cases) {
    // Going to size + 1 gives the empty input a round too, and each text one piece larger than
    // itself.
    for (std::size_t piece = 1; piece <= c.input.size() + 1; ++piece)
      EXPECT_EQ(Split(c.input, piece), c.lines) << testing::PrintToString(std::string(c.input))
                                                << " in pieces of " << piece;
  }
}

TEST(LineSplitter, JoinsALineLongerThanManyPieces) {
  const std::string longLine(1 << 20, '7');
  const std::string input = "1\n" + longLine + "\n2";
  const std::vector<std::string> expected = {"1", longLine, "2"};
  for (const std::size_t piece : {std::size_t{1000}, std::size_t{65536}, input.size()})
    EXPECT_EQ(Split(input, piece), expected) << "pieces of " << piece;
}

TEST(LineSplitter, HandsOnWholeLinesWithoutCopyingThem) {
  const std::string chunk = "12\n34\n";
  LineSplitter splitter;
  std::vector<const char*> starts;
  splitter.Feed(chunk, [&starts](std::string_view line) { starts.push_back(line.data()); });
  // The second line starts at offset 3, after "12\n". Equal addresses prove that the views point
  // into the chunk itself.
  EXPECT_EQ(starts, (std::vector<const char*>{chunk.data(), chunk.data() + 3}));
}

TEST(LineSplitter, FindsEveryLineEndInLongChunksOfShortLines) {
  // Many short lines, so that line ends fall at every place of the sixteen
  // bytes searched at once and at the chunks' ends.
  std::mt19937 random(16);
  std::string input;
  std::vector<std::string> expected;
  for (int k = 0; k < 3000; ++k) {
    std::string line(random() % 40, 'x');
    for (char& c : line) c = "0123456789.e-\r \t"[random() % 16];
    const bool crlf = random() % 7 == 0;
    input += line + (crlf ? "\r\n" : "\n");
    // A random line may itself end in a carriage return, which a bare "\n" takes along. With
    // "\r\n" the added one goes and the line's own stays.
    if (!crlf && !line.empty() && line.back() == '\r') line.pop_back();
    expected.push_back(line);
  }
  for (const std::size_t piece : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                  std::size_t{100}, std::size_t{4093}, input.size()})
    EXPECT_EQ(Split(input, piece), expected) << "pieces of " << piece;
}

}  // namespace
}  // namespace seriove::cli
