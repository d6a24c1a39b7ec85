#include "generator/exports.h"

#include "base/failure.h"
#include "base/file_util.h"
#include "store/body_reader.h"
#include "store/progress_pacer.h"
#include "texttools/char_tables.h"

namespace velmora {
namespace {

/// Writes the all-notes layout, each piece passed through `convert`; the
/// bodies are read in large chunks where they lie in list order.
template <class Convert>
void writeAllNotes(BufferedOutputFile &out, const NoteStore &store, const Text &collectionName,
                   const Text &dateTime, Progress &progress, Convert convert) {
    InputFile body(store.txbPath());
    out.write(convert(exportHeaderLine(collectionName, dateTime)));
    const NoteIndex &index = store.index();
    BodyReader reader(store, body, 0, 0, BodyReader::ReadAhead::InLargeFiles);
    ProgressPacer pacer(progress, index.count());
    Text titleLine;
    while (!reader.atEnd()) {
        titleLine = "=== => ";
        titleLine += index.titleAt(reader.position());
        titleLine += kCrLf;
        out.write(convert(titleLine));
        const std::string_view text = reader.next();
        out.write(convert(text));
        out.write(convert("\r\n\r\n"));
        if (!pacer.passed(reader.done(), static_cast<int64_t>(text.size()))) {
            out.discard();
            throw Cancelled{};
        }
    }
}

} // namespace

Text ConvertToUniCode(std::string_view X) {
    const CharTables &tables = charTables();
    Text out;
    out.reserve(X.size() * 2);
    for (char ch : X) {
        const auto c = static_cast<unsigned char>(ch);
        const int16_t u = tables.UniCodeTable[c];
        const unsigned unit = u != 0 ? static_cast<uint16_t>(u) : c;
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

Text exportHeaderLine(const Text &collectionName, const Text &dateTime) {
    return "====== " + collectionName + " ==== " + dateTime + " ======\r\n";
}

void saveTextFile(const std::string &path, std::string_view text) {
    OutputFile out(path, FileSystem::OpenMode::Truncate);
    out.write(text);
    out.close();
}

void SaveFileTextAll(const std::string &path, const NoteStore &store, const Text &collectionName,
                     const Text &dateTime, Progress &progress) {
    BufferedOutputFile out(path);
    writeAllNotes(out, store, collectionName, dateTime, progress,
                  [](std::string_view s) { return s; });
    out.close();
}

void saveUnicodeNote(const std::string &path, std::string_view text) {
    BufferedOutputFile out(path);
    out.write("\xFF\xFE");
    out.write(ConvertToUniCode(text));
    out.write(ConvertToUniCode("\r\n"));
    out.close();
}

void saveUnicodeAll(const std::string &path, const NoteStore &store, const Text &collectionName,
                    const Text &dateTime, Progress &progress) {
    BufferedOutputFile out(path);
    out.write("\xFF\xFE");
    writeAllNotes(out, store, collectionName, dateTime, progress,
                  [](std::string_view s) { return ConvertToUniCode(s); });
    out.close();
}

} // namespace velmora
