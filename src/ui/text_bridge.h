// The byte bridge for widgets: core Text (Windows-1250 bytes) to QString and
// back, one byte to one UTF-16 unit, and file paths between the core's native
// strings and QString.
#pragma once

#include "base/text.h"

#include <QString>
#include <string>
#include <string_view>

namespace velmora::ui {

QString toQString(std::string_view text);
/// Each UTF-16 unit becomes one byte; a character outside Windows-1250
/// becomes "?".
Text toText(const QString &text);

/// A file path as the core uses it (the platform's file-name encoding).
std::string toNativePath(const QString &path);
QString fromNativePath(const std::string &path);

} // namespace velmora::ui
