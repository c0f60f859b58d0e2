// SPDX-License-Identifier: GPL-3.0-or-later
// Every source, build, script and packaging file of the tree names its
// licence in an SPDX line at its top, so that a file passed on alone still
// says under which terms. New files come from many hands: this finds the
// one that lacks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace lcdbench {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = LCDBENCH_SOURCE_DIR;

// Build folders (build/ and build-*/ with what scripts/package.sh puts
// there, any folder with a CMake cache such as the package's obj-*/), the
// repository, and what the package build leaves in debian/ hold no sources.
bool IsSourceFolder(const fs::path& folder) {
  const std::string name = folder.filename().string();
  if (name.starts_with(".") && name != ".ci") {
    return false;
  }
  if (folder.parent_path() == kSource && (name == "build" || name.starts_with("build-"))) {
    return false;
  }
  if (fs::exists(folder / "CMakeCache.txt")) {
    return false;
  }
  if (folder.parent_path() == kSource / "debian") {
    return name == "source";
  }
  return folder != kSource / "fuzz" / "corpus";
}

bool StartsWithShebang(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char start[2] = {};
  return in.read(start, 2) && start[0] == '#' && start[1] == '!';
}

bool NeedsLine(const fs::path& file) {
  const std::string name = file.filename().string();
  const std::string ext = file.extension().string();
  const fs::path folder = file.parent_path();
  static const std::set<std::string> kExtensions = {".cpp", ".h",     ".cmake",  ".sh",
                                                    ".in",  ".rules", ".desktop"};
  static const std::set<std::string> kMaintainerFiles = {"rules",   "postinst", "postrm",
                                                         "preinst", "prerm",    "config"};
  return name == "CMakeLists.txt" || kExtensions.contains(ext) ||
         (folder == kSource / "packaging" && ext == ".INI") ||
         (folder == kSource / "debian" && kMaintainerFiles.contains(name)) ||
         StartsWithShebang(file);
}

// The AppStream entry is metadata under its own licence, as the entry says.
std::string LicenceOf(const fs::path& file) {
  return file.filename().string().find(".metainfo.xml") != std::string::npos ? "FSFAP"
                                                                             : "GPL-3.0-or-later";
}

// The line in one of the first three (after "#!" or "<?xml ..."), behind
// the file type's comment mark.
bool HasLine(const fs::path& file, const std::string& licence) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  for (int i = 0; i < 3 && std::getline(in, line); ++i) {
    const std::size_t at = line.find("SPDX-License-Identifier: ");
    if (at == std::string::npos) {
      continue;
    }
    std::string rest = line.substr(at + 25);
    if (rest.ends_with("-->")) {
      rest = rest.substr(0, rest.size() - 3);
    }
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) {
      rest.pop_back();
    }
    return rest == licence;
  }
  return false;
}

std::vector<fs::path> FilesNeedingTheLine() {
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(kSource);
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && !it->is_symlink()) {
      if (!IsSourceFolder(it->path())) {
        it.disable_recursion_pending();
      }
      continue;
    }
    if (it->is_regular_file() && NeedsLine(it->path())) {
      files.push_back(fs::relative(it->path(), kSource));
    }
  }
  return files;
}

TEST(SpdxLine, EverySourceFileNamesItsLicence) {
  const std::vector<fs::path> files = FilesNeedingTheLine();
  for (const fs::path& file : files) {
    EXPECT_TRUE(HasLine(kSource / file, LicenceOf(file)))
        << file << " lacks \"SPDX-License-Identifier: " << LicenceOf(file)
        << "\" in its first lines";
  }
}

// The search itself must reach every kind of file it is meant for.
TEST(SpdxLine, TheSearchFindsEveryKindOfFile) {
  const std::vector<fs::path> files = FilesNeedingTheLine();
  const std::set<fs::path> found(files.begin(), files.end());
  EXPECT_GT(found.size(), 300u);
  for (const char* file :
       {"CMakeLists.txt", "app/main.cpp", "bus/DisplayLink.h", "cmake/LcdbenchLibrary.cmake",
        "sim/CharacterRomData.cpp.in", "version/Version.h.in", "run.sh", ".ci/run",
        "scripts/quiet.sh", "debian/rules", "debian/postinst", "packaging/60-lcdbench.rules",
        "packaging/lcdbench.INI", "packaging/lcdbench.1.in", "packaging/lcdbench.en.1.in",
        "packaging/lcdbench.metainfo.xml.in", "app/lcdbench.desktop",
        "tests/packaging/SpdxLineTest.cpp"}) {
    EXPECT_TRUE(found.contains(file)) << file;
  }
  for (const fs::path& file : found) {
    EXPECT_FALSE(file.string().starts_with("build")) << file;
    EXPECT_FALSE(file.string().starts_with("debian/lcdbench/")) << file;
  }
}

}  // namespace
}  // namespace lcdbench
