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
    // Bodies are read at the offsets of the list: refused when another
    // program changed the files since the list was read.
    const platform::FileLock lock = store.lockUnchanged();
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

/// Writes a new output file at `path` through `write` and closes it. A
/// failure part-way (a full disk, say) removes what was written before it is
/// reported, so that no cut export is ever taken for a whole one.
template <class Write> void writeExport(const std::string &path, Write write) {
    BufferedOutputFile out(path);
    try {
        write(out);
        // What is still buffered goes out here, so that a failure below is
        // one of the close alone, after which the file is closed either way.
        out.writeDirect({});
    } catch (const Failure &) {
        try {
            out.discard();
        } catch (const Failure &) {
            // The failure that stopped the export is the one to report.
        }
        throw;
    }
    try {
        out.close();
    } catch (const Failure &) {
        try {
            namingFile(path, [&] { fileSystem().remove(path); });
        } catch (const Failure &) {
            // As above.
        }
        throw;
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
    writeExport(path, [&](BufferedOutputFile &out) { out.writeDirect(text); });
}

void SaveFileTextAll(const std::string &path, const NoteStore &store, const Text &collectionName,
                     const Text &dateTime, Progress &progress) {
    writeExport(path, [&](BufferedOutputFile &out) {
        writeAllNotes(out, store, collectionName, dateTime, progress,
                      [](std::string_view s) { return s; });
    });
}

void saveUnicodeNote(const std::string &path, std::string_view text) {
    writeExport(path, [&](BufferedOutputFile &out) {
        out.write("\xFF\xFE");
        out.write(ConvertToUniCode(text));
        out.write(ConvertToUniCode("\r\n"));
    });
}

void saveUnicodeAll(const std::string &path, const NoteStore &store, const Text &collectionName,
                    const Text &dateTime, Progress &progress) {
    writeExport(path, [&](BufferedOutputFile &out) {
        out.write("\xFF\xFE");
        writeAllNotes(out, store, collectionName, dateTime, progress,
                      [](std::string_view s) { return ConvertToUniCode(s); });
    });
}

} // namespace velmora
