// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "decimalseparator.h"

// glibc's newlocale keeps the LOCPATH search list it builds with argz and
// never frees it, even after freelocale (a five-line C program shows the same
// report). It is not ours to fix; LeakSanitizer reads this hook when present.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace seriove {
namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for one scope, then puts back what was
// there, so the other tests in this process see the environment they began with.
class EnvironmentScope {
 public:
  EnvironmentScope() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~EnvironmentScope() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  static constexpr const char* kNames[] = {"LOCPATH", "LC_ALL", "LC_NUMERIC", "LANG"};

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Compiles a system locale definition into `dir`, where LOCPATH can find it,
// without touching the system's own locales.
bool BuildLocale(const fs::path& dir, const std::string& source) {
  const std::string command = "localedef -i " + source + " -f UTF-8 '" + (dir / (source + ".UTF-8")).string() +
                              "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(ReadDecimalSeparator, TakesAOneByteSeparatorFromTheUsersNumericLocale) {
  if (std::system("command -v localedef >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "localedef is not installed, so no locale with ',' can be built";
  std::string pattern = (fs::temp_directory_path() / "seriove-locales-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{dir};
  // de_DE writes ",", ps_AF writes U+066B, two bytes in UTF-8.
  if (!BuildLocale(dir, "de_DE") || !BuildLocale(dir, "ps_AF"))
    GTEST_SKIP() << "localedef could not build de_DE and ps_AF (locale sources missing?)";

  const std::string globalBefore = std::setlocale(LC_ALL, nullptr);
  EnvironmentScope scope;
  const struct {
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
    char separator;
  } cases[] = {
      {"de_DE.UTF-8", nullptr, nullptr, ','},
      {nullptr, "de_DE.UTF-8", "C", ','},
      {nullptr, nullptr, "de_DE.UTF-8", ','},
      {"C", "de_DE.UTF-8", nullptr, '.'},  // LC_ALL wins
      {nullptr, "C", "de_DE.UTF-8", '.'},  // LC_NUMERIC wins over LANG
      {"ps_AF.UTF-8", nullptr, nullptr, '.'},
      {"C", nullptr, nullptr, '.'},
      {nullptr, nullptr, nullptr, '.'},
      {"xx_NOWHERE.UTF-8", nullptr, nullptr, '.'},  // the locale cannot be opened
  };
  for (const auto& c : cases) {
    EnvironmentScope::Set("LOCPATH", dir.string());
    const auto optional = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    EnvironmentScope::Set("LC_ALL", optional(c.lcAll));
    EnvironmentScope::Set("LC_NUMERIC", optional(c.lcNumeric));
    EnvironmentScope::Set("LANG", optional(c.lang));
    EXPECT_EQ(ReadDecimalSeparator(), c.separator)
        << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)") << " LC_NUMERIC=" << (c.lcNumeric ? c.lcNumeric : "(unset)")
        << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
  // Reading it leaves the process's own locale alone.
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), globalBefore);
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

}  // namespace
}  // namespace seriove
