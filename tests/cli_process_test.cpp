// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the built seriove-calc as a process: arguments, standard input,
// both output forms, messages and exit status, the locale's separator,
// buffering and memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "builtmodel.h"
#include "candidatereference.h"
#include "pairmodel.h"
#include "target.h"

namespace seriove::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// What one run of the program left behind. A default Outcome stands for a run that did not start:
// its status of -1 lies outside the 0 to 255 an exit can report, so the status checks in the tests
// fail on it.
struct Outcome {
  int status = -1;  // the exit status, or -1 when the process did not exit
  std::string out;
  std::string errors;
  // The child's peak resident set as wait4 reports it, in kibibytes on Linux. A single figure
  // includes the program's fixed cost, so the memory tests compare the difference of two runs.
  long maxResidentKiB = 0;
};

// Returns the bytes as they are, line ends included. A path that cannot be opened gives an empty
// string, just as an empty file does.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces what the path held. The length comes from the view and not from a terminator, so
// content with NUL bytes, as in the UTF-16 stock, is written in full.
void WriteFile(const fs::path& path, std::string_view content) {
  std::ofstream file(path, std::ios::binary);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A scratch folder for the whole program run, removed at the end.
class Scratch {
 public:
  // mkdtemp replaces the six X in place, so it needs a writable string and not the path's own
  // text. Without a folder no run could be set up, hence the abort instead of a failure in one
  // test.
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "seriove-calc-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  // The overload with an error_code does not throw when a file cannot be removed; an exception
  // leaving a destructor would terminate the test program.
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The folder is made at the first call and lives until static objects are destroyed, so files in
// it outlast the test that wrote them. Tests that use the same file name share that file and
// overwrite it.
Scratch& Tmp() {
  static Scratch scratch;
  return scratch;
}

// glibc's newlocale keeps the search list it builds from LOCPATH for the
// rest of the process; in a sanitized build LeakSanitizer would report it at
// the exit of every run with a LOCPATH. Not the program's leak to fix.
std::string LeakSuppressions() {
  // The lambda runs once, at the first child's start; later calls return the same path. The file
  // has to stay in the scratch folder as long as children are started, since their LSAN_OPTIONS
  // point at it.
  static const std::string path = [] {
    const fs::path file = Tmp().Path() / "lsan.supp";
    WriteFile(file, "leak:__argz_add_sep\n");
    return file.string();
  }();
  return path;
}

// The sanitizers' settings go along, so a sanitized program runs as its tests do.
std::vector<std::string> Environment(std::vector<std::string> variables) {
  // A variable that is unset here is left out, rather than passed on empty.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) variables.push_back(std::string(name) + "=" + value);
  const char* leakOptions = std::getenv("LSAN_OPTIONS");
  variables.push_back("LSAN_OPTIONS=" + (leakOptions ? std::string(leakOptions) + ":" : std::string()) +
                      "print_suppressions=0:suppressions=" + LeakSuppressions());
  return variables;
}

// Starts the program with the three descriptors as its standard streams and returns its process
// id, or -1 when it could not be started. The child sees just the given variables and the
// sanitizers' settings, so a LANG or LC_ALL of the calling shell cannot change a result. The
// caller still owns the descriptors and closes its copies.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int inputFd, int outputFd, int errorFd) {
  std::vector<std::string> argv = {SERIOVE_CALC_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // These vectors hold pointers into the strings of argv and env, so both string vectors must be
  // complete before the pointers are taken and stay unchanged until posix_spawn returns. The
  // closing nullptr ends each list.
  std::vector<char*> argPointers, envPointers;
  for (std::string& a : argv) argPointers.push_back(a.data());
  argPointers.push_back(nullptr);
  std::vector<std::string> env = Environment(environment);
  for (std::string& e : env) envPointers.push_back(e.data());
  envPointers.push_back(nullptr);

  // The copies dup2 makes do not inherit close-on-exec, while the descriptors opened with
  // O_CLOEXEC close at the exec. The child therefore keeps no stray pipe end, and a reader sees
  // the end of a pipe once the standard streams and the test's own copy are closed.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
  posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so 0 is success and errno is not consulted.
  const int failed = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Waits for the child and collects its status and memory use; it must be called once per started
// process, or the child stays a zombie. A child ended by a signal leaves status at -1. It blocks
// without limit, so close the child's input and drain its pipes first.
Outcome Finish(pid_t pid) {
  Outcome outcome;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.maxResidentKiB = usage.ru_maxrss;
  return outcome;
}

// Runs the program to its end with the input from a file.
Outcome CalcFromFile(const std::vector<std::string>& arguments, const fs::path& inputFile,
                     std::vector<std::string> environment = {"LC_ALL=C"}) {
  // Counts the runs, so that successive runs write to different files in the shared folder.
  static int runs = 0;
  const fs::path base = Tmp().Path() / ("run" + std::to_string(++runs));
  const int in = ::open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
  // Output goes to files, not pipes: nobody reads while Finish waits, and a child writing more
  // than a pipe holds would block for ever.
  const int out = ::open((base.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = ::open((base.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = Spawn(arguments, environment, in, out, err);
  ::close(in);
  ::close(out);
  ::close(err);
  // The default Outcome with its status of -1 makes the caller's own checks fail as well, next to
  // the failure recorded here.
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << SERIOVE_CALC_PATH;
    return {};
  }
  Outcome outcome = Finish(pid);
  // Read after Finish, when the child has exited and its last block is in the files.
  outcome.out = ReadFile(base.string() + ".out");
  outcome.errors = ReadFile(base.string() + ".err");
  for (const char* suffix : {".out", ".err"}) fs::remove(base.string() + suffix);
  return outcome;
}

// The same with the input given here (none: /dev/null).
Outcome Calc(const std::vector<std::string>& arguments, std::optional<std::string_view> input = std::nullopt,
             std::vector<std::string> environment = {"LC_ALL=C"}) {
  // No input and an empty input are different calls: without one the program reads /dev/null, with
  // "" it reads a regular file of length zero.
  if (!input) return CalcFromFile(arguments, "/dev/null", std::move(environment));
  // One fixed name is enough because the run has ended and the file is removed before the next
  // call can write it.
  const fs::path file = Tmp().Path() / "input.in";
  WriteFile(file, *input);
  Outcome outcome = CalcFromFile(arguments, file, std::move(environment));
  fs::remove(file);
  return outcome;
}

// The built-in stock's model, asked directly in this process. Captions and Row take their expected
// answers from it, so those tests check that the program says what the library says.
const PairModel& Model() { return seriove::BuiltModel(); }

// What the window shows for the text in that unit, as one output line.
std::string Captions(std::string_view text, std::uint8_t unit = 0, char separator = '.') {
  // Follows the library's path from text to answer: parse with unit and separator, find the best
  // pair, format it. The unit is an index, 0 for Ohm, 1 for kOhm and 2 for MOhm. The three
  // captions are joined by two spaces. Callers pass texts the program is expected to answer.
  const auto c = ResultCaptions(Model().FindPair(TargetFromText(text, unit, separator)), separator);
  return c[0] + "  " + c[1] + "  " + c[2] + "\n";
}

// Writes a whole-numbered float without an exponent. The value has to fit in a long long, so the
// error of a target near 3.4E38 cannot go through here; the test for far targets spells its digits
// out.
std::string Whole(float value) { return std::to_string(static_cast<long long>(value)); }

// The row of the tab-separated form for a text, from the library's answer.
std::string Row(std::string_view text, std::uint8_t unit = 0, char separator = '.') {
  // Builds the rank 1 row of a pair in series from the built-in stock: the value as typed, spaces
  // included, then unit, rank, both parts and error, an empty message, the join and the percent.
  // Its nine fields must stay in the order of Header.
  const float target = TargetFromText(text, unit, separator);
  const PairResult r = Model().FindPair(target);
  return std::string(text) + "\t" + UnitNames[unit] + "\t1\t" + Whole(r.R1) + "\t" + Whole(r.R2) + "\t" +
         Whole(r.Error) + "\t\tseries\t" + seriove::testing::PercentText(target, r.Error) + "\n";
}

// An answer leaves the message empty, and a failure leaves r1, r2, error, join and percent empty,
// so the count of fields is nine either way. Divider rows have a header of their own.
constexpr std::string_view Header = "value\tunit\trank\tr1\tr2\terror\tmessage\tjoin\tpercent\n";
// The last line on standard error of a run that stops with status 2. A value that fails gives
// status 1 and no hint.
constexpr std::string_view Hint = "Try 'seriove-calc --help' for more information.\n";

TEST(SerioveCalc, AnswersValuesFromTheArgumentsInOrder) {
  const Outcome got = Calc({"4700", "4.7", "12"});
  EXPECT_EQ(got.status, 0);
  // The first answer is spelled out, so it holds without the library's help; the others come from
  // Captions.
  EXPECT_EQ(got.out, "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\n" + Captions("4.7") + Captions("12"));
  EXPECT_EQ(got.errors, "");
}

TEST(SerioveCalc, AppliesTheUnitGivenInAnyForm) {
  // The third kind of evidence here is the last case: -u kOhm is followed by 4700 and then -u Ohm,
  // and the expected pair is the one for 4700 ohms. The last unit counts, for values before it
  // too. In the case of 980000000, floats are 64 apart at that size, so adding 20 rounds back to
  // the target and the error is 0.
  const struct { std::vector<std::string> args; std::string out; } cases[] = {
      {{"4.7"}, Captions("4.7", 0)},
      {{"-u", "kOhm", "4.7"}, Captions("4.7", 1)},
      {{"--unit", "kOhm", "4.7"}, Captions("4.7", 1)},
      {{"--unit=MOhm", "0.0047"}, Captions("0.0047", 2)},
      {{"-uMOhm", "0.0047"}, Captions("0.0047", 2)},
      {{"-u", "Ohm", "980000000"}, "R1 = 9.8E8  R2 = 20  Chyba abs(R-(R1+R2)) = 0\n"},
      {{"-u", "kOhm", "4700", "-u", "Ohm"}, "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\n"},
  };
  for (const auto& c : cases) {
    const Outcome got = Calc(c.args);
    EXPECT_EQ(got.status, 0) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.out, c.out) << ::testing::PrintToString(c.args);
  }
}

TEST(SerioveCalc, WritesTabSeparatedRowsUnderAHeader) {
  // The value " 2 " must come back with its spaces, as the first column repeats what was typed,
  // and -1 must be read as a number although it starts like an option.
  const Outcome got = Calc({"--tsv", "-u", "kOhm", "4.7", " 2 ", "-1"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, std::string(Header) + "4.7\tkOhm\t1\t4600\t100\t0\t\tseries\t0\n" + Row(" 2 ", 1) + Row("-1", 1));
}

TEST(SerioveCalc, WritesFarTargetsErrorsAsFullIntegers) {
  // The target is the largest finite float. Taking away the largest pair, 1960000000, does not
  // change it at that size, so the error equals the target, is printed with its full 39 digits,
  // and the percent is 100.
  const Outcome got = Calc({"--tsv", "3.4028235E38"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, std::string(Header) +
                         "3.4028235E38\tOhm\t1\t980000000\t980000000\t340282346638528859811704183484516925440\t\tseries\t100\n");
}

TEST(SerioveCalc, ReadsStandardInputLineByLine) {
  // A carriage return before the newline is dropped, spaces around a number are allowed, and a
  // leading plus is read, so +5 answers as 5. Empty input is no value at all: no output and status
  // 0.
  const struct { std::string_view input; std::string out; } cases[] = {
      {"", ""},
      {"4700\n", Captions("4700")},
      {"4700", Captions("4700")},                        // the last line needs no newline
      {"4700\r\n12\r\n", Captions("4700") + Captions("12")},
      {"4700\n 12 \n+5", Captions("4700") + Captions(" 12 ") + Captions("5")},
  };
  for (const auto& c : cases) {
    const Outcome got = Calc({}, c.input);
    EXPECT_EQ(got.status, 0) << ::testing::PrintToString(std::string(c.input));
    EXPECT_EQ(got.out, c.out) << ::testing::PrintToString(std::string(c.input));
    EXPECT_EQ(got.errors, "");
  }
}

TEST(SerioveCalc, WritesOnlyTheHeaderForEmptyTabSeparatedInput) {
  // No line means no value and nothing that could fail, so the status is 0; the header does not
  // wait for a first value.
  const Outcome got = Calc({"--tsv"}, "");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, Header);
}

TEST(SerioveCalc, ReportsEachFailingLineWithItsNumberAndGoesOn) {
  // Seven lines, of which the second and the last are numbers. The empty third line counts as a
  // value and fails, so line numbers and rows stay in step with the input.
  const Outcome got = Calc({"--tsv"}, "abc\n4700\n\n1e39\n 1,5 \n\t5\n12");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, std::string(Header) + "abc\tOhm\t1\t\t\t\tline 1: 'abc' is not a valid floating point value.\t\t\n" +
                         "4700\tOhm\t1\t4600\t100\t0\t\tseries\t0\n" +
                         "\tOhm\t1\t\t\t\tline 3: '' is not a valid floating point value.\t\t\n" +
                         "1e39\tOhm\t1\t\t\t\tline 4: Floating point overflow.\t\t\n" +
                         " 1,5 \tOhm\t1\t\t\t\tline 5: ' 1,5 ' is not a valid floating point value.\t\t\n" +
                         " 5\tOhm\t1\t\t\t\tline 6: ' 5' is not a valid floating point value.\t\t\n" + Row("12"));
  EXPECT_EQ(got.errors,
            "seriove-calc: line 1: 'abc' is not a valid floating point value.\n"
            "seriove-calc: line 3: '' is not a valid floating point value.\n"
            "seriove-calc: line 4: Floating point overflow.\n"
            "seriove-calc: line 5: ' 1,5 ' is not a valid floating point value.\n"
            "seriove-calc: line 6: '\t5' is not a valid floating point value.\n");
  // Without a failure the rows are the captions' values, one per line.
  const Outcome captions = Calc({}, "abc\n4700\n\n12");
  EXPECT_EQ(captions.out, Captions("4700") + Captions("12"));
  // The failing lines are 1 and 3 again, so the messages expected are the first two of the run
  // before.
  EXPECT_EQ(captions.errors, got.errors.substr(0, captions.errors.size()));
}

TEST(SerioveCalc, WritesOneRowPerValueSoThatRowsPairWithTheValues) {
  // As `paste values <(seriove-calc --tsv < values)` would pair them.
  std::mt19937 random(4);
  // Kinds 0, 1 and 2 fail as empty, malformed and overflowing; 3 and 4 are plain numbers. About
  // three fifths of the 3000 values therefore fail, in runs of varying length. The fixed seed
  // repeats the same input.
  std::uniform_int_distribution<int> kind(0, 4), mantissa(1, 99999);
  std::vector<std::string> values;
  std::string input;
  for (int k = 0; k < 3000; ++k) {
    const int which = kind(random);
    std::string text = which == 0 ? "" : which == 1 ? "x" + std::to_string(k) : which == 2 ? "1e99"
                                                                                    : std::to_string(mantissa(random));
    values.push_back(text);
    input += text + "\n";
  }
  // With one pair per value the rows match the input line by line; with three, an answered value
  // takes three rows and a failing one still takes a single row.
  for (const int top : {1, 3}) {
    const Outcome got = Calc({"--tsv", "--top", std::to_string(top)}, input);
    EXPECT_EQ(got.status, 1);
    std::istringstream rows(got.out);
    std::string row;
    // Takes the header off, so that the loop starts at the first value's row.
    std::getline(rows, row);
    for (std::size_t k = 0; k < values.size(); ++k) {
      const bool fails = values[k].empty() || values[k][0] == 'x' || values[k] == "1e99";
      for (int rank = 1; rank <= (fails ? 1 : top); ++rank) {
        ASSERT_TRUE(std::getline(rows, row)) << "value " << k + 1;
        // The generated values hold no tab or control character, so the program must repeat them
        // unchanged and a plain prefix is enough to find the value and its rank.
        EXPECT_TRUE(row.starts_with(values[k] + "\tOhm\t" + std::to_string(rank) + "\t")) << row;
        // An answer names its join and then its percent; a failure has
        // its message and neither.
        EXPECT_EQ(row.find("\t\tseries\t") != std::string::npos, !fails) << row;
        EXPECT_EQ(row.ends_with(".\t\t"), fails) << row;
      }
    }
    // A row left over here would belong to no value.
    EXPECT_FALSE(std::getline(rows, row)) << row;
  }
}

TEST(SerioveCalc, KeepsLineNumbersAndOrderAcrossBatchesAndChunks) {
  // Enough lines for many batches and chunks, so that lines are cut by
  // chunk ends; failures and lines longer than a chunk at scattered places.
  std::mt19937 random(99);
  // A kind of 0 to 199 makes each special case turn up about once in 200 lines, some 300 times in
  // 60000, while the remaining kinds stay plain numbers.
  std::uniform_int_distribution<int> mantissa(1, 999999), scale(-3, 6), kind(0, 199);
  std::string input, expectedOut, expectedErrors;
  for (int line = 1; line <= 60000; ++line) {
    std::string text = std::to_string(mantissa(random)) + "e" + std::to_string(scale(random));
    const int k = line % 5000 == 17 ? 1 : line % 5000 == 2500 ? 2 : kind(random);
    if (k == 0) text = "x" + text;
    // The length differs by up to two bytes from line to line, which shifts where the following
    // lines fall within a chunk.
    if (k == 1) text = std::string(70000 + line % 3, ' ') + text;
    // A fraction with 70000 zeros lies far below the smallest float, yet it is a well-formed
    // number and is answered, not refused.
    if (k == 2) text = "0." + std::string(70000, '0') + "5";
    // The carriage return is part of the input but not of the value, so it is cut off again before
    // the expected answer is worked out.
    if (k == 3) text += '\r';
    input += text + "\n";
    if (k == 0) {
      expectedErrors += "seriove-calc: line " + std::to_string(line) + ": '" + text +
                        "' is not a valid floating point value.\n";
    } else {
      expectedOut += Captions(k == 3 ? text.substr(0, text.size() - 1) : text);
    }
  }
  const Outcome got = Calc({}, input);
  EXPECT_EQ(got.status, 1);
  // Compared as a bool, because EXPECT_EQ would print megabytes of text on a difference.
  EXPECT_TRUE(got.out == expectedOut) << "the answers differ";
  EXPECT_EQ(got.errors, expectedErrors);
}

TEST(SerioveCalc, NamesFailingArgumentsByTheirPlace) {
  // Places count from 1 over the whole command line, options, their operands and the "--"
  // included: -u is 1, MOhm 2, x 3, and -y after the "--" is 7. 3.5E32 fits in a float as typed
  // but is 3.5E38 in ohms, above 3.4028235E38, so it overflows through its unit.
  const Outcome got = Calc({"-u", "MOhm", "x", "3.5E32", "1", "--", "-y"});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, Captions("1", 2));
  EXPECT_EQ(got.errors,
            "seriove-calc: argument 3: 'x' is not a valid floating point value.\n"
            "seriove-calc: argument 4: Floating point overflow.\n"
            "seriove-calc: argument 7: '-y' is not a valid floating point value.\n");
  const Outcome rows = Calc({"--tsv", "x", "4700"});
  EXPECT_EQ(rows.out, std::string(Header) + "x\tOhm\t1\t\t\t\targument 2: 'x' is not a valid floating point value.\t\t\n" +
                          Row("4700"));
}

TEST(SerioveCalc, KeepsControlCharactersOfTheInputFromTheTerminal) {
  const Outcome got = Calc({}, "\033]0;X\007\n4700\n\033[2J\t\n");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, Captions("4700"));
  EXPECT_EQ(got.errors,
            "seriove-calc: line 1: '?]0;X?' is not a valid floating point value.\n"
            "seriove-calc: line 3: '?[2J\t' is not a valid floating point value.\n");
  // The replacement holds for both places a row repeats the value in, its first column and its
  // message.
  const Outcome rows = Calc({"--tsv", "\033[2J"});
  EXPECT_EQ(rows.out, std::string(Header) + "?[2J\tOhm\t1\t\t\t\targument 2: '?[2J' is not a valid floating point value.\t\t\n");
}

TEST(SerioveCalc, GivesTheNextBestPairsForEachValue) {
  // With more than one pair asked for, an empty line closes each value's group. Rows are ordered
  // by error, and here, where two pairs have the same sum, the one with the larger R1 comes first:
  // 4600 + 80 before 4000 + 680, both 4680.
  const std::string group =
      "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\n"
      "R1 = 3200  R2 = 1500  Chyba abs(R-(R1+R2)) = 0\n"
      "R1 = 4600  R2 = 98  Chyba abs(R-(R1+R2)) = 2\n"
      "R1 = 4600  R2 = 82  Chyba abs(R-(R1+R2)) = 18\n"
      "R1 = 4600  R2 = 80  Chyba abs(R-(R1+R2)) = 20\n"
      "R1 = 4000  R2 = 680  Chyba abs(R-(R1+R2)) = 20\n"
      "\n";
  // 4.7 and 4700e-3 are the same 4700 ohms and must give the same group. The failing x between
  // them leaves no empty group behind.
  const Outcome got = Calc({"--top", "6", "-u", "kOhm", "4.7", "x", "4700e-3"});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, group + group);
  EXPECT_EQ(got.errors, "seriove-calc: argument 6: 'x' is not a valid floating point value.\n");
  // 1000 is the largest count allowed. It gives 1000 rows and the header, hence 1001 newlines: the
  // tab-separated form has no empty line between groups.
  const Outcome rows = Calc({"--tsv", "--top=1000", "4700"});
  EXPECT_EQ(rows.status, 0);
  EXPECT_EQ(std::count(rows.out.begin(), rows.out.end(), '\n'), 1001);
  EXPECT_TRUE(rows.out.starts_with(std::string(Header) + Row("4700") + "4700\tOhm\t2\t3200\t1500\t0\t\tseries\t0\n"));
  EXPECT_NE(rows.out.find("\n4700\tOhm\t1000\t"), std::string::npos);
}

TEST(SerioveCalc, StopsAtAUsageErrorWithAHint) {
  // Unit names are exact, so mOhm and kohm are refused instead of being taken for a near match.
  // Values given next to a bad option are not answered, and text quoted from the command line has
  // its control characters replaced here too.
  const struct { std::vector<std::string> args; std::string message; } cases[] = {
      {{"--frobnicate", "5"}, "seriove-calc: unknown option '--frobnicate'\n"},
      {{"-u", "GOhm", "5"}, "seriove-calc: unknown unit 'GOhm' (choose Ohm, kOhm or MOhm)\n"},
      {{"-u", "mOhm", "1"}, "seriove-calc: unknown unit 'mOhm' (choose Ohm, kOhm or MOhm)\n"},
      {{"--unit=kohm", "1"}, "seriove-calc: unknown unit 'kohm' (choose Ohm, kOhm or MOhm)\n"},
      {{"--top", "0", "1"}, "seriove-calc: invalid number of pairs '0' (choose 1 to 1000)\n"},
      {{"-u", "\033[2J"}, "seriove-calc: unknown unit '?[2J' (choose Ohm, kOhm or MOhm)\n"},
      {{"5", "-u"}, "seriove-calc: option '-u' needs a unit\n"},
  };
  for (const auto& c : cases) {
    const Outcome got = Calc(c.args);
    EXPECT_EQ(got.status, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.errors, c.message + std::string(Hint));
  }
}

TEST(SerioveCalc, PrintsHelpAndVersionToStandardOutput) {
  const Outcome help = Calc({"--help"});
  EXPECT_EQ(help.status, 0);
  // Only the first line of the help is fixed here; the rest may change without touching this test,
  // since the later runs are compared with this one's output.
  EXPECT_TRUE(help.out.starts_with("Usage: seriove-calc [-u Ohm|kOhm|MOhm] [--tsv] [--top N] [--stock NAME|FILE]\n"))
      << help.out;
  EXPECT_EQ(help.errors, "");
  // They win over any other argument, a bad one too.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-h", "-x"}, {"-u", "mOhm", "--help"}}) {
    const Outcome got = Calc(args);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, help.out);
    EXPECT_EQ(got.errors, "");
  }
  // --top=0 alone would be refused with status 2.
  EXPECT_EQ(Calc({"--top=0", "-V"}).out, "seriove-calc " SERIOVE_TEST_VERSION "\n");
  const Outcome version = Calc({"--version", "5"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "seriove-calc " SERIOVE_TEST_VERSION "\n");
  EXPECT_EQ(version.errors, "");
}

TEST(SerioveCalc, TakesNegativeNumbersAsValues) {
  // A minus followed by a digit or a point starts a number, so -5 and -.5 need no "--" before
  // them; after "--" a number is read just the same.
  const Outcome got = Calc({"-5", "-.5", "--", "-1e2"});
  EXPECT_EQ(got.status, 0) << got.errors;
  EXPECT_EQ(got.out, Captions("-5") + Captions("-.5") + Captions("-1e2"));
}

TEST(SerioveCalc, HoldsAVeryLongLine) {
  // Four megabytes of spaces around one number: still one value.
  const std::string spaces(std::size_t{4} << 20, ' ');
  // The middle line is 8 MiB and four bytes long. The short lines around it show that it neither
  // swallows nor displaces its neighbours.
  const std::string input = "1\n" + spaces + "4700" + spaces + "\n2\n";
  const Outcome got = Calc({}, input);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, Captions("1") + Captions("4700") + Captions("2"));
  const Outcome rows = Calc({"--tsv"}, input);
  // The row repeats the value as typed, so all 8 MiB of spaces come back in the first column.
  EXPECT_EQ(rows.out, std::string(Header) + Row("1") + spaces + "4700" + spaces + "\tOhm\t1\t4600\t100\t0\t\tseries\t0\n" + Row("2"));
  // And when it fails, the message quotes all of it.
  const std::string digits(std::size_t{1} << 20, '9');
  // The digits alone would overflow; the x at the end makes the value malformed, so the program
  // has to look at the whole line before it can choose the message.
  const Outcome failed = Calc({}, "1\n" + digits + "x\n2");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, Captions("1") + Captions("2"));
  EXPECT_EQ(failed.errors, "seriove-calc: line 2: '" + digits + "x' is not a valid floating point value.\n");
}

// A stock file in the scratch folder, under its own name.
std::string StockFile(const std::string& name, std::string_view content) {
  // Returns the path as text, ready to be an argument. A second call with the same name replaces
  // the content, and the file stays until the scratch folder is removed.
  const fs::path file = Tmp().Path() / name;
  WriteFile(file, content);
  return file.string();
}

// Unsorted, with a comment, an empty line, a line of spaces and 4.7 twice, so five different
// values. The second 4.7 must not bring the same pair into the answers twice.
constexpr std::string_view Drawer = "# drawer, in ohms\n4.7\n0.33\n\n  \n2.2\n1000\n1.5E-5\n4.7\n";

TEST(SerioveCalcStock, GivesTheE24AnswersOfTheExample) {
  // Without --any an answer needs two parts, so the stock's own 4700 is not offered alone; the
  // third answer pairs it with 1 and is 1 off.
  const Outcome got = Calc({"--stock", "E24", "--top", "3", "-u", "kOhm", "4.7"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out,
            "R1 = 3600  R2 = 1100  Chyba abs(R-(R1+R2)) = 0\n"
            "R1 = 2700  R2 = 2000  Chyba abs(R-(R1+R2)) = 0\n"
            "R1 = 4700  R2 = 1  Chyba abs(R-(R1+R2)) = 1\n"
            "\n");
  EXPECT_EQ(got.errors, "");
  // The same request with the options in another order, one after the value, and in the joined
  // form. The percent of the third row is 100 * 1 / 4700 = 0.021276595.
  const Outcome rows = Calc({"--tsv", "-u", "kOhm", "--top=3", "4.7", "--stock=E24"});
  EXPECT_EQ(rows.status, 0);
  EXPECT_EQ(rows.out, std::string(Header) +
                          "4.7\tkOhm\t1\t3600\t1100\t0\t\tseries\t0\n"
                          "4.7\tkOhm\t2\t2700\t2000\t0\t\tseries\t0\n"
                          "4.7\tkOhm\t3\t4700\t1\t1\t\tseries\t0.021276595\n");
}

// One part, two in series or two in parallel, from any stock: the examples
// a drawer of E24 parts and the built-in stock must answer.
TEST(SerioveCalcJoins, AnswersTheExamplesOfEveryChoice) {
  // The parallel examples check by hand: 51 and 6.8 give 346.8 / 57.8 = 6, and 2200 and 1000 give
  // 2200000 / 3200 = 687.5. The caption names the join, R1+R2 or R1||R2, and an answer of one part
  // has no R2 at all.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--any", "--stock", "E24", "-u", "kOhm", "--top", "3", "4.7"},
       "R1 = 4700  Chyba abs(R-R1) = 0\n"
       "R1 = 3600  R2 = 1100  Chyba abs(R-(R1+R2)) = 0\n"
       "R1 = 2700  R2 = 2000  Chyba abs(R-(R1+R2)) = 0\n\n"},
      {{"--parallel", "--stock", "E24", "--top", "4", "6"},
       "R1 = 51  R2 = 6.8  Chyba abs(R-(R1||R2)) = 0\n"
       "R1 = 30  R2 = 7.5  Chyba abs(R-(R1||R2)) = 0\n"
       "R1 = 15  R2 = 10  Chyba abs(R-(R1||R2)) = 0\n"
       "R1 = 12  R2 = 12  Chyba abs(R-(R1||R2)) = 0\n\n"},
      {{"--parallel", "-u", "kOhm", "0.6"}, "R1 = 1500  R2 = 1000  Chyba abs(R-(R1||R2)) = 0\n"},
      // The built-in stock's texts keep no fraction; these do.
      {{"--parallel", "687.5"}, "R1 = 2200  R2 = 1000  Chyba abs(R-(R1||R2)) = 0\n"},
      {{"--any", "4.7"}, "R1 = 12  R2 = 8  Chyba abs(R-(R1||R2)) = 0.10000038\n"},
  };
  // In the last case 12 and 8 in parallel are 4.8. As floats 4.8 and 4.7 lie 0.10000038 apart, and
  // the expected text shows that difference and not a rounded 0.1.
  for (const auto& c : cases) {
    const Outcome got = Calc(c.args);
    EXPECT_EQ(got.status, 0) << ::testing::PrintToString(c.args) << got.errors;
    EXPECT_EQ(got.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.errors, "");
  }
  // The same answers in rows: the join last, no R2 for one part.
  const Outcome rows = Calc({"--tsv", "--any", "--stock=E24", "-u", "kOhm", "--top=2", "4.7", "x"});
  EXPECT_EQ(rows.status, 1);
  // A single part leaves the r2 field empty rather than out, so the columns after it keep their
  // places.
  EXPECT_EQ(rows.out, std::string(Header) +
                          "4.7\tkOhm\t1\t4700\t\t0\t\tsingle\t0\n"
                          "4.7\tkOhm\t2\t3600\t1100\t0\t\tseries\t0\n"
                          "x\tkOhm\t1\t\t\t\targument 8: 'x' is not a valid floating point value.\t\t\n");
}

// The error as a share of the target: 100 * error / |target|, nearest
// single, shortest text; nothing to share for a target of 0.
TEST(SerioveCalc, WritesTheErrorAsAPercentOfTheTarget) {
  // The smallest pair of the built-in stock is 1 + 1, so these targets are missed by 2, by 7 and
  // by 2 again. The percents are none for 0, 100 * 7 / 5 = 140, and 100 * 2 / 1e-30 = 2E32.
  const Outcome got = Calc({"--tsv", "0", "-5", "1e-30"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, std::string(Header) +
                         "0\tOhm\t1\t1\t1\t2\t\tseries\t\n"
                         "-5\tOhm\t1\t1\t1\t7\t\tseries\t140\n"
                         "1e-30\tOhm\t1\t1\t1\t2\t\tseries\t2E32\n");
  // 10 + 2.2 is 12.2, so 13 is missed by 0.8, which single precision turns into 0.8000002; the
  // percent is taken from that error and gives 6.1538477.
  const Outcome fraction = Calc({"--tsv", "--stock", "E3", "13"});
  EXPECT_EQ(fraction.out, std::string(Header) + "13\tOhm\t1\t10\t2.2\t0.8000002\t\tseries\t6.1538477\n");
}

// A value with a letter answers byte for byte as its number typed in the
// letter's unit, in every form and choice of joins; its unit wins over -u
// and names the rows' unit.
TEST(SerioveCalc, AnswersLetterValuesAsTheirNumberInTheLettersUnit) {
  // Pairs a value holding a letter with the arguments that ask for the same resistance in plain
  // digits. The letter stands where the decimal separator would, as in 4k7, or after the number,
  // as in 4.7k.
  const struct {
    std::string letterValue;
    std::vector<std::string> asTyped;
  } cases[] = {
      {"4k7", {"-u", "kOhm", "4.7"}}, {"470R", {"470"}},        {"R47", {"0.47"}},
      {"2M2", {"-u", "MOhm", "2.2"}}, {"4.7k", {"-u", "kOhm", "4.7"}}, {"0R1", {"0.1"}},
      {"1K5", {"-u", "kOhm", "1.5"}}, {"10M", {"-u", "MOhm", "10"}},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, {"--top", "3"}, {"--any", "--stock", "E24", "--top", "2"}, {"--parallel"}}) {
      std::vector<std::string> letter = mode, typed = mode;
      // Each letter value is given along with -u MOhm, which would make 470R a million times too
      // large if the option won over the letter.
      letter.insert(letter.end(), {"-u", "MOhm", c.letterValue});
      typed.insert(typed.end(), c.asTyped.begin(), c.asTyped.end());
      const Outcome got = Calc(letter), expected = Calc(typed);
      EXPECT_EQ(got.status, 0) << c.letterValue << got.errors;
      EXPECT_EQ(got.out, expected.out) << c.letterValue << " " << ::testing::PrintToString(mode);
      // --tsv goes to the front, so that the value stays the last argument in both commands.
      letter.insert(letter.begin(), "--tsv");
      typed.insert(typed.begin(), "--tsv");
      std::string typedRows = Calc(typed).out;
      // The rows differ only in the value as written.
      std::string typedValue = c.asTyped.back();
      // Searching for the value between a newline and a tab finds it in the first column alone: a
      // 470 in the r1 column does not match. The header line supplies the newline before the first
      // row. With --top 3 there are three rows to rewrite, hence the loop.
      for (std::size_t at = typedRows.find("\n" + typedValue + "\t"); at != std::string::npos;
           at = typedRows.find("\n" + typedValue + "\t", at + 1))
        typedRows.replace(at + 1, typedValue.size(), c.letterValue);
      EXPECT_EQ(Calc(letter).out, typedRows) << c.letterValue << " " << ::testing::PrintToString(mode);
    }
  }
  // The number part takes the locale's separator; the letter reads alike
  // in every locale.
  const std::vector<std::string> comma = {"LC_ALL=de_DE.UTF-8", "LOCPATH=" SERIOVE_TEST_LOCALES};
  const Outcome commaLetters = Calc({"4,7k", "4k7"}, std::nullopt, comma);
  EXPECT_EQ(commaLetters.status, 0) << commaLetters.errors;
  EXPECT_EQ(commaLetters.out, "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\n"
                              "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\n");
  // An ambiguous letter is a failure of that one value, with status 1, not a usage error.
  const Outcome refused = Calc({"4m7"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.errors,
            "seriove-calc: argument 1: '4m7' has a lowercase m, which may mean milli or mega; the letters are R or r "
            "for ohm, k or K for kilo-ohm, M for mega-ohm.\n");
}

TEST(SerioveCalcJoins, RefusesParallelWithAny) {
  // Neither option silently wins by coming last, and the message names the two in the same order
  // whichever was given first.
  for (const auto& args : {std::vector<std::string>{"--parallel", "--any", "1"},
                           std::vector<std::string>{"--any", "5", "--parallel"}}) {
    const Outcome got = Calc(args);
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.errors,
              "seriove-calc: options '--parallel' and '--any' exclude each other\n"
              "Try 'seriove-calc --help' for more information.\n");
  }
}

// Dividers and regulator resistors: the examples users ask for, to the
// last digit, in captions and rows.
TEST(SerioveCalcDivider, AnswersTheExamplesOfEveryMode) {
  // The expected outputs can be checked by hand. --divider gives Vin * R2 / (R1 + R2): 12 * 2200 /
  // 8000 = 3.3. --feedback gives Vref * (1 + R1 / R2): 0.8 * (1 + 4300 / 820) = 4.995122. --adjust
  // swaps the legs, Vref * (1 + R2 / R1): 1.25 * (1 + 390 / 130) = 5. With --total 1k, equal
  // errors come in the order 520, 480, 440, 400, nearest to 1000 first.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--divider", "12", "--top", "3", "3.3"},
       "R1 = 5800  R2 = 2200  Vout = 3.3  Chyba abs(V-Vout) = 0\n"
       "R1 = 10000  R2 = 3800  Vout = 3.3043478  Chyba abs(V-Vout) = 0.004347826\n"
       "R1 = 18000  R2 = 6800  Vout = 3.2903225  Chyba abs(V-Vout) = 0.009677419\n\n"},
      {{"--divider", "12", "--stock", "E24", "3.3"},
       "R1 = 2400  R2 = 910  Vout = 3.2990937  Chyba abs(V-Vout) = 0.0009063444\n"},
      {{"--feedback", "0.8", "--stock", "E24", "--top", "4", "5"},
       "R1 = 4300  R2 = 820  Vout = 4.995122  Chyba abs(V-Vout) = 0.004878049\n"
       "R1 = 6800  R2 = 1300  Vout = 4.9846153  Chyba abs(V-Vout) = 0.015384615\n"
       "R1 = 3600  R2 = 680  Vout = 5.035294  Chyba abs(V-Vout) = 0.03529412\n"
       "R1 = 2700  R2 = 510  Vout = 5.035294  Chyba abs(V-Vout) = 0.03529412\n\n"},
      {{"--adjust", "1.25", "--stock", "E24", "--total", "1k", "--top", "4", "5"},
       "R1 = 130  R2 = 390  Vout = 5  Chyba abs(V-Vout) = 0\n"
       "R1 = 120  R2 = 360  Vout = 5  Chyba abs(V-Vout) = 0\n"
       "R1 = 110  R2 = 330  Vout = 5  Chyba abs(V-Vout) = 0\n"
       "R1 = 100  R2 = 300  Vout = 5  Chyba abs(V-Vout) = 0\n\n"},
      // A leg of two parts is written as parts lists write it.
      {{"--divider", "12", "--any", "--stock", "E24", "--top", "2", "3.3"},
       "R1 = 7500+1200  R2 = 3300  Vout = 3.3  Chyba abs(V-Vout) = 0\n"
       "R1 = 5100+3600  R2 = 3300  Vout = 3.3  Chyba abs(V-Vout) = 0\n\n"},
      {{"--divider", "10", "--any", "--stock", "E12", "--total", "100", "0.909090909090909090909"},
       "R1 = 100  R2 = 10  Vout = 0.90909094  Chyba abs(V-Vout) = 9.090909E-23\n"},
  };
  // The last case shows the precision of the error. 10 * 10 / 110 is 0.909090... without end, and
  // the target is cut after 21 decimals, so they differ by 9.09E-23. A float could not tell them
  // apart; the text of Vout is rounded to a single, the error is not computed from it.
  for (const auto& c : cases) {
    const Outcome got = Calc(c.args);
    EXPECT_EQ(got.status, 0) << ::testing::PrintToString(c.args) << got.errors;
    EXPECT_EQ(got.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.errors, "");
  }
  // --total takes letters as values do: 1k is 1000.
  EXPECT_EQ(Calc({"--adjust", "1.25", "--stock", "E24", "--total", "1000", "--top", "4", "5"}).out, cases[3].out);
}

TEST(SerioveCalcDivider, WritesRowsAndARowForEachValueThatFails) {
  // The second column is now the supply and the message comes last. The places in the messages
  // count --tsv as 1 and thus 13 as 10; the "--" is 14, which puts -1 at 15.
  const Outcome got = Calc({"--tsv", "--divider", "12", "--any", "--stock", "E24", "--top", "2", "3.3", "13", "abc",
                            "4k7", "0", "--", "-1"});
  EXPECT_EQ(got.status, 1);
  // A failing row leaves r1, r2, vout, error and percent empty and still has nine fields. The
  // range is open at both ends: a divider gives neither 0 nor its full supply.
  EXPECT_EQ(got.out,
            "value\tvin\trank\tr1\tr2\tvout\terror\tpercent\tmessage\n"
            "3.3\t12\t1\t7500+1200\t3300\t3.3\t0\t0\t\n"
            "3.3\t12\t2\t5100+3600\t3300\t3.3\t0\t0\t\n"
            "13\t12\t1\t\t\t\t\t\targument 10: '13' is outside the divider's range: above 0 and below 12.\n"
            "abc\t12\t1\t\t\t\t\t\targument 11: 'abc' is not a valid floating point value.\n"
            "4k7\t12\t1\t\t\t\t\t\targument 12: '4k7' is not a voltage: a letter names ohms, volts are "
            "written without one.\n"
            "0\t12\t1\t\t\t\t\t\targument 13: '0' is out of range: a voltage is above 0 and at most "
            "3.4028235E38.\n"
            "-1\t12\t1\t\t\t\t\t\targument 15: '-1' is out of range: a voltage is above 0 and at most "
            "3.4028235E38.\n");
  EXPECT_NE(got.errors.find("seriove-calc: argument 10: '13' is outside"), std::string::npos);

  // A regulator's output has no upper limit from its reference, only a lower one, so the message
  // names just "above 0.8". The percent is 100 * 0.004878049 / 5 = 0.09756097.
  const Outcome regulator = Calc({"--tsv", "--feedback", "0.8", "--stock", "E24", "5", "0.5"});
  EXPECT_EQ(regulator.status, 1);
  EXPECT_EQ(regulator.out,
            "value\tvref\trank\tr1\tr2\tvout\terror\tpercent\tmessage\n"
            "5\t0.8\t1\t4300\t820\t4.995122\t0.004878049\t0.09756097\t\n"
            "0.5\t0.8\t1\t\t\t\t\t\targument 7: '0.5' is outside the regulator's range: above 0.8.\n");

  // 3 V from 12 V is a possible output, but the total has to lie within a factor of sqrt(10) of
  // 0.01 ohms, at most about 0.032, and the smallest two legs of the built-in stock already make
  // 2.
  const Outcome none = Calc({"--divider", "12", "--total", "0.01", "3"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.errors, "seriove-calc: argument 5: '3' has no divider: no two legs total within a factor of "
                         "sqrt(10) of 0.01 ohms.\n");
}

// An output equal to a regulator's reference divides by zero in the ratio
// it asks for: it must be that value's failure, with the answers around it
// written, from the arguments and from standard input alike.
TEST(SerioveCalcDivider, RefusesAnOutputAtTheReferenceAndAnswersTheOthers) {
  // By the formula of --adjust, 1.25 * (1 + 4800 / 1600) = 5 and 1.25 * (1 + 3800 / 1000) = 6,
  // both without error.
  const std::string good5 = "R1 = 1600  R2 = 4800  Vout = 5  Chyba abs(V-Vout) = 0\n";
  const std::string good6 = "R1 = 1000  R2 = 3800  Vout = 6  Chyba abs(V-Vout) = 0\n";
  // Three spellings of the same voltage. The message quotes each as typed but names the limit as
  // 1.25, so the comparison is by value and not by text.
  for (const std::string at : {"1.25", "1.250", "125e-2"}) {
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--any", "--stock", "E12"},
                                                   {"--total", "100"}}) {
      SCOPED_TRACE(at + " " + ::testing::PrintToString(extra));
      std::vector<std::string> args = {"--adjust", "1.25"};
      args.insert(args.end(), extra.begin(), extra.end());
      const std::string message = "'" + at + "' is outside the regulator's range: above 1.25.\n";
      // The arguments hold no values yet, so the program reads them from standard input; the
      // values are appended after this run for the second one.
      const Outcome fromLines = Calc(args, "5\n" + at + "\n6\n");
      EXPECT_EQ(fromLines.status, 1);
      EXPECT_EQ(fromLines.errors, "seriove-calc: line 2: " + message);
      args.insert(args.end(), {"5", at, "6"});
      const Outcome fromArguments = Calc(args);
      EXPECT_EQ(fromArguments.status, 1);
      // The failing value is the last but one argument. Places count from 1, so its place is
      // size() - 1: with no extra options the five arguments are --adjust, 1.25, 5, 1.25, 6 and
      // the place is 4.
      EXPECT_EQ(fromArguments.errors, "seriove-calc: argument " + std::to_string(args.size() - 1) + ": " + message);
      EXPECT_EQ(fromLines.out, fromArguments.out);
      if (extra.empty()) {
        EXPECT_EQ(fromLines.out, good5 + good6);
      } else {
        // Other stocks and totals lead to other parts, so here the test asks only that both good
        // values are answered, in one line each.
        EXPECT_EQ(std::count(fromLines.out.begin(), fromLines.out.end(), '\n'), 2) << fromLines.out;
      }
    }
  }
  const Outcome rows = Calc({"--tsv", "--adjust", "1.25"}, "5\n1.25\n");
  EXPECT_EQ(rows.status, 1);
  EXPECT_EQ(rows.out, "value\tvref\trank\tr1\tr2\tvout\terror\tpercent\tmessage\n"
                      "5\t1.25\t1\t1600\t4800\t5\t0\t0\t\n"
                      "1.25\t1.25\t1\t\t\t\t\t\tline 2: '1.25' is outside the regulator's range: above 1.25.\n");
}

TEST(SerioveCalcDivider, RefusesOptionsThatDoNotFitADivider) {
  // Each message is compared as the beginning of the first error line. The last entry thus checks
  // that --total is named and leaves the reason open. Where two options exclude each other, they
  // are named in the order given.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--divider", "12", "--feedback", "0.8", "1"}, "options '--divider' and '--feedback' exclude each other"},
      {{"--adjust", "1.25", "--divider", "12", "1"}, "options '--adjust' and '--divider' exclude each other"},
      {{"--divider", "12", "-u", "kOhm", "1"}, "option '-u' does not apply to '--divider': voltages are in volts, "
                                                "'--total' in ohms"},
      {{"--parallel", "--feedback", "0.8", "1"}, "option '--parallel' does not apply to '--feedback': a leg is one "
                                                 "part, or any with '--any'"},
      {{"--total", "10k", "1"}, "option '--total' needs '--divider', '--feedback' or '--adjust'"},
      {{"--divider"}, "option '--divider' needs a voltage"},
      {{"--divider", "12", "--total"}, "option '--total' needs a resistance"},
      {{"--divider", "4k7", "1"}, "option '--divider': '4k7' is not a voltage: a letter names ohms, volts are "
                                  "written without one"},
      {{"--divider", "twelve", "1"}, "option '--divider': 'twelve' is not a valid floating point value"},
      {{"--feedback", "0", "1"}, "option '--feedback': '0' is out of range: a voltage is above 0 and at most "
                                 "3.4028235E38"},
      {{"--divider", "1e39", "1"}, "option '--divider': '1e39' is out of range: a voltage is above 0 and at most "
                                   "3.4028235E38"},
      {{"--divider", "12", "--total", "-1k", "1"}, "option '--total': '-1k' is out of range: a total is above 0 and "
                                                   "at most 3.4028235E38"},
      {{"--divider", "12", "--total", "4m7", "1"}, "option '--total': "},
  };
  for (const auto& c : cases) {
    const Outcome got = Calc(c.args);
    EXPECT_EQ(got.status, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.out, "");
    // find must return 0, so the message has to start the text; cutting at the first newline keeps
    // a match further down from counting.
    EXPECT_EQ(got.errors.substr(0, got.errors.find('\n') + 1).find("seriove-calc: " + c.message), 0u)
        << got.errors;
    EXPECT_TRUE(got.errors.ends_with(Hint)) << got.errors;
  }
}

TEST(SerioveCalcStock, AnswersFromAFileOfValues) {
  const std::string drawer = StockFile("drawer.txt", Drawer);
  // 4.7 + 0.33 should hit 5.03 exactly, but the floats end up one step apart, and a step between 4
  // and 8 is 4.7683716E-7. 0.00003 is met by using 1.5E-5 twice: a value in the stock may serve
  // for both parts.
  const Outcome got = Calc({"--stock", drawer, "--top", "4"}, "5.03\n0.00003\n");
  EXPECT_EQ(got.status, 0) << got.errors;
  EXPECT_EQ(got.out,
            "R1 = 4.7  R2 = 0.33  Chyba abs(R-(R1+R2)) = 4.7683716E-7\n"
            "R1 = 4.7  R2 = 1.5E-5  Chyba abs(R-(R1+R2)) = 0.32998562\n"
            "R1 = 2.2  R2 = 2.2  Chyba abs(R-(R1+R2)) = 0.6300001\n"
            "R1 = 4.7  R2 = 2.2  Chyba abs(R-(R1+R2)) = 1.8699994\n"
            "\n"
            "R1 = 1.5E-5  R2 = 1.5E-5  Chyba abs(R-(R1+R2)) = 0\n"
            "R1 = 0.33  R2 = 1.5E-5  Chyba abs(R-(R1+R2)) = 0.329985\n"
            "R1 = 0.33  R2 = 0.33  Chyba abs(R-(R1+R2)) = 0.65997005\n"
            "R1 = 2.2  R2 = 1.5E-5  Chyba abs(R-(R1+R2)) = 2.199985\n"
            "\n");
  // The unit applies to the value asked for and not to the stock, whose file is in ohms: 2 kOhm is
  // met by 1000 + 1000.
  const Outcome rows = Calc({"--tsv", "-u", "kOhm", "--top", "4", "--stock", drawer, "2"});
  EXPECT_EQ(rows.status, 0) << rows.errors;
  EXPECT_EQ(rows.out, std::string(Header) +
                          "2\tkOhm\t1\t1000\t1000\t0\t\tseries\t0\n"
                          "2\tkOhm\t2\t1000\t4.7\t995.3\t\tseries\t49.765\n"
                          "2\tkOhm\t3\t1000\t2.2\t997.8\t\tseries\t49.89\n"
                          "2\tkOhm\t4\t1000\t0.33\t999.67\t\tseries\t49.983498\n");
  // A stock of one value has one pair, however many are asked for.
  const Outcome single = Calc({"--tsv", "--top", "5", "--stock", StockFile("one.txt", "10\n"), "7"});
  EXPECT_EQ(single.out, std::string(Header) + "7\tOhm\t1\t10\t10\t13\t\tseries\t185.71428\n");
}

TEST(SerioveCalcStock, GivesTheSameWithTopOneAsWithout) {
  const std::string drawer = StockFile("drawer.txt", Drawer);
  std::string input;
  // 400 well-formed numbers with exponents from -5 to 5, made by arithmetic and not at random. The
  // three lines added below fail as malformed, empty and overflowing.
  for (int k = 0; k < 400; ++k) input += std::to_string(k * 7919 % 100000) + "e" + std::to_string(k % 11 - 5) + "\n";
  input += "x\n\n1e39\n";
  for (const std::string& stock : {std::string("E6"), std::string("E192"), drawer})
    for (const std::vector<std::string>& form : {std::vector<std::string>{}, {"--tsv"}}) {
      std::vector<std::string> args = form;
      args.insert(args.end(), {"--stock", stock});
      const Outcome plain = Calc(args, input);
      args.insert(args.end(), {"--top", "1"});
      const Outcome top = Calc(args, input);
      EXPECT_EQ(plain.status, 1);
      // In captions the failing lines leave nothing on standard output: 400 lines. In rows they
      // have one each, and the header makes 404. With --top 1 no empty line follows a value.
      EXPECT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), form.empty() ? 400 : 404);
      EXPECT_EQ(top.status, plain.status);
      EXPECT_TRUE(top.out == plain.out) << stock << ::testing::PrintToString(form);
      EXPECT_EQ(top.errors, plain.errors);
    }
}

TEST(SerioveCalcStock, FailsValuesAsWithoutAStock) {
  for (const std::vector<std::string>& form : {std::vector<std::string>{}, {"--tsv"}}) {
    // Two arguments in the same place either way, so the values keep theirs.
    const auto run = [&form](std::string option, std::string argument) {
      std::vector<std::string> args = form;
      args.insert(args.end(), {"-u", "MOhm", "x", "3.5E32", option, argument, "--", "-y"});
      return Calc(args, std::nullopt);
    };
    // x, 3.5E32 in MOhm and -y fail before any stock is asked, so the output, too, must be the
    // same with the built-in stock and with E12.
    const Outcome builtIn = run("--top", "1");
    const Outcome fromStock = run("--stock", "E12");
    EXPECT_EQ(fromStock.status, 1);
    EXPECT_NE(fromStock.errors, "");
    EXPECT_EQ(fromStock.errors, builtIn.errors);
    EXPECT_EQ(fromStock.out, builtIn.out);
  }
}

TEST(SerioveCalcStock, StopsAtABadStockBeforeAnyAnswer) {
  const std::string missing = (Tmp().Path() / "no-such-drawer.txt").string();
  const std::string bad = StockFile("bad.txt", "1\n\n# 4,7 below\n4,7\n2\n");
  const std::string empty = StockFile("empty.txt", "# nothing yet\n\n");
  // The carriage returns are no part of the values, so the message quotes 0 and not 0 with a
  // control character.
  const std::string zero = StockFile("zero.txt", "10\r\n0\r\n");
  const std::string escape = Tmp().Path().string() + "/\033[2J";
  // The unknown unit is reported although the stock is missing too: the arguments are checked as a
  // whole before a stock is opened. Of two --stock options the earlier one is not even complained
  // about.
  const struct { std::vector<std::string> args; std::string message; } cases[] = {
      {{"--stock", missing, "4.7"}, missing + ": No such file or directory."},
      {{"--tsv", "--stock", bad, "4.7"}, bad + ":4: '4,7' is not a valid floating point value."},
      {{"--stock", empty, "--top", "3"}, empty + ": no values."},
      {{"--stock", zero}, zero + ":2: '0' is not a positive resistance."},
      // Series names are exact; a missing file that may have meant one names them.
      {{"--stock", "e24", "1"}, "e24: No such file or directory, and not a series: E3, E6, E12, E24, E48, E96 or E192."},
      {{"--stock", escape, "1"}, Tmp().Path().string() + "/?[2J: No such file or directory."},
      {{"--stock", "E24", "--stock", missing, "1"}, missing + ": No such file or directory."},  // the last counts
      {{"--stock", missing, "-u", "mOhm", "1"}, "unknown unit 'mOhm' (choose Ohm, kOhm or MOhm)"},
      {{"1", "--stock"}, "option '--stock' needs a series or a file"},
  };
  for (const auto& c : cases) {
    // Standard input holds values too: none may be answered.
    const Outcome got = Calc(c.args, "4700\n");
    EXPECT_EQ(got.status, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.out, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.errors, "seriove-calc: " + c.message + "\n" + std::string(Hint)) << ::testing::PrintToString(c.args);
  }
  // Help and version win over a bad stock.
  EXPECT_EQ(Calc({"--stock", missing, "--help"}).status, 0);
  EXPECT_EQ(Calc({"--stock", missing, "-V"}).out, "seriove-calc " SERIOVE_TEST_VERSION "\n");
}

TEST(SerioveCalcStock, ReadsLetterValuesOfAFileAsTheSameValuesInDecimals) {
  // The drawer again, written as parts lists write it: the same answers.
  // Saved with a byte order mark, as Notepad may save it, too.
  const std::string letters = StockFile("letters.txt", "# drawer\n4R7\nR33\n2r2\n1k\n1.5E-5\n4.7R\n");
  // The byte order mark stands directly before the '#', so it must be skipped for the first line
  // to be taken as a comment.
  const std::string marked = StockFile("marked.txt", "\xEF\xBB\xBF" + std::string(Drawer));
  const std::string decimals = StockFile("decimals.txt", Drawer);
  for (const std::vector<std::string>& form : {std::vector<std::string>{}, {"--tsv"}}) {
    std::vector<std::string> args = form;
    args.insert(args.end(), {"--top", "5", "--stock"});
    std::vector<std::string> withDecimals = args;
    withDecimals.push_back(decimals);
    // The file of decimals gives the expected output. 2e3 is asked for so that the 1k line, too,
    // has to be read as 1000.
    const Outcome expected = Calc(withDecimals, "5.03\n0.00003\n2e3\n");
    for (const std::string& file : {letters, marked}) {
      std::vector<std::string> withFile = args;
      withFile.push_back(file);
      const Outcome got = Calc(withFile, "5.03\n0.00003\n2e3\n");
      EXPECT_EQ(got.status, 0) << got.errors;
      EXPECT_NE(got.out, "");
      EXPECT_EQ(got.out, expected.out) << file;
    }
  }
  // And a file of kilo- and mega-ohms: each the nearest single to its value in ohms.
  const std::string big = StockFile("big.txt", "4k7\n2M2\n1K5\n");
  // 4700 + 1500 meets 6200. The second best misses by 3200 on either side, 1500 + 1500 = 3000
  // below or 4700 + 4700 = 9400 above, and the lower sum is expected.
  const Outcome rows = Calc({"--tsv", "--top", "2", "--stock", big, "6200"});
  EXPECT_EQ(rows.out, std::string(Header) + "6200\tOhm\t1\t4700\t1500\t0\t\tseries\t0\n6200\tOhm\t2\t1500\t1500\t3200\t\tseries\t51.612904\n");
}

TEST(SerioveCalcStock, TellsEveryBadLineOfAStockBeforeAnyAnswer) {
  std::string text = "# drawer\n4k7\n";
  std::string expected;
  for (int line = 3; line <= 27; ++line) {
    text += line % 2 == 0 ? "4m7\n" : "x\033[2J\n";
    if (line <= 22)
      expected += "seriove-calc: " + (Tmp().Path() / "many.txt").string() + ":" + std::to_string(line) +
                  (line % 2 == 0 ? ": '4m7' has a lowercase m, which may mean milli or mega; the letters are R or r for "
                                   "ohm, k or K for kilo-ohm, M for mega-ohm.\n"
                                 : ": 'x?[2J' is not a valid floating point value.\n");
  }
  const std::string many = StockFile("many.txt", text);
  expected += "seriove-calc: " + many + ": 5 more bad lines.\n" + std::string(Hint);
  const Outcome got = Calc({"--stock", many}, "4700\n");
  EXPECT_EQ(got.status, 2);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.errors, expected);
  // A file in UTF-16 is no stock at all, rather than other numbers.
  const Outcome wide = Calc({"--stock", StockFile("wide.txt", "\xFF\xFE" "4\0.\0" "7\0\n\0"s), "5"});
  EXPECT_EQ(wide.status, 2);
  EXPECT_EQ(wide.out, "");
  const std::string wideName = (Tmp().Path() / "wide.txt").string();
  // In UTF-16 a newline is the byte 0x0A followed by a NUL. Splitting at the newline therefore
  // gives a first line with NULs between the characters and a second line of one NUL, hence two
  // messages. The s suffix above is what keeps those NULs in the string.
  EXPECT_EQ(wide.errors, "seriove-calc: " + wideName + ":1: the line holds a NUL byte (files in UTF-16 are not read).\n" +
                             "seriove-calc: " + wideName + ":2: the line holds a NUL byte (files in UTF-16 are not read).\n" +
                             std::string(Hint));
}

TEST(SerioveCalcStock, RefusesAStockFromTheInputTheValuesComeFrom) {
  const std::string message =
      "seriove-calc: the stock and the values cannot both come from standard input; give the values as arguments\n" +
      std::string(Hint);
  // One file is given as standard input and named as the stock in several ways: as "-", through
  // /dev and /proc, by its own path and through a link. The refusal cannot rest on the spelling;
  // the last two do not look like standard input at all.
  const fs::path input = Tmp().Path() / "values.in";
  WriteFile(input, "4700\n12\n");
  const fs::path link = Tmp().Path() / "values-link";
  // create_symlink throws if the link exists, which it would when the tests are repeated in one
  // process.
  fs::remove(link);
  fs::create_symlink(input, link);
  for (const std::string& stock : std::vector<std::string>{"-", "/dev/stdin", "/dev/fd/0", "/proc/self/fd/0", input.string(), link.string()}) {
    const Outcome got = CalcFromFile({"--stock", stock}, input);
    EXPECT_EQ(got.status, 2) << stock;
    EXPECT_EQ(got.out, "") << stock;
    EXPECT_EQ(got.errors, message) << stock;
  }
  // Through a pipe as well, where reading it twice would lose the values.
  // The values are in the pipe, and its writing end closed, before the
  // program starts: it refuses without reading and exits at once, and a
  // write after that would end this test by SIGPIPE.
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  ASSERT_EQ(::write(pipeFds[1], "4700\n", 5), 5);
  ::close(pipeFds[1]);
  const fs::path out = Tmp().Path() / "pipe.out", err = Tmp().Path() / "pipe.err";
  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = Spawn({"--stock", "/dev/stdin"}, {"LC_ALL=C"}, pipeFds[0], outFd, errFd);
  ::close(pipeFds[0]);
  ::close(outFd);
  ::close(errFd);
  ASSERT_GT(pid, 0);
  // The child's output is a few short lines into files, so it can be waited for first and read
  // afterwards.
  EXPECT_EQ(Finish(pid).status, 2);
  EXPECT_EQ(ReadFile(out), "");
  EXPECT_EQ(ReadFile(err), message);
  // With the values as arguments, standard input is free for the stock.
  WriteFile(input, "# drawer\n4k7\n330\n");
  // 4700 + 330 is 5030, so the first value is met and the second, 5000, is missed by 30.
  for (const std::string stock : {"-", "/dev/stdin"}) {
    const Outcome got = CalcFromFile({"--stock", stock, "5030", "5000"}, input);
    EXPECT_EQ(got.status, 0) << stock << got.errors;
    EXPECT_EQ(got.out, "R1 = 4700  R2 = 330  Chyba abs(R-(R1+R2)) = 0\nR1 = 4700  R2 = 330  Chyba abs(R-(R1+R2)) = 30\n")
        << stock;
  }
  WriteFile(input, "4,7\n");
  // Having no path, the stock is named "(standard input)" in the message, with the line number as
  // for a file.
  const Outcome bad = CalcFromFile({"--stock", "-", "5"}, input);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors, "seriove-calc: (standard input):1: '4,7' is not a valid floating point value.\n" + std::string(Hint));
  // Other files and series are not standard input, even when it is empty.
  EXPECT_EQ(Calc({"--stock", "E3"}, "4700\n").status, 0);
  EXPECT_EQ(Calc({"--stock", StockFile("other.txt", "1\n")}, "2\n").out, "R1 = 1  R2 = 1  Chyba abs(R-(R1+R2)) = 0\n");
}

TEST(SerioveCalc, KeepsTheC1ControlsOfEachCharsetFromTheTerminal) {
  // printf '\2352;T\234\n' retitled an 8-bit xterm: 0x9D is OSC, 0x9C ST.
  const std::string osc = "\x9D" "2;T\x9C";
  // In the C locale the text is judged byte by byte: 0x80 to 0x9F become '?' and other high bytes
  // pass, so of E2 80 AE only the middle byte is replaced. In UTF-8 it is judged by character: C2
  // 9D is one control and one '?', and bytes that form no character give a '?' each.
  const struct { std::string locale; std::string input; std::string shown; } cases[] = {
      {"C", osc, "?2;T?"},
      {"C", "\xC2\x9D" "2;T\xC2\x9C", "\xC2?2;T\xC2?"},
      {"C", "caf\xE9", "caf\xE9"},  // Latin-1 letters pass
      {"C.UTF-8", osc, "?2;T?"},    // no UTF-8: each byte a '?'
      {"C.UTF-8", "\xC2\x9D" "2;T\xC2\x9C", "?2;T?"},
      {"C.UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"C.UTF-8", "\xC0\x9B\xFF", "???"},
      // Format characters: U+202E reverses the rest of the terminal line,
      // U+200B and a byte order mark are invisible.
      {"C.UTF-8", "\xE2\x80\xAE" "3.3", "?3.3"},
      {"C.UTF-8", "3\xE2\x80\x8B" ".3\xEF\xBB\xBF", "3?.3?"},
      {"C", "\xE2\x80\xAE" "3.3", "\xE2?\xAE" "3.3"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> env = {"LC_ALL=" + c.locale};
    // The same bytes go through the places where the program repeats what it was given: a line of
    // input, an argument in rows, a unit name, a line of a stock file and the name of a stock
    // file.
    const Outcome got = Calc({}, c.input + "\n", env);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.errors, "seriove-calc: line 1: '" + c.shown + "' is not a valid floating point value.\n")
        << c.locale << " " << ::testing::PrintToString(c.input);
    const Outcome rows = Calc({"--tsv", c.input}, std::nullopt, env);
    EXPECT_EQ(rows.out, std::string(Header) + c.shown + "\tOhm\t1\t\t\t\targument 2: '" + c.shown +
                            "' is not a valid floating point value.\t\t\n")
        << c.locale;
    const Outcome usage = Calc({"-u", c.input}, std::nullopt, env);
    EXPECT_EQ(usage.errors, "seriove-calc: unknown unit '" + c.shown + "' (choose Ohm, kOhm or MOhm)\n" + std::string(Hint))
        << c.locale;
    // A stock file's name and its lines are the user's bytes too.
    const std::string stock = StockFile("c1.txt", "1\n" + c.input + "\n");
    const Outcome fromStock = Calc({"--stock", stock, "1"}, std::nullopt, env);
    EXPECT_EQ(fromStock.errors, "seriove-calc: " + stock + ":2: '" + c.shown +
                                    "' is not a valid floating point value.\n" + std::string(Hint))
        << c.locale;
    // No file of that name exists, so the name ends up in the message. The folder's own part of
    // the path is plain text and stays as it is.
    const Outcome named = Calc({"--stock", Tmp().Path().string() + "/" + c.input, "1"}, std::nullopt, env);
    EXPECT_EQ(named.errors, "seriove-calc: " + Tmp().Path().string() + "/" + c.shown + ": No such file or directory.\n" +
                                std::string(Hint))
        << c.locale;
  }
}

// The peak a child reports starts from this process's own peak (the child
// shares its memory until exec): bring that down to what is in use now.
[[maybe_unused]] void ForgetOurPeakMemory() {
  ::malloc_trim(0);
  // Writing 5 to clear_refs resets the kernel's record of this process's peak to its present size.
  // malloc_trim has to come first, so that freed heap pages no longer count as present. The
  // temporary stream is closed, and so flushed, at the end of the statement.
  std::ofstream("/proc/self/clear_refs") << "5";
}

TEST(SerioveCalc, HoldsALongLineInMemoryOnce) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory and shadows it";
#else
  // A line is held once, a failing one too: its message, which quotes all
  // of it, is written from the line itself. The input is written a piece at
  // a time, never held here.
  constexpr long LineKiB = 32 * 1024;
  const auto writeLongLine = [](const fs::path& path, std::string_view middle) {
    std::ofstream file(path, std::ios::binary);
    const std::string piece(std::size_t{1} << 20, ' ');
    file << "1\n";
    for (long k = 0; k < LineKiB / 2048; ++k) file << piece;
    file << middle;
    for (long k = 0; k < LineKiB / 2048; ++k) file << piece;
    file << "\n2\n";
  };
  const fs::path good = Tmp().Path() / "long-good.in", bad = Tmp().Path() / "long-bad.in";
  writeLongLine(good, "4700");
  writeLongLine(bad, "x");
  ForgetOurPeakMemory();
  // The baseline: what the program takes for two short lines, to be subtracted from the other two
  // runs.
  const Outcome small = Calc({}, "1\n2\n");
  ForgetOurPeakMemory();
  const Outcome answered = CalcFromFile({}, good);
  ForgetOurPeakMemory();
  const Outcome failed = CalcFromFile({}, bad);
  fs::remove(good);
  fs::remove(bad);
  ASSERT_EQ(answered.status, 0);
  ASSERT_EQ(failed.status, 1);
  // The line is 32 MiB and the growth allowed is 40 MiB, so there is room for buffers but not for
  // a second copy, which would need 64 MiB.
  EXPECT_LT(answered.maxResidentKiB - small.maxResidentKiB, LineKiB * 5 / 4) << answered.maxResidentKiB << " KiB";
  EXPECT_LT(failed.maxResidentKiB - small.maxResidentKiB, LineKiB * 5 / 4) << failed.maxResidentKiB << " KiB";
  // The other side of the bound: growth of more than 24 MiB shows that the measured peaks do
  // contain the line. Without this the limits above would also pass if the measurement saw
  // nothing.
  EXPECT_GT(failed.maxResidentKiB - small.maxResidentKiB, LineKiB * 3 / 4) << "the peaks do not tell the line";
#endif
}

TEST(SerioveCalc, KeepsItsMemoryFlatForLongInput) {
  std::string shortInput, longInput;
  // The numbers repeat after 100000 lines and are at most seven characters long, so the two inputs
  // differ in length and not in kind.
  for (long k = 0; k < 1000; ++k) shortInput += std::to_string(k * 7919 % 100000) + ".5\n";
  for (long k = 0; k < 400000; ++k) longInput += std::to_string(k * 7919 % 100000) + ".5\n";
  const Outcome small = Calc({}, shortInput), large = Calc({}, longInput);
  ASSERT_EQ(small.status, 0);
  ASSERT_EQ(large.status, 0);
  // Checked before the memory, so that a run that stopped early cannot pass for a frugal one.
  ASSERT_EQ(std::count(large.out.begin(), large.out.end(), '\n'), 400000);
  // Four hundred times the input, about 20 MB of output: the process may
  // grow by buffers, not by what it has read or written.
  EXPECT_LT(large.maxResidentKiB - small.maxResidentKiB, 4096)
      << small.maxResidentKiB << " KiB for 1000 lines, " << large.maxResidentKiB << " KiB for 400000";
}

TEST(SerioveCalc, ReportsALineTooLongForMemoryAndGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  // A line longer than the address space the process may have: holding it
  // fails, and that must give that line's message, not an abort, and the
  // lines after it are still answered.
  const fs::path in = Tmp().Path() / "huge.in", out = Tmp().Path() / "huge.out", err = Tmp().Path() / "huge.err";
  // The line is 96 MiB and the limit below is 65536 KiB, or 64 MiB, of address space for the whole
  // process.
  WriteFile(in, "4700\n" + std::string(std::size_t{96} << 20, '1') + "\n12\n");
  // The limit is set in the shell that system starts, so it does not touch the test itself. exec
  // lets the program take the shell's place, and the status returned is the program's own.
  const std::string command = "ulimit -v 65536; exec env LC_ALL=C '" SERIOVE_CALC_PATH "' < '" + in.string() +
                              "' > '" + out.string() + "' 2> '" + err.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(out), "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\n" + Captions("12"));
  EXPECT_EQ(ReadFile(err), "seriove-calc: line 2: Out of memory.\n");
  fs::remove(in);
#endif
}

TEST(SerioveCalcDivider, ReportsAVoltageTooLargeForExactArithmeticAndGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  // A voltage of 30 million digits is exact only as rationals of 100
  // million bits, whose arithmetic does not fit in the limit, though the
  // line itself does (the resistance mode reads and refuses it there): that
  // value fails, the others are answered, and nothing aborts.
  const fs::path in = Tmp().Path() / "digits.in", out = Tmp().Path() / "digits.out", err = Tmp().Path() / "digits.err";
  // Runs the program under the limit with the input file prepared before the call. Both output
  // files are truncated by the redirection, so they hold the latest run alone.
  const auto run = [&](const std::string& options) {
    const std::string command = "ulimit -v 110000; exec env LC_ALL=C '" SERIOVE_CALC_PATH "' " + options + " < '" +
                                in.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string answers = "R1 = 5800  R2 = 2200  Vout = 3.3  Chyba abs(V-Vout) = 0\n"
                              "R1 = 5600  R2 = 4000  Vout = 5  Chyba abs(V-Vout) = 0\n";
  // A decimal digit is worth about 3.32 bits, which makes 30 million of them the 100 million bits
  // named above, some 12 MB for one integer. The line itself takes about 30 MB of the 110000 KiB.
  WriteFile(in, "3.3\n3." + std::string(30000000, '3') + "\n5\n");
  EXPECT_EQ(run("--divider 12"), 1);
  EXPECT_EQ(ReadFile(out), answers);
  EXPECT_EQ(ReadFile(err), "seriove-calc: line 2: Out of memory.\n");
  EXPECT_EQ(run("--tsv --divider 12"), 1);
  // The failing value has its row, with the supply repeated and the answer's fields empty, and the
  // row of the next value follows it directly.
  EXPECT_NE(ReadFile(out).find("\t12\t1\t\t\t\t\t\tline 2: Out of memory.\n5\t12\t1\t5600\t"), std::string::npos);
  // Without --divider the same input still ends with status 1, but memory must not be the reason.
  EXPECT_EQ(run(""), 1);
  EXPECT_EQ(ReadFile(err).find("Out of memory"), std::string::npos);
  // 10^-30000001 V, below the smallest voltage, is refused before any of it.
  WriteFile(in, "3.3\n0." + std::string(30000000, '0') + "1\n5\n");
  EXPECT_EQ(run("--divider 12"), 1);
  EXPECT_EQ(ReadFile(out), answers);
  // The message quotes all the zeros, so just its end is compared, from the value's last digit on.
  EXPECT_TRUE(ReadFile(err).ends_with("1' is out of range: a voltage is at least 1E-4999 and at most 3.4028235E38.\n"));
  fs::remove(in);
  fs::remove(err);
#endif
}

TEST(SerioveCalc, ReportsAFullDiskWithStatusOne) {
  const fs::path err = Tmp().Path() / "full.err";
  // /dev/full accepts being opened and fails writes with "No space left on device". The short
  // outputs fit in a buffer, so the failure may show only when it is flushed at the end, and must
  // still reach the status.
  for (const std::string args : {"4700", "--tsv 1 2", "--help", "--version"}) {
    const std::string command =
        "exec env LC_ALL=C '" SERIOVE_CALC_PATH "' " + args + " > /dev/full 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << args;
    EXPECT_EQ(WEXITSTATUS(status), 1) << args;
    EXPECT_EQ(ReadFile(err), "seriove-calc: cannot write the output: No space left on device\n") << args;
  }
}

// A locale whose decimal separator is ",", compiled from the de_DE source
// the locales package ships into the build tree, once per run, by the ctest
// fixture comma_locale: nothing system-wide changes.
class CommaLocale : public ::testing::Test {
 protected:
  // A pointer made and deleted with the suite, so no global path object has to be built or
  // destroyed outside it. Setting it to nullptr afterwards leaves the suite ready to be set up
  // again.
  static void SetUpTestSuite() { dir_ = new fs::path(SERIOVE_TEST_LOCALES); }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing locale gives this
    // one message and not a series of wrong answers.
    ASSERT_TRUE(fs::exists(*dir_ / "de_DE.UTF-8" / "LC_NUMERIC"))
        << *dir_ / "de_DE.UTF-8" << " is missing: run the test through ctest, whose fixture comma_locale makes it";
  }
  // The variable that tells glibc where to look for compiled locales; the child finds de_DE.UTF-8
  // only if it is passed along.
  static std::string LocPath() { return "LOCPATH=" + dir_->string(); }
  static fs::path* dir_;
};
fs::path* CommaLocale::dir_ = nullptr;

TEST_F(CommaLocale, ReadsAndWritesTheSeparatorOfLcAll) {
  // The separator replaces the point and does not join it: 4.7 is malformed where 4,7 is read.
  const Outcome got = Calc({"-u", "kOhm", "4,7", "4.7"}, std::nullopt, {LocPath(), "LC_ALL=de_DE.UTF-8"});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\n");
  EXPECT_EQ(got.errors, "seriove-calc: argument 4: '4.7' is not a valid floating point value.\n");
  // The comma also appears in the mantissa of a number written with an exponent.
  const Outcome big = Calc({"980000000"}, std::nullopt, {LocPath(), "LC_ALL=de_DE.UTF-8"});
  EXPECT_EQ(big.out, "R1 = 9,8E8  R2 = 20  Chyba abs(R-(R1+R2)) = 0\n");
}

TEST_F(CommaLocale, TakesTheSeparatorFromLcNumericUnlessLcAllSaysOtherwise) {
  // The usual order of the variables: LC_ALL over LC_NUMERIC over LANG. LC_ALL=C thus brings back
  // the point in spite of a German LC_NUMERIC, and with none of them set the C locale applies.
  const struct { std::vector<std::string> env; std::string separator; } cases[] = {
      {{"LC_NUMERIC=de_DE.UTF-8"}, ","},
      {{"LANG=de_DE.UTF-8"}, ","},
      {{"LANG=C", "LC_NUMERIC=de_DE.UTF-8"}, ","},
      {{"LC_ALL=C", "LC_NUMERIC=de_DE.UTF-8"}, "."},
      {{"LC_NUMERIC=C", "LANG=de_DE.UTF-8"}, "."},
      {{}, "."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> env = c.env;
    env.push_back(LocPath());
    const Outcome got = Calc({"--tsv"}, "1" + c.separator + "5e3\n", env);
    EXPECT_EQ(got.status, 0) << ::testing::PrintToString(c.env) << got.errors;
    // Row has to parse the value with the same separator to find the target 1500.
    EXPECT_EQ(got.out, std::string(Header) + Row("1" + c.separator + "5e3", 0, c.separator[0]))
        << ::testing::PrintToString(c.env);
  }
}

TEST_F(CommaLocale, ReadsVoltagesWithTheLocalesSeparator) {
  const std::vector<std::string> env = {LocPath(), "LC_ALL=de_DE.UTF-8"};
  // The supply in the option and the values follow the same rule: 12,0 and 3,3 are read, and 3.3,
  // argument 6, fails.
  const Outcome got = Calc({"--divider", "12,0", "--stock", "E24", "3,3", "3.3"}, std::nullopt, env);
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "R1 = 2400  R2 = 910  Vout = 3,2990937  Chyba abs(V-Vout) = 0,0009063444\n");
  EXPECT_EQ(got.errors, "seriove-calc: argument 6: '3.3' is not a valid floating point value.\n");
  const Outcome rows = Calc({"--tsv", "--feedback", "0,8", "--stock", "E24", "--total", "4,7k", "5"}, std::nullopt, env);
  EXPECT_EQ(rows.status, 0) << rows.errors;
  // The reference is repeated in the rows as it was typed, comma included, and --total takes 4,7k
  // in the same run.
  EXPECT_TRUE(rows.out.starts_with("value\tvref\trank\tr1\tr2\tvout\terror\tpercent\tmessage\n5\t0,8\t1\t"))
      << rows.out;
  // The same mistake in an option's voltage stops the run with status 2, while in a value it costs
  // status 1 and the others are answered.
  EXPECT_EQ(Calc({"--divider", "12.5", "1"}, std::nullopt, env).status, 2);
}

TEST_F(CommaLocale, ReadsAStockFileWithAFullStopAndWritesCaptionsWithTheComma) {
  const std::string drawer = StockFile("drawer.txt", Drawer);
  const std::vector<std::string> env = {LocPath(), "LC_ALL=de_DE.UTF-8"};
  const Outcome got = Calc({"--stock", drawer, "--top", "2", "5,03", "0,00003", "4.7"}, std::nullopt, env);
  EXPECT_EQ(got.status, 1);
  // The drawer's points are read although the locale has a comma; its values come back in captions
  // with the comma.
  EXPECT_EQ(got.out,
            "R1 = 4,7  R2 = 0,33  Chyba abs(R-(R1+R2)) = 4,7683716E-7\n"
            "R1 = 4,7  R2 = 1,5E-5  Chyba abs(R-(R1+R2)) = 0,32998562\n"
            "\n"
            "R1 = 1,5E-5  R2 = 1,5E-5  Chyba abs(R-(R1+R2)) = 0\n"
            "R1 = 0,33  R2 = 1,5E-5  Chyba abs(R-(R1+R2)) = 0,329985\n"
            "\n");
  EXPECT_EQ(got.errors, "seriove-calc: argument 7: '4.7' is not a valid floating point value.\n");
  const Outcome rows = Calc({"--tsv", "--stock", drawer, "5,03"}, std::nullopt, env);
  // In rows the value stays as typed, with its comma, while the computed numbers keep the point in
  // any locale, so programs can read them.
  EXPECT_EQ(rows.out, std::string(Header) + "5,03\tOhm\t1\t4.7\t0.33\t4.7683716E-7\t\tseries\t9.479863E-6\n");
  // A comma in the file is a bad line whatever the locale.
  const std::string comma = StockFile("comma.txt", "4,7\n");
  const Outcome refused = Calc({"--stock", comma, "5"}, std::nullopt, env);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.errors, "seriove-calc: " + comma + ":1: '4,7' is not a valid floating point value.\n" + std::string(Hint));
}

// Reads from fd until a newline arrives or the time is up.
std::string ReadLineWithin(int fd, std::chrono::milliseconds limit) {
  // Returns what has arrived, which can be more than one line, a part of a line when the time is
  // up, or nothing. The end of the stream also ends the wait, so an empty result means silence or
  // the end.
  std::string text;
  // The deadline is fixed once, so a slow trickle of bytes cannot extend the wait beyond the
  // limit.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // poll gives 0 when the time is up and a negative number on an error; both end the wait with
    // what is there.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // 0 is the end of a pipe. The controlling side of a terminal reports an error instead once the
    // other side is closed, so both are taken as the end.
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

TEST(SerioveCalc, AnswersEachLineAtOnceOnATerminal) {
  // A pseudo-terminal pair: the test keeps the controlling side and the program gets the other as
  // its screen. grantpt and unlockpt must come before the other side can be opened. O_NOCTTY keeps
  // it from becoming the controlling terminal of the test.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const int screen = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(screen, 0);
  int input[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  // Only the output is a terminal, the input is a pipe, so the answer's promptness has to follow
  // from where it is written to.
  const pid_t pid = Spawn({}, {"LC_ALL=C"}, input[0], screen, screen);
  ::close(input[0]);
  ::close(screen);
  ASSERT_GT(pid, 0);
  // The input stays open: the answer must come while more could follow.
  ASSERT_EQ(::write(input[1], "4700\n", 5), 5);
  const std::string line = ReadLineWithin(terminal, std::chrono::seconds(20));
  ::close(input[1]);
  EXPECT_EQ(line, "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\r\n");  // the terminal adds the \r
  // The input was closed above, which ends the program's reading; with it open, this wait would
  // not return.
  EXPECT_EQ(Finish(pid).status, 0);
  ::close(terminal);
}

// Messages too: a million failing lines would otherwise cost a write each.
// Both streams are whole at the end, each in its order.
TEST(SerioveCalc, GathersMessagesIntoBlocksInAPipeAndKeepsThemAll) {
  int input[2], errors[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Answers go to /dev/null, so what arrives in the pipe is messages alone.
  const pid_t pid = Spawn({}, {"LC_ALL=C"}, input[0], devNull, errors[1]);
  ::close(input[0]);
  ::close(errors[1]);
  ::close(devNull);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::write(input[1], "x\n", 2), 2);
  // Half a second of silence after a failing line shows that its message is being held back, and
  // not written by itself.
  EXPECT_EQ(ReadLineWithin(errors[0], std::chrono::milliseconds(500)), "");
  std::string more;
  for (int k = 2; k <= 2000; ++k) more += k % 2 == 0 ? "y" + std::to_string(k) + "\n" : "4700\n";
  // About 11 KB, less than a pipe holds by default on Linux, so the write succeeds in one piece
  // without waiting for the program to read.
  ASSERT_EQ(::write(input[1], more.data(), more.size()), static_cast<ssize_t>(more.size()));
  ::close(input[1]);
  std::string all;
  // Reads before waiting for the exit, as the program could otherwise block on a full pipe. The
  // loop ends with the empty string that the closed pipe gives; this relies on the test having
  // closed its own copy of the writing end.
  for (std::string line; !(line = ReadLineWithin(errors[0], std::chrono::seconds(20))).empty();) all += line;
  EXPECT_EQ(Finish(pid).status, 1);
  ::close(errors[0]);
  std::string expected = "seriove-calc: line 1: 'x' is not a valid floating point value.\n";
  // The even lines are the malformed ones; the odd ones from 3 on were answered and have no
  // message.
  for (int k = 2; k <= 2000; k += 2)
    expected += "seriove-calc: line " + std::to_string(k) + ": 'y" + std::to_string(k) +
                "' is not a valid floating point value.\n";
  EXPECT_EQ(all, expected);
}

TEST(SerioveCalc, GathersAnswersIntoBlocksInAPipe) {
  int input[2], output[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = Spawn({}, {"LC_ALL=C"}, input[0], output[1], devNull);
  ::close(input[0]);
  ::close(output[1]);
  ::close(devNull);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::write(input[1], "4700\n", 5), 5);
  // The answer is held back while the input is open, unlike on a terminal. Closing the input below
  // makes the program write it out.
  EXPECT_EQ(ReadLineWithin(output[0], std::chrono::milliseconds(500)), "");
  ::close(input[1]);
  EXPECT_EQ(ReadLineWithin(output[0], std::chrono::seconds(20)), "R1 = 4600  R2 = 100  Chyba abs(R-(R1+R2)) = 0\n");
  EXPECT_EQ(Finish(pid).status, 0);
  ::close(output[0]);
}

// Reads fd to its end.
std::string ReadAll(int fd) {
  // Ends when the last writing end is closed, so the caller must close its own copy first. An
  // interrupted read is repeated; another error returns what has been read so far.
  std::string text;
  char buffer[1 << 16];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// `seriove-calc > out 2>&1` and `seriove-calc 2>&1 | less`: both streams
// write blocks of their own into one file, and no line may be cut by the
// other stream's block. Enough lines for dozens of blocks, some of them
// longer than a block.
TEST(SerioveCalc, KeepsEveryLineWholeWithBothStreamsInOneFileOrPipe) {
  std::mt19937 random(1944);
  std::uniform_int_distribution<int> kind(0, 2), mantissa(1, 999999);
  std::string input, captions, rows = std::string(Header), messages;
  for (int line = 1; line <= 40000; ++line) {
    // Two kinds of long lines come in turn, 3500 lines apart: numbers behind 70000 spaces, which
    // make a long row, and 70000 letters, which make a long message and a long row. About a third
    // of the other lines fail as abc with their line number.
    std::string text = line % 7000 == 0 ? std::string(70000, ' ') + "4700" : std::to_string(mantissa(random));
    if (line % 7000 == 3500) text = std::string(70000, 'y');
    else if (kind(random) == 0) text = "abc" + std::to_string(line);
    input += text + "\n";
    // Numbers here consist of digits and spaces, so one of the letters a, b or y marks a line that
    // must fail.
    if (text.find_first_of("aby") == std::string::npos) {
      captions += Captions(text);
      rows += Row(text);
    } else {
      // The text is shared: standard error puts the program's name before it, a row puts the
      // value's fields before and two empty ones after it.
      const std::string message = "line " + std::to_string(line) + ": '" + text + "' is not a valid floating point value.";
      messages += "seriove-calc: " + message + "\n";
      rows += text + "\tOhm\t1\t\t\t\t" + message + "\t\t\n";
    }
  }
  const fs::path inputFile = Tmp().Path() / "oneplace.in";
  WriteFile(inputFile, input);
  for (const bool tsv : {false, true}) {
    for (const bool pipe : {false, true}) {
      const int in = ::open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
      int ends[2] = {-1, -1};
      const fs::path outFile = Tmp().Path() / "oneplace.out";
      // In the file case ends[0] stays -1 and is not used; the file takes the place of the writing
      // end.
      if (pipe) ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
      else ends[1] = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      // One descriptor serves as both standard output and standard error, as 2>&1 does. The copies
      // share one file position, so a block of one stream lands behind the other's and does not
      // overwrite it.
      const pid_t pid = Spawn(tsv ? std::vector<std::string>{"--tsv"} : std::vector<std::string>{}, {"LC_ALL=C"}, in,
                              ends[1], ends[1]);
      ::close(in);
      ::close(ends[1]);
      ASSERT_GT(pid, 0);
      std::string all;
      if (pipe) {
        // The pipe is emptied before Finish, since the output is far larger than a pipe holds; the
        // file is read after it, when it is complete.
        all = ReadAll(ends[0]);
        ::close(ends[0]);
      }
      EXPECT_EQ(Finish(pid).status, 1);
      if (!pipe) all = ReadFile(outFile);
      // Each line is a whole message or a whole answer, and each stream's
      // lines are all there in their order.
      std::string gotOut, gotMessages;
      std::istringstream lines(all);
      // Sorts the lines by the program's name at their start. A line cut in two would leave its
      // second half among the wrong stream's lines or change one of them, and a comparison below
      // would fail.
      for (std::string line; std::getline(lines, line);)
        (line.starts_with("seriove-calc: ") ? gotMessages : gotOut) += line + "\n";
      const std::string where = std::string(tsv ? "rows" : "captions") + (pipe ? " into a pipe" : " into a file");
      EXPECT_TRUE(gotOut == (tsv ? rows : captions)) << where << ": the answers differ";
      EXPECT_TRUE(gotMessages == messages) << where << ": the messages differ";
      EXPECT_TRUE(all.ends_with('\n')) << where;
    }
  }
  fs::remove(inputFile);
}

// The same for dividers: what the streams write apart, they write whole
// into one pipe, failing rows with the supply's echo included.
TEST(SerioveCalcDivider, KeepsEveryLineWholeWithBothStreamsInOnePipe) {
  std::string input;
  // Every third line is malformed. The others run from 1e-1 to 119e-1, so from 0.1 to 11.9 V,
  // inside the range of a supply just above 12.
  for (int line = 1; line <= 20000; ++line)
    input += line % 3 == 0 ? "x" + std::to_string(line) + "\n" : std::to_string(line % 119 + 1) + "e-1\n";
  const fs::path inputFile = Tmp().Path() / "dividers.in";
  WriteFile(inputFile, input);
  const std::string supply(300, '1');  // a long echo in every row
  for (const bool tsv : {false, true}) {
    std::vector<std::string> args = {"--divider", "12." + supply, "--stock", "E24", "--top", "3"};
    if (tsv) args.push_back("--tsv");
    // The expected texts come from the program itself with its streams in separate files; this
    // test is about how the streams mix, not about the answers.
    const Outcome apart = CalcFromFile(args, inputFile);
    const int in = ::open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const pid_t pid = Spawn(args, {"LC_ALL=C"}, in, ends[1], ends[1]);
    ::close(in);
    ::close(ends[1]);
    ASSERT_GT(pid, 0);
    const std::string all = ReadAll(ends[0]);
    ::close(ends[0]);
    // The malformed lines make the status 1 although the other lines are answered.
    EXPECT_EQ(Finish(pid).status, 1);
    std::string gotOut, gotMessages;
    std::istringstream lines(all);
    // The empty lines that close the groups of --top 3 lack the program's name as well and so
    // count as output, where the separate run has them too.
    for (std::string line; std::getline(lines, line);)
      (line.starts_with("seriove-calc: ") ? gotMessages : gotOut) += line + "\n";
    EXPECT_TRUE(gotOut == apart.out) << (tsv ? "rows" : "captions") << ": the answers differ";
    EXPECT_TRUE(gotMessages == apart.errors) << (tsv ? "rows" : "captions") << ": the messages differ";
  }
  fs::remove(inputFile);
}

// `seriove-calc < values 2>err | head -1`: the reader goes away while the
// messages of the first values are still in standard error's buffer. They
// reach it all the same; then the process ends by SIGPIPE as other filters
// do, or, when SIGPIPE is ignored, as for any failed write.
TEST(SerioveCalc, WritesTheMessagesDueWhenTheOutputClosesEarly) {
  std::string input, messages;
  // These lines fail at the very start, so their messages are due before the first answer is
  // written.
  for (int line = 1; line <= 1000; ++line) {
    input += "x" + std::to_string(line) + "\n";
    messages += "seriove-calc: line " + std::to_string(line) + ": 'x" + std::to_string(line) +
                "' is not a valid floating point value.\n";
  }
  // An answer here is 46 bytes with its newline, so 200000 of them are about 9 MB, against the 64
  // KiB a pipe holds by default on Linux.
  for (int line = 0; line < 200000; ++line) input += "4700\n";
  // Far past what the pipe and the buffers hold: once the output is gone
  // nothing more is read, so these are never told.
  for (int line = 0; line < 1000; ++line) input += "late\n";
  const fs::path inputFile = Tmp().Path() / "closed.in", errorFile = Tmp().Path() / "closed.err";
  WriteFile(inputFile, input);
  // The disposition of SIGPIPE the child is to inherit, how it then ends, and what it adds to
  // standard error. Killed by the signal, it has no chance to say anything more.
  const struct {
    void (*action)(int);
    bool endsBySignal;
    std::string lastWords;
  } cases[] = {
      {SIG_DFL, true, ""},
      {SIG_IGN, false, "seriove-calc: cannot write the output: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    const int in = ::open(inputFile.c_str(), O_RDONLY | O_CLOEXEC);
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    // An ignored signal stays ignored in the program it starts.
    const auto before = ::signal(SIGPIPE, c.action);
    // The child takes over the disposition set just above, and the test's own is put back right
    // after the start, so later writes in this process behave as before.
    const pid_t pid = Spawn({}, {"LC_ALL=C"}, in, output[1], err);
    ::signal(SIGPIPE, before);
    ::close(in);
    ::close(err);
    ::close(output[1]);
    ASSERT_GT(pid, 0);
    // Waiting for the first answer makes sure the program has begun to write; the reading end is
    // closed next, with megabytes still to come.
    EXPECT_EQ(ReadLineWithin(output[0], std::chrono::seconds(20)).substr(0, 4), "R1 =");
    ::close(output[0]);
    int status = 0;
    // waitpid and not Finish, which turns an end by any signal into -1; here the signal itself has
    // to be known.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.endsBySignal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    }
    // The 1000 early messages must be there, once and in order, and no message about the late
    // lines.
    EXPECT_TRUE(ReadFile(errorFile) == messages + c.lastWords)
        << "SIGPIPE " << (c.endsBySignal ? "default" : "ignored") << ": the messages differ";
  }
  fs::remove(inputFile);
  fs::remove(errorFile);
}

}  // namespace
}  // namespace seriove::cli
