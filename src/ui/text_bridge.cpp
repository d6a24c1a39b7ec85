/*
 * Converts between core Windows-1250 Text and QString one unit per byte, and converts paths
 * through Qt's file-name encoding.
 */
#include "ui/text_bridge.h"

#include "texttools/win1250.h"

#include <QFile>

namespace velmora::ui {

QString toQString(std::string_view text) {
    // Output length equals the byte count, so the buffer is filled in place without reallocation.
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar *data = out.data();
    for (size_t i = 0; i < text.size(); ++i)
        data[i] = QChar(win1250ToUnicode(static_cast<unsigned char>(text[i])));
    return out;
}

Text toText(const QString &text) {
    Text out(static_cast<size_t>(text.size()), '\0');
    const QChar *data = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t unit = data[i].unicode();
        // A surrogate is half of a character outside the 16-bit range, so that character becomes
        // two "?" and the output length still matches the unit count.
        bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        out[static_cast<size_t>(i)] = static_cast<char>(surrogate ? '?' : unicodeToWin1250(unit));
    }
    return out;
}

std::string toNativePath(const QString &path) {
    return QFile::encodeName(path).toStdString();
}

QString fromNativePath(const std::string &path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace velmora::ui
