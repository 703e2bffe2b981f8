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

TEST(ReadDecimalSeparator, TakesAOneByteSeparatorFromTheUsersNumericLocale) {
  // The ctest fixture comma_locale compiles de_DE (',') and ps_AF (U+066B, two
  // bytes in UTF-8) into this folder once per run, where LOCPATH finds them.
  const fs::path dir = SERIOVE_TEST_LOCALES;
  for (const char* name : {"de_DE.UTF-8", "ps_AF.UTF-8"})
    ASSERT_TRUE(fs::exists(dir / name / "LC_NUMERIC"))
        << (dir / name).string() << " is missing: run the test through ctest, whose fixture comma_locale makes it";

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
