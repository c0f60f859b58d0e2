// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a settings file: LoadSettings, LoadDisplayType of every
// listed section, then SaveSettings into a copy. Checks that
// - every line the program does not own survives the save byte for byte,
//   line endings included (IniLines.h reads both files independently); the
//   save may only replace or add the owned key lines (LPTADDRESS and LPTBIDIR
//   in the first COMMON section, CHARc_ROWr in the first UserdefChars
//   section), append a missing section with one blank line before it, and
//   end a last line that had no line ending;
// - reading the saved file gives the saved values, the same display types
//   and the same profiles as the original;
// - the save leaves no temporary file behind.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/Check.h"
#include "fuzz/IniLines.h"
#include "settings/Settings.h"
#include "settings/SettingsLock.h"

namespace {

using lcdbench::fuzz::FindHeader;
using lcdbench::fuzz::FindKey;
using lcdbench::fuzz::IniLine;
using lcdbench::fuzz::SplitIniLines;

constexpr std::size_t kProfilesReread = 16;

// A folder of its own on a memory file system when there is one: every run
// writes, flushes and renames two files.
std::filesystem::path FolderPath() {
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec)) {
    base = std::filesystem::temp_directory_path();
  }
  return base / ("lcdbench-settings-fuzz-" + std::to_string(::getpid()));
}

// Left behind when the fuzzer ends (libFuzzer leaves without running exit
// handlers); fuzz/run.sh removes the folders of processes that have ended.
const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::create_directories(FolderPath());
    return FolderPath();
  }();
  return folder;
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> OwnedKeys(std::string_view section) {
  if (section == "COMMON") {
    return {"LPTADDRESS", "LPTBIDIR"};
  }
  std::vector<std::string> keys;
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) {
      keys.push_back("CHAR" + std::to_string(c) + "_ROW" + std::to_string(r));
    }
  }
  return keys;
}

// Marks the owned key lines (and, in the saved file, the headers the save
// appended, with the blank line before each) and returns the rest.
std::vector<IniLine> Unowned(std::vector<IniLine> lines, const std::vector<IniLine>* original) {
  std::vector<bool> drop(lines.size(), false);
  for (const char* section : {"COMMON", "UserdefChars"}) {
    const std::optional<std::size_t> header = FindHeader(lines, section);
    if (!header) {
      LCDBENCH_FUZZ_CHECK(original == nullptr, "the save wrote no section for its keys");
      continue;
    }
    if (original != nullptr && !FindHeader(*original, section)) {
      drop[*header] = true;
      if (*header > 0 && lines[*header - 1].Bytes == lines[*header - 1].Ending) {
        drop[*header - 1] = true;
      }
    }
    for (const std::string& key : OwnedKeys(section)) {
      const std::optional<std::size_t> line = FindKey(lines, *header, key);
      if (line) {
        drop[*line] = true;
      } else {
        LCDBENCH_FUZZ_CHECK(original == nullptr, ("the save did not write " + key).c_str());
      }
    }
  }
  std::vector<IniLine> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!drop[i]) {
      kept.push_back(std::move(lines[i]));
    }
  }
  return kept;
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

void CheckSurvivors(const std::string& before, const std::string& after) {
  const std::vector<IniLine> originalLines = SplitIniLines(before);
  const std::vector<IniLine> kept = Unowned(originalLines, nullptr);
  const std::vector<IniLine> survived = Unowned(SplitIniLines(after), &originalLines);
  for (std::size_t i = 0; i < kept.size() && i < survived.size(); ++i) {
    const std::string& was = kept[i].Bytes;
    const std::string& is = survived[i].Bytes;
    // The one change allowed: the file's last line, which had no line
    // ending, gets one when something follows it.
    const bool endedLine = i + 1 == kept.size() && kept[i].Ending.empty() &&
                           is.size() > was.size() && is.compare(0, was.size(), was) == 0 &&
                           survived[i].Bytes.substr(was.size()) == survived[i].Ending;
    LCDBENCH_FUZZ_CHECK(was == is || endedLine,
                        ("line " + std::to_string(i) + " was \"" + Printable(was) + "\", is \"" +
                         Printable(is) + "\"")
                            .c_str());
  }
  LCDBENCH_FUZZ_CHECK(kept.size() == survived.size(),
                      ("unowned lines: " + std::to_string(kept.size()) + " before, " +
                       std::to_string(survived.size()) + " after the save")
                          .c_str());
}

bool SameProfile(const lcdbench::DisplayProfile& a, const lcdbench::DisplayProfile& b) {
  return a.DisplayType == b.DisplayType && a.TxtResX == b.TxtResX && a.TxtResY == b.TxtResY &&
         a.DispInit == b.DispInit && a.CharAdr == b.CharAdr && a.CharCtrl == b.CharCtrl &&
         a.Texts == b.Texts;
}

void CheckProfile(const lcdbench::DisplayProfile& profile, const std::string& name) {
  LCDBENCH_FUZZ_CHECK(profile.DisplayType == name, "the profile carries its name");
  for (const std::string& text : profile.Texts) {
    LCDBENCH_FUZZ_CHECK(text.size() <= 2047, "a text longer than 2047 characters");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path original = WorkFolder() / "lcdbench.INI";
  const std::filesystem::path copy = WorkFolder() / "copy.INI";
  WriteFile(original, bytes);
  WriteFile(copy, bytes);

  lcdbench::LoadedSettings loaded = lcdbench::LoadSettings(original, &lcdbench::Utf8ToCp1252);
  lcdbench::PortSettings port = loaded.Port;
  lcdbench::UserCharSet chars = loaded.UserChars;
  const std::vector<std::string> types = loaded.DisplayTypes;
  const lcdbench::DisplayProfile current = loaded.Profile;
  std::vector<lcdbench::DisplayProfile> profiles;
  for (const std::string& name : types) {
    profiles.push_back(lcdbench::LoadDisplayType(original, name, &lcdbench::Utf8ToCp1252));
    CheckProfile(profiles.back(), name);
  }

  // Values to save that differ from those read, chosen by the input.
  std::uint32_t hash = 2166136261u;
  for (char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  port.LptAddress = static_cast<std::uint16_t>(port.LptAddress ^ hash);
  port.LptBidir = ((hash >> 16) & 1) != 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    chars[i] = static_cast<std::uint8_t>(chars[i] ^ (hash >> (i % 24)));
  }
  lcdbench::SaveSettings(copy, port, chars);
  const std::string saved = ReadFile(copy);
  CheckSurvivors(bytes, saved);

  const lcdbench::LoadedSettings reread = lcdbench::LoadSettings(copy, &lcdbench::Utf8ToCp1252);
  LCDBENCH_FUZZ_CHECK(reread.Port.LptAddress == port.LptAddress, "LPTADDRESS reads back");
  LCDBENCH_FUZZ_CHECK(reread.Port.LptBidir == port.LptBidir, "LPTBIDIR reads back");
  LCDBENCH_FUZZ_CHECK(reread.UserChars == chars, "the user characters read back");
  LCDBENCH_FUZZ_CHECK(reread.DisplayTypes == types, "the display types read back");
  LCDBENCH_FUZZ_CHECK(SameProfile(reread.Profile, current), "the current profile reads back");
  // Each reading parses the whole file again: the first profiles stand for
  // the rest, which the display types and the current profile cover too.
  for (std::size_t i = 0; i < types.size() && i < kProfilesReread; ++i) {
    LCDBENCH_FUZZ_CHECK(
        SameProfile(lcdbench::LoadDisplayType(copy, types[i], &lcdbench::Utf8ToCp1252),
                    profiles[i]),
        ("profile " + Printable(types[i]) + " reads back").c_str());
  }

  // The two files, and the save's lock file, which stays.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(WorkFolder())) {
    files += entry.path() == lcdbench::LockFileFor(copy) ? 0 : 1;
  }
  LCDBENCH_FUZZ_CHECK(files == 2, "a temporary file left behind");
  return 0;
}
