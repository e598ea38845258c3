#pragma once

#include <QFont>
#include <QString>
#include <string>

#include "ui/font.h"

namespace ui::qt {

// The closest installed font to a designed one, at the same pixel height: the sans serif
// families of the design become Liberation Sans (or DejaVu Sans), Courier Liberation Mono.
QFont ToQFont(const ui::Font& font);

QString ToQString(const std::string& text);
std::string ToStdString(const QString& text);
// A caption: "&" marks a shortcut letter in Qt's, the designed captions have none.
QString Caption(const std::string& text);
// A text holding "\r\n" line breaks, for a widget that breaks lines at "\n".
QString WithLineBreaks(const std::string& text);

}  // namespace ui::qt
