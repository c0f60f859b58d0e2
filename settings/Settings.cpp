// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "bus/ParallelPortWiring.h"
#include "display/TextCodec.h"
#include "settings/DisplayTypeName.h"
#include "settings/FileAccess.h"
#include "settings/IniDocument.h"
#include "settings/IntegerConversion.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLock.h"

namespace lcdbench {

namespace {

constexpr std::string_view kCommon = kCommonSection;
constexpr std::string_view kUserdefChars = kUserdefCharsSection;
// Held as a 32-bit value because it serves as the fallback of `Integer`; `LowSixteenBits` narrows
// the result afterwards, whether it came from the file or from here.
constexpr std::int32_t kDefaultLptAddress = lpt::kDefaultBase;
// The longest value the profile functions hand out.
constexpr std::size_t kMaxValueLength = 2047;

// Row k - 1 stands in for a missing key "CharAdr" + k and holds exactly twenty entries, for table
// indices 20 * (k - 1) to 20 * (k - 1) + 19.
constexpr std::array<std::string_view, 8> kCharAdrDefaults = {
    "00,01,02,03,04,05,06,07,08,09,10,11,12,13,14,15,16,17,18,19",
    "20,21,22,23,24,25,26,64,65,66,67,68,69,70,71,72,73,74,75,76",
    "77,78,79,80,81,82,83,84,85,86,87,88,89,90,00,01,02,03,04,05",
    "06,07,08,09,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25",
    "26,64,65,66,67,68,69,70,71,72,73,74,75,76,77,78,79,80,81,82",
    "83,84,85,86,87,88,89,90,00,00,00,00,00,00,00,00,00,00,00,00",
    "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00",
    "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00",
};
// Same layout as `kCharAdrDefaults`, and the two belong together: the 1s cover indices 54 to 107,
// exactly the entries where the address list runs through its first 54 values a second time.
// Moving that second run means moving the 1s too.
constexpr std::array<std::string_view, 8> kCharCtrlDefaults = {
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,1,1,1", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
    "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "1,1,1,1,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0",
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
};

// Both numbers count from 0 and are not padded, as in CHAR0_ROW0. `SetOwnedKeys` and
// `LoadSettings` both build their keys here, so a save and the next load agree on the names.
std::string UserCharKey(int c, int r) {
  return "CHAR" + std::to_string(c) + "_ROW" + std::to_string(r);
}

// The cast matters where char is signed: a byte such as 0xE4 would otherwise be negative, compare
// below 0x80 and pass as ASCII. Empty text counts as ASCII.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The limit counts bytes, so it must be applied to 8-bit text; on UTF-8 it could split a
// character.
std::string Capped(std::string text) {
  if (text.size() > kMaxValueLength) {
    text.resize(kMaxValueLength);
  }
  return text;
}

// The keys the program owns, set as a save sets them.
void SetOwnedKeys(IniDocument& document, std::uint16_t lptAddress, bool lptBidir,
                  const UserCharSet& userChars) {
  document.Set(kCommon, "LPTADDRESS", std::to_string(lptAddress));
  document.Set(kCommon, "LPTBIDIR", lptBidir ? "1" : "0");
  for (int c = 0; c < kUserCharCount; ++c) {
    for (int r = 0; r < kUserCharRows; ++r) {
      // The index is the character number times eight plus the row, so CHAR2_ROW3 takes element
      // 19. `LoadSettings` uses the same formula, and the two must stay in step.
      document.Set(kUserdefChars, UserCharKey(c, r),
                   std::to_string(userChars[static_cast<std::size_t>(8 * c + r)]));
    }
  }
}

// The error is dropped, so a missing and an unreadable file look alike to a reader.
// `RewriteSettingsFile` therefore reads the file itself, where the difference decides whether it
// may be replaced.
std::string ReadOrEmpty(const std::filesystem::path& file) {
  std::error_code error;
  return ReadWholeFile(file, error).value_or(std::string());
}

// One reading of the settings file, with the value types of the program.
class SettingsReader {
 public:
  // The file is read once, here; every later query is answered from that one state, even if
  // another instance saves meanwhile.
  SettingsReader(const std::filesystem::path& file, TextConversion convert)
      : document_(ReadOrEmpty(file)), utf8_(TextValuesAreUtf8(document_)), convert_(convert) {}

  std::optional<std::size_t> FindSection(std::string_view name) const {
    return document_.FindSection(name);
  }

  // Display types are named as listed, that is as 8-bit text, so they are
  // matched in that form.
  std::optional<std::size_t> FindProfile(std::string_view name) const {
    return FindDisplayTypeSection(document_, utf8_, name, convert_);
  }

  // Duplicate names are all listed, but `FindProfile` returns the first match, so a later section
  // of the same name cannot be reached by it.
  std::vector<std::string> DisplayTypes() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < document_.SectionCount(); ++i) {
      const std::string_view name = document_.SectionName(i);
      if (!IsReservedSection(name)) {
        names.push_back(AsText(name));
      }
    }
    return names;
  }

  // The fallback covers a missing section, a missing key and a value that does not convert. No
  // range is checked here; callers narrow the result themselves.
  std::int32_t Integer(std::optional<std::size_t> section, std::string_view key,
                       std::int32_t fallback) const {
    const std::optional<std::string_view> value = Raw(section, key);
    if (!value) {
      return fallback;
    }
    return ConvertInteger(Capped(std::string(*value))).value_or(fallback);
  }

  // A value of digits and commas, taken as it stands.
  std::string String(std::optional<std::size_t> section, std::string_view key,
                     std::string_view fallback) const {
    const std::optional<std::string_view> value = Raw(section, key);
    return Capped(std::string(value.value_or(fallback)));
  }

  // A text value: converted to 8-bit text when the file is UTF-8, and capped
  // after the conversion, so that no character is cut in two.
  std::string Text(std::optional<std::size_t> section, std::string_view key,
                   std::string_view fallback) const {
    const std::optional<std::string_view> value = Raw(section, key);
    if (!value) {
      // The fallback is already 8-bit program text, so it is neither converted nor capped.
      return std::string(fallback);
    }
    return Capped(AsText(*value));
  }

 private:
  // A missing section counts as a missing key, so callers can pass on a failed `FindSection`
  // unchecked and get their fallbacks.
  std::optional<std::string_view> Raw(std::optional<std::size_t> section,
                                      std::string_view key) const {
    if (!section) {
      return std::nullopt;
    }
    return document_.Value(*section, key);
  }

  std::string AsText(std::string_view bytes) const { return TextFromFile(bytes, utf8_, convert_); }

  // Must stay declared before `utf8_`: members are initialised in declaration order, and the
  // encoding is judged from the parsed document.
  IniDocument document_;
  bool utf8_;
  TextConversion convert_;
};

PortSettings ReadPortSettings(const SettingsReader& reader, std::optional<std::size_t> common) {
  PortSettings port;
  port.LptAddress = LowSixteenBits(reader.Integer(common, "LPTADDRESS", kDefaultLptAddress));
  // Any nonzero integer turns this on, not just the 1 that a save writes.
  port.LptBidir = reader.Integer(common, "LPTBIDIR", 0) != 0;
  return port;
}

// An unknown name is no error: every value then comes from the defaults, while `DisplayType` still
// carries the name asked for.
DisplayProfile ReadProfile(const SettingsReader& reader, const std::string& name) {
  const DisplayProfile builtIn = BuiltInProfile();
  const std::optional<std::size_t> section = reader.FindProfile(name);
  DisplayProfile profile;
  profile.DisplayType = name;
  profile.TxtResX = reader.Integer(section, "TxtResX", builtIn.TxtResX);
  profile.TxtResY = reader.Integer(section, "TxtResY", builtIn.TxtResY);
  profile.DispInit = LowByte(reader.Integer(section, "DispInit", builtIn.DispInit));
  // Keys count from 1, arrays from 0. For k = 3 the keys are CharAdr3, CharCtrl3 and Text3, the
  // table slice is 40 to 59 and the array element is 2. The highest index, 159, still fits the
  // 8-bit bounds.
  for (int k = 1; k <= 8; ++k) {
    const auto first = static_cast<std::uint8_t>(20 * (k - 1));
    const auto last = static_cast<std::uint8_t>(first + 19);
    const std::string n = std::to_string(k);
    ParseByteList(reader.String(section, "CharAdr" + n, kCharAdrDefaults[k - 1]), first, last,
                  profile.CharAdr);
    ParseByteList(reader.String(section, "CharCtrl" + n, kCharCtrlDefaults[k - 1]), first, last,
                  profile.CharCtrl);
    profile.Texts[k - 1] = reader.Text(section, "Text" + n, builtIn.Texts[k - 1]);
  }
  return profile;
}

}  // namespace

// Whether the file's text is UTF-8, judged without the values the program
// owns: a save rewrites them (in ASCII), and that must not change how the
// names and texts of the rest of the file read.
bool TextValuesAreUtf8(const IniDocument& document) {
  if (IsValidUtf8(document.OriginalBytes())) {
    return true;  // cut at ASCII bytes, a valid file stays valid
  }
  // Works on a copy, so the caller's document keeps its values. The numbers set next are
  // arbitrary; what counts is that they are ASCII and replace whatever stood in those keys.
  IniDocument saved = document;
  SetOwnedKeys(saved, 0, false, UserCharSet{});
  return IsValidUtf8(saved.Text());
}

// ASCII bytes are the same in both encodings, so `convert` is called only for UTF-8 text that has
// other characters.
std::string TextFromFile(std::string_view bytes, bool utf8, TextConversion convert) {
  if (!utf8 || IsAscii(bytes)) {
    return std::string(bytes);
  }
  return convert(bytes);
}

// The way back from `TextFromFile`: the single byte 0xFC becomes 0xC3 0xBC for a UTF-8 file and
// stays 0xFC otherwise.
std::string TextForFile(std::string_view text, bool utf8) {
  if (!utf8 || IsAscii(text)) {
    return std::string(text);
  }
  return Cp1252ToUtf8(text);
}

std::optional<std::size_t> FindDisplayTypeSection(const IniDocument& document, bool utf8,
                                                  std::string_view name, TextConversion convert) {
  for (std::size_t i = 0; i < document.SectionCount(); ++i) {
    const std::string_view section = document.SectionName(i);
    // Reserved names are ruled out on the raw bytes, as in `DisplayTypes`, so lookup and list
    // leave out the same sections.
    if (!IsReservedSection(section) &&
        SameDisplayTypeName(TextFromFile(section, utf8, convert), name)) {
      return i;
    }
  }
  return std::nullopt;
}

SettingsWriteError::SettingsWriteError(const std::filesystem::path& file, std::error_code reason)
    : std::runtime_error("settings file not written: " + file.string()),
      file_(file),
      reason_(reason) {}

// Only the last extension is replaced: "tool" gives "tool.INI", but "tool-1.2" gives "tool-1.INI".
std::filesystem::path IniFileNameFor(const std::filesystem::path& executable) {
  std::filesystem::path name = executable;
  name.replace_extension(".INI");
  return name;
}

std::filesystem::path IniFileName() {
  std::error_code ec;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc the program still finds a file of its own name, beside it.
  return IniFileNameFor(ec ? std::filesystem::path("lcdbench") : executable);
}

LoadedSettings LoadSettings(const std::filesystem::path& file, TextConversion convert) {
  const SettingsReader reader(file, convert);
  const std::optional<std::size_t> common = reader.FindSection(kCommon);
  LoadedSettings settings;
  settings.Port = ReadPortSettings(reader, common);
  const std::optional<std::size_t> chars = reader.FindSection(kUserdefChars);
  for (int c = 0; c < kUserCharCount; ++c) {
    for (int r = 0; r < kUserCharRows; ++r) {
      settings.UserChars[static_cast<std::size_t>(8 * c + r)] =
          LowByte(reader.Integer(chars, UserCharKey(c, r), 0));
    }
  }
  settings.DisplayTypes = reader.DisplayTypes();
  // Read through `Text`, so the name has the same 8-bit form in which `FindProfile` compares
  // section names.
  settings.Profile = ReadProfile(reader, reader.Text(common, "DISPLAYTYPE", kBuiltInDisplayType));
  return settings;
}

PortSettings LoadPortSettings(const std::filesystem::path& file) {
  const SettingsReader reader(file, &Utf8ToCp1252);  // no text is read
  return ReadPortSettings(reader, reader.FindSection(kCommon));
}

DisplayProfile LoadDisplayType(const std::filesystem::path& file, const std::string& name,
                               TextConversion convert) {
  // The temporary reader lives until the call returns, and the profile owns its strings, so
  // nothing refers back to it.
  return ReadProfile(SettingsReader(file, convert), name);
}

std::error_code SettingsReadProblem(const std::filesystem::path& file) {
  std::error_code error;
  ReadWholeFile(file, error);
  return error;
}

std::vector<std::string> ListDisplayTypes(const std::filesystem::path& file,
                                          TextConversion convert) {
  return SettingsReader(file, convert).DisplayTypes();
}

void RewriteSettingsFile(const std::filesystem::path& file,
                         const std::function<bool(IniDocument&)>& edit) {
  // Another instance's save in between would be undone by this one.
  const SettingsLock lock(file);
  if (lock.Problem()) {
    throw SettingsWriteError(file, lock.Problem());
  }
  // A file that exists but cannot be read (or is too large to be) is not
  // replaced: its profiles would be lost.
  std::error_code error;
  std::optional<std::string> old = ReadWholeFile(file, error);
  if (!old) {
    throw SettingsWriteError(file, error);
  }
  // All changes in one replacement: a failure leaves the old file as a whole.
  IniDocument document(std::move(*old));
  // `edit` runs with the lock held and before anything is written, so an exception from it, or a
  // false result, leaves the file untouched.
  if (edit(document)) {
    if (!ReplaceFileAtomically(file, document.Text(), error)) {
      throw SettingsWriteError(file, error);
    }
  }
}

void SaveSettings(const std::filesystem::path& file, const PortSettings& port,
                  const UserCharSet& userChars) {
  // The callback runs before this call returns, which makes capturing by reference valid. It
  // returns true even if no value changed, so every save replaces the file.
  RewriteSettingsFile(file, [&](IniDocument& document) {
    SetOwnedKeys(document, port.LptAddress, port.LptBidir, userChars);
    return true;
  });
}

}  // namespace lcdbench
