// Exported notes files for the viewer's and the converter's tests, built byte
// by byte so that a test can also build the damaged ones: a record cut
// short, a records length beyond the file, the older layout without a
// trailer.
#pragma once

#include "base/text.h"
#include "store/self_exec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

/// Stands for the viewer program at the front of an exported file.
inline const Text kFakeStub = std::string("\x7F"
                                          "ELF fake viewer\0\x01\x02 stub bytes",
                                          30);

inline Text int16Bytes(int value) {
    const auto v = static_cast<uint16_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline Text int32Bytes(int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    Text out;
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((v >> shift) & 0xFF);
    return out;
}

/// One record: 16-bit title length, title, 16-bit body length, body.
inline Text recordBytes(const NoteRecord &note) {
    return int16Bytes(static_cast<int>(note.title.size())) + note.title +
           int16Bytes(static_cast<int>(note.body.size())) + note.body;
}

inline Text recordsBytes(const std::vector<NoteRecord> &notes) {
    Text out;
    for (const NoteRecord &note : notes)
        out += recordBytes(note);
    return out;
}

/// `stub`, then `records`, then "qoex" and `recordsLength`.
inline Text exportBytes(const Text &stub, const Text &records, int64_t recordsLength) {
    return stub + records + "qoex" + int32Bytes(recordsLength);
}

inline Text exportBytes(const Text &stub, const std::vector<NoteRecord> &notes) {
    const Text records = recordsBytes(notes);
    return exportBytes(stub, records, static_cast<int64_t>(records.size()));
}

/// The older layout: `notes` from byte 9216 to the end, no trailer.
inline Text oldLayoutBytes(const std::vector<NoteRecord> &notes) {
    return Text(static_cast<size_t>(kOldLayoutStart), 'S') + recordsBytes(notes);
}

/// Notes whose file order is not their title order, with Polish letters
/// (Windows-1250 bytes), CR LF breaks and a lone LF.
inline std::vector<NoteRecord> polishNotes() {
    return {
        {"\xAF\xF3\xB3w", "\xAF\xF3\xB3w idzie\r\nwolno"}, // Żółw
        {"alfa", "pierwsza\nlinia"},                       // a lone LF
        {"\x8C"
         "limak",
         "\x9C"
         "limak \xB9\xE6\xEA"}, // Ślimak
    };
}

} // namespace velmora::test
