/*
 * Turns the design's fonts and UTF-8 texts into Qt's, choosing a family that is installed and
 * escaping or adapting texts where widgets read characters differently.
 */
#include "ui/qt/qt_font.h"

#include <QFontDatabase>
#include <QStringList>
#include <initializer_list>

namespace ui::qt {

namespace {

bool IsFixedPitch(const QString& family) {
  return family.contains("courier", Qt::CaseInsensitive) ||
         family.contains("mono", Qt::CaseInsensitive);
}

// The list is in order of preference. When none is installed the first is returned all the same,
// and Qt substitutes a font guided by the style hint set in ToQFont.
QString FirstInstalled(std::initializer_list<const char*> families) {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : families) {
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  return *families.begin();
}

QString InstalledFamily(const QString& designed) {
  if (IsFixedPitch(designed)) return FirstInstalled({"Liberation Mono", "DejaVu Sans Mono"});
  return FirstInstalled({"Liberation Sans", "DejaVu Sans"});
}

}  // namespace

QFont ToQFont(const ui::Font& font) {
  const QString designed = ToQString(font.name);
  QFont result(InstalledFamily(designed));
  // Pixels, not points, keep the designed height whatever the screen's resolution.
  result.setPixelSize(font.height);
  result.setStyleHint(IsFixedPitch(designed) ? QFont::TypeWriter : QFont::SansSerif);
  result.setFixedPitch(IsFixedPitch(designed));
  return result;
}

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStdString(const QString& text) { return text.toUtf8().toStdString(); }

// Doubling makes Qt draw the character: "A & B" becomes "A && B" and shows as "A & B".
QString Caption(const std::string& text) { return ToQString(text).replace("&", "&&"); }

QString WithLineBreaks(const std::string& text) { return ToQString(text).replace("\r\n", "\n"); }

}  // namespace ui::qt
