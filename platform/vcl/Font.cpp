#include "platform/vcl/Font.h"

#include "core/arith.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/codepage.h"

namespace menu {
namespace {

constexpr std::string_view kSans = "Liberation Sans";
constexpr std::string_view kSerif = "Liberation Serif";
constexpr std::string_view kMono = "Liberation Mono";

// Windows faces and the families that stand in for them (names compared in lower case).
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kFaceMap = {{
    {"arial", kSans},
    {"helvetica", kSans},
    {"arial unicode ms", kSans},
    {"ms sans serif", kSans},
    {"microsoft sans serif", kSans},
    {"ms shell dlg", kSans},
    {"ms shell dlg 2", kSans},
    {"tahoma", kSans},
    {"system", kSans},
    {"small fonts", kSans},
    {"arial narrow", "Liberation Sans Narrow"},
    {"verdana", "DejaVu Sans"},
    {"times new roman", kSerif},
    {"times", kSerif},
    {"ms serif", kSerif},
    {"georgia", kSerif},
    {"courier new", kMono},
    {"courier", kMono},
    {"lucida console", kMono},
    {"fixedsys", kMono},
    {"terminal", kMono},
    {"consolas", kMono},
}};

bool Contains(const std::string& s, std::string_view part) {
  return s.find(part) != std::string::npos;
}

// Asking the font database costs a fontconfig substitution each time; pages ask for the
// same few families over and over, so the answers are kept (fonts are not installed while
// the program runs).
bool Installed(const QString& family) {
  if (QGuiApplication::instance() == nullptr) return false;
  static std::mutex mutex;
  static std::unordered_map<QString, bool> known;
  std::lock_guard lock(mutex);
  auto found = known.find(family);
  if (found == known.end()) found = known.emplace(family, QFontDatabase::hasFamily(family)).first;
  return found->second;
}

// The first of the candidates that is installed, else the system's general font.
QString FirstInstalled(std::initializer_list<std::string_view> candidates) {
  for (std::string_view c : candidates) {
    QString family = QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size()));
    if (Installed(family)) return family;
  }
  if (QGuiApplication::instance() != nullptr) {
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }
  return QString::fromUtf8(candidates.begin()->data(),
                           static_cast<qsizetype>(candidates.begin()->size()));
}

std::jthread& FontConfigurationReader() {
  static std::jthread reader;
  return reader;
}

}  // namespace

void StartReadyingFonts() {
  std::jthread& reader = FontConfigurationReader();
  if (!reader.joinable()) reader = std::jthread([] { FcInit(); });
}

void ReadyFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::jthread& reader = FontConfigurationReader();
    if (reader.joinable()) reader.join();
    if (QGuiApplication::instance() == nullptr) return;
    QFontDatabase::families();
    for (std::string_view face : {"MS Sans Serif", "Arial", "Times New Roman", "Courier New"}) {
      MapFontFamily(face);
    }
  });
}

int FontSizeToHeight(int size) {
  // Negated in 64 bits: the one result that is the smallest int has no int negative.
  const std::int64_t height = -std::int64_t{MulDiv(size, kScreenPixelsPerInch, 72)};
  return static_cast<int>(std::min<std::int64_t>(height, std::numeric_limits<int>::max()));
}
int FontHeightToSize(int height) { return -MulDiv(height, 72, kScreenPixelsPerInch); }

QString ToQString(std::string_view cp1251) {
  return QString::fromStdU16String(Cp1251ToUtf16(cp1251));
}

std::string FromQString(const QString& text) { return Utf16ToCp1251(text.toStdU16String()); }

QString MapFontFamily(std::string_view face) {
  std::string name = AsciiLowerCase(face);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  // Russian Windows 9x named its Cyrillic variants "Arial Cyr", "Times New Roman Cyr" ...
  if (name.size() > 4 && name.compare(name.size() - 4, 4, " cyr") == 0)
    name.resize(name.size() - 4);
  for (const auto& [windows, here] : kFaceMap) {
    if (name == windows) {
      if (here == kSerif) return FirstInstalled({kSerif, "DejaVu Serif"});
      if (here == kMono) return FirstInstalled({kMono, "DejaVu Sans Mono"});
      return FirstInstalled({here, kSans, "DejaVu Sans"});
    }
  }
  QString asNamed = ToQString(face).trimmed();
  if (!asNamed.isEmpty() && Installed(asNamed)) return asNamed;
  if (Contains(name, "mono") || Contains(name, "courier") || Contains(name, "console") ||
      Contains(name, "typewriter") || Contains(name, "fixed")) {
    return FirstInstalled({kMono, "DejaVu Sans Mono"});
  }
  if (!Contains(name, "sans") &&
      (Contains(name, "serif") || Contains(name, "times") || Contains(name, "roman") ||
       Contains(name, "antiqua") || Contains(name, "garamond") || Contains(name, "book"))) {
    return FirstInstalled({kSerif, "DejaVu Serif"});
  }
  return FirstInstalled({kSans, "DejaVu Sans"});
}

int PixelSizeForCellHeight(const QString& family, int cellHeight) {
  // Measure the cell of a large em once and scale: the cell is proportional to the em.
  constexpr int kProbe = 1000;
  QFont probe(family);
  probe.setPixelSize(kProbe);
  QFontMetricsF m(probe);
  double cell = m.ascent() + m.descent();
  if (cell <= 0) return std::clamp(cellHeight, 1, kMaxFontPixels);
  const double em = std::round(cellHeight * static_cast<double>(kProbe) / cell);
  return static_cast<int>(std::clamp(em, 1.0, static_cast<double>(kMaxFontPixels)));
}

QFont FontMetricsSpec::ToQFont(bool antialias) const {
  QString family = MapFontFamily(name);
  QFont font(family);
  // Height 0 asks Windows for its default size; the platform's default font size stands in.
  const int h =
      height == 0 ? FontSizeToHeight(8) : std::clamp(height, -kMaxFontPixels, kMaxFontPixels);
  font.setPixelSize(h < 0 ? -h : PixelSizeForCellHeight(family, h));
  font.setBold((style & (1u << fsBold)) != 0);
  font.setItalic((style & (1u << fsItalic)) != 0);
  font.setUnderline((style & (1u << fsUnderline)) != 0);
  font.setStrikeOut((style & (1u << fsStrikeOut)) != 0);
  if (pitch == fpFixed) font.setFixedPitch(true);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleHint(QFont::AnyStyle, antialias ? QFont::PreferAntialias
                                               : QFont::StyleStrategy(QFont::NoAntialias |
                                                                      QFont::NoSubpixelAntialias));
  return font;
}

namespace {

struct MeasuredText {
  QFont font;
  QString text;
  bool operator==(const MeasuredText&) const = default;
};

size_t qHash(const MeasuredText& m, size_t seed = 0) { return qHashMulti(seed, m.font, m.text); }

}  // namespace

int TextAdvance(const QFont& font, const QString& text) {
  // Enough for the texts of a few pages; emptied whole when full.
  constexpr qsizetype kKept = 2048;
  thread_local QHash<MeasuredText, int> measured;
  MeasuredText key{font, text};
  if (auto it = measured.constFind(key); it != measured.constEnd()) return *it;
  if (measured.size() >= kKept) measured.clear();
  const int advance = QFontMetrics(font).horizontalAdvance(text);
  measured.insert(std::move(key), advance);
  return advance;
}

}  // namespace menu
