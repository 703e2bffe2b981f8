// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the build into a staging folder (DESTDIR) the way a package build
// does, and checks that every file lands where the desktop looks for it; and
// into a home and out of it again, with the README's own commands.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr bool WithGui = SERIOVE_WITH_GUI;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class StagedInstall : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "seriove-install-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    stage_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(stage_, ignored);
  }

  // Runs cmake --install for the prefix into the stage, of one component or
  // of everything a plain install gets; returns its status.
  int Install(const std::string& prefix, const std::string& component = {}) {
    const std::string command = "DESTDIR='" + stage_.string() + "' '" SERIOVE_CMAKE "' --install '" +
                                SERIOVE_BUILD_DIR "' --prefix '" + prefix + "'" +
                                (component.empty() ? "" : " --component '" + component + "'") + " >> '" +
                                (stage_ / "install.log").string() + "' 2>&1";
    return std::system(command.c_str());
  }
  [[nodiscard]] std::string Log() const { return ReadFile(stage_ / "install.log"); }

  // The text of a gzip file, through the gzip that packagers use.
  [[nodiscard]] std::string Gunzip(const fs::path& path) const {
    const fs::path out = stage_ / "gunzipped";
    const std::string command = "gzip -dc '" + path.string() + "' > '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) return "(not a gzip file: " + path.string() + ")";
    return ReadFile(out);
  }

  fs::path stage_;
};

// Width and height from a PNG file's header chunk, or 0 x 0 if it is none.
std::array<std::uint32_t, 2> PngSize(const fs::path& path) {
  const std::string data = ReadFile(path);
  if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || data.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  const auto word = [&data](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(data[at + k]);
    return value;
  };
  return {word(16), word(20)};
}

TEST_F(StagedInstall, PutsEveryFileWhereGnuInstallDirsSays) {
  ASSERT_EQ(Install("/usr"), 0) << Log();
  const fs::path usr = stage_ / "usr";

  const fs::path calc = usr / "bin/seriove-calc";
  ASSERT_TRUE(fs::is_regular_file(calc)) << Log();
  EXPECT_NE(fs::status(calc).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(Gunzip(usr / "share/man/man1/seriove-calc.1.gz"),
            ReadFile(fs::path(SERIOVE_SOURCE_DIR) / "cli/seriove-calc.1"));

  // The documents go with every install, not only with the package.
  const fs::path doc = usr / "share/doc/seriove";
  for (const char* name : {"README.md", "NEWS", "LICENSE"})
    EXPECT_EQ(ReadFile(doc / name), ReadFile(fs::path(SERIOVE_SOURCE_DIR) / name)) << name;
  EXPECT_EQ(ReadFile(doc / "copyright"), ReadFile(fs::path(SERIOVE_SOURCE_DIR) / "packaging/copyright"));
  // Debian's own files only with the package's "debian" component.
  const fs::path overrides = usr / "share/lintian/overrides/seriove";
  EXPECT_FALSE(fs::exists(doc / "changelog.Debian.gz"));
  EXPECT_FALSE(fs::exists(overrides));
  ASSERT_EQ(Install("/usr", "debian"), 0) << Log();
  EXPECT_EQ(Gunzip(doc / "changelog.Debian.gz"),
            ReadFile(fs::path(SERIOVE_SOURCE_DIR) / "packaging/changelog"));
  EXPECT_EQ(ReadFile(overrides), ReadFile(fs::path(SERIOVE_SOURCE_DIR) / "packaging/lintian-overrides"));

  // The installed tool works from where it landed.
  const std::string version = (stage_ / "version.txt").string();
  ASSERT_EQ(std::system(("'" + calc.string() + "' --version > '" + version + "'").c_str()), 0);
  EXPECT_EQ(ReadFile(version), "seriove-calc " SERIOVE_TEST_VERSION "\n");

  const std::vector<fs::path> desktopFiles = {
      "bin/seriove",
      "share/man/man1/seriove.1.gz",
      "share/applications/cz.seriove.Seriove.desktop",
      "share/metainfo/cz.seriove.Seriove.metainfo.xml",
      "share/icons/hicolor/scalable/apps/cz.seriove.Seriove.svg",
      "share/icons/hicolor/16x16/apps/cz.seriove.Seriove.png",
      "share/icons/hicolor/32x32/apps/cz.seriove.Seriove.png",
      "share/icons/hicolor/48x48/apps/cz.seriove.Seriove.png",
  };
  for (const fs::path& file : desktopFiles)
    EXPECT_EQ(fs::is_regular_file(usr / file), WithGui) << file << (WithGui ? " missing" : " installed without the window");
  if (!WithGui) return;

  EXPECT_EQ(Gunzip(usr / "share/man/man1/seriove.1.gz"),
            ReadFile(fs::path(SERIOVE_SOURCE_DIR) / "app/seriove.1"));
  EXPECT_EQ(ReadFile(usr / "share/applications/cz.seriove.Seriove.desktop"),
            ReadFile(fs::path(SERIOVE_SOURCE_DIR) / "resources/cz.seriove.Seriove.desktop"));
  EXPECT_EQ(ReadFile(usr / "share/metainfo/cz.seriove.Seriove.metainfo.xml"),
            ReadFile(fs::path(SERIOVE_SOURCE_DIR) / "resources/cz.seriove.Seriove.metainfo.xml"));
  for (const std::uint32_t size : {16u, 32u, 48u}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(usr / "share/icons/hicolor" / folder / "apps/cz.seriove.Seriove.png"),
              (std::array<std::uint32_t, 2>{size, size}))
        << folder;
  }
  EXPECT_NE(ReadFile(usr / "share/icons/hicolor/scalable/apps/cz.seriove.Seriove.svg").find("<svg"),
            std::string::npos);
}

TEST_F(StagedInstall, FollowsTheChosenPrefixAndNothingElse) {
  ASSERT_EQ(Install("/opt/seriove"), 0) << Log();
  EXPECT_TRUE(fs::is_regular_file(stage_ / "opt/seriove/bin/seriove-calc")) << Log();
  EXPECT_TRUE(fs::is_regular_file(stage_ / "opt/seriove/share/man/man1/seriove-calc.1.gz"));
  // Everything stays under the prefix inside the stage.
  for (const auto& entry : fs::directory_iterator(stage_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "opt" || name == "install.log") << name;
  }
}

// The shell commands of the README's indented block that follows the line
// holding `lead`, one per line.
std::vector<std::string> CommandsAfter(const std::string& readme, const std::string& lead) {
  std::vector<std::string> commands;
  const std::size_t at = readme.find(lead);
  if (at == std::string::npos) return commands;
  std::istringstream lines(readme.substr(at));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (line.rfind("    ", 0) == 0) {
      commands.push_back(line.substr(4));
    } else if (!line.empty() && !commands.empty()) {
      break;
    }
  }
  return commands;
}

// Every file and every folder under `root`, as paths relative to it.
std::vector<std::string> Everything(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    found.push_back(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
  return found;
}

// A home install as the README tells a user to make it and take it away,
// run by the shell in a home of its own: nothing of seriove's is left, not
// even an empty folder that only seriove uses. The shared folders the
// install made (bin, share/man, share/icons, ...) may stay, empty.
TEST_F(StagedInstall, TheReadmesUninstallLeavesNothingOfAHomeInstall) {
  const std::string readme = ReadFile(fs::path(SERIOVE_SOURCE_DIR) / "README.md");
  const std::vector<std::string> install = CommandsAfter(readme, "For yourself alone");
  const std::vector<std::string> uninstall = CommandsAfter(readme, "To uninstall");
  ASSERT_FALSE(install.empty());
  ASSERT_FALSE(uninstall.empty());
  // The README's commands run from the repository, whose build/release is
  // here the build under test.
  const fs::path home = stage_ / "home";
  const fs::path work = stage_ / "work";
  fs::create_directories(home);
  fs::create_directories(work / "build");
  fs::create_directory_symlink(SERIOVE_BUILD_DIR, work / "build/release");
  const auto run = [&](const std::vector<std::string>& commands) {
    std::ofstream script(stage_ / "commands.sh");
    script << "set -e\nunset DESTDIR\nexport HOME='" << home.string() << "'\nexport PATH='"
           << fs::path(SERIOVE_CMAKE).parent_path().string() << "':\"$PATH\"\ncd '" << work.string() << "'\n";
    for (const std::string& command : commands) script << command << "\n";
    script.close();
    return std::system(("sh '" + (stage_ / "commands.sh").string() + "' >> '" + (stage_ / "install.log").string() +
                        "' 2>&1")
                           .c_str());
  };
  ASSERT_EQ(run(install), 0) << Log();
  ASSERT_TRUE(fs::is_regular_file(home / ".local/bin/seriove-calc")) << Log();
  ASSERT_TRUE(fs::is_directory(home / ".local/share/doc/seriove")) << Log();
  EXPECT_EQ(run(uninstall), 0) << Log();
  for (const std::string& left : Everything(home)) {
    EXPECT_EQ(left.back(), '/') << left << " is left";
    EXPECT_EQ(left.find("seriove"), std::string::npos) << left << " is left";
  }
}

}  // namespace
