// The model of the concurrency test: recording what the changes write,
// judging each process as it ends, and both collections at the end.
#include "concurrency_model.h"

#include "base/failure.h"
#include "base/file_util.h"
#include "child_process.h"
#include "reliability_support.h"
#include "store/index_line.h"
#include "store/note_store.h"
#include "texttools/win1250.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace velmora::test::concurrency {
namespace {

// Only the first three examples of a kind are kept, but every one is counted.
constexpr int kExamplesPerFinding = 3;
constexpr int kWorkerNoSuchNote = 3; // store_worker's exit code

// The sets of bodies hold hashes rather than whole bodies; a read's output is judged by its hash.
size_t hashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

/// A body as the user reads it in a message: its marker and its size.
std::string described(std::string_view body) {
    // The marker runs up to and including the first '>': "<w1n5b3> text" gives "<w1n5b3>". Without
    // a '>', the first 20 bytes are used.
    const size_t end = body.find('>');
    std::string marker(body.substr(0, end == std::string_view::npos ? 20 : end + 1));
    // Control bytes become '.', so a message stays on one line.
    for (char &c : marker) {
        if (static_cast<unsigned char>(c) < 32)
            c = '.';
    }
    // The marker is cut to 40 bytes before it is converted from Windows-1250 to UTF-8.
    return "\"" + win1250ToUtf8(marker.substr(0, 40)) + "...\" (" + std::to_string(body.size()) +
           " bytes)";
}

std::string described(const NoteState &state) {
    if (!state.present)
        return "absent";
    return "\"" + win1250ToUtf8(state.title) + "\" " + described(state.body);
}

std::string described(const std::vector<NoteState> &states) {
    std::string text;
    for (const NoteState &state : states)
        text += (text.empty() ? "" : " or ") + described(state);
    return text;
}

// Splits on '\n'. A final newline adds no empty last line, but an empty line in the middle is
// kept: "a\n\nb" gives "a", "", "b".
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

/// The number K of a lane note's body "<wXnYbK> ...", -1 for any other.
int bodyNumber(std::string_view body) {
    // Takes the first 'b' anywhere in the body, so it must come before the first '>'. For
    // "<w1n5b12> x", b is 5 and end is 8, so "12" is parsed.
    const size_t b = body.find('b');
    const size_t end = body.find('>');
    if (body.empty() || body[0] != '<' || b == std::string_view::npos ||
        end == std::string_view::npos || b > end)
        return -1;
    // atoi gives 0 when no digits follow the 'b'.
    return std::atoi(std::string(body.substr(b + 1, end - b - 1)).c_str());
}

} // namespace

const char *opName(Op op) {
    static const char *const names[] = {
        "add",           "save in place", "rename",        "remove", "pack",
        "import",        "list",          "show",          "search", "check",
        "list imported", "show imported", "check imported"};
    // The names are in the order of Op and are indexed by its underlying value.
    return names[static_cast<size_t>(op)];
}

void Findings::add(const std::string &kind, const std::string &example) {
    Kind &k = kinds_[kind];
    // The count before the increment decides whether to keep the example, so examples 0, 1 and 2
    // are stored.
    if (k.count++ < kExamplesPerFinding)
        k.examples.push_back(example);
}

void Findings::report() const {
    // kinds_ is a map, so kinds are reported in alphabetical order.
    for (const auto &[kind, k] : kinds_) {
        std::string examples;
        for (const std::string &e : k.examples)
            examples += "\n  " + e;
        ADD_FAILURE() << "seed " << seed_ << ": " << kind << " (" << k.count
                      << " times), for example:" << examples;
    }
}

void CollectionModel::addUntouched(Note note) {
    bodiesUnder_[note.first].insert(hashOf(note.second));
    // The name "untouched" is what list counts and what the final check tells apart from lane
    // notes.
    noteOfTitle_[note.first] = "untouched";
    untouched_.push_back(std::move(note));
}

void CollectionModel::addImportSet(std::vector<Note> notes) {
    for (const Note &note : notes)
        importedBodiesUnder_[note.first].insert(hashOf(note.second));
    // Each set is sorted so that checkImported can compare it with ==.
    importSets_.push_back(sortedNotes(std::move(notes)));
}

// A removal writes nothing new; the titles written earlier stay known, so an old title can still
// be judged.
void CollectionModel::wrote(const LaneNote &note, const NoteState &state) {
    if (!state.present)
        return;
    bodiesUnder_[state.title].insert(hashOf(state.body));
    noteOfTitle_[state.title] = note.name;
    titlesOfNote_[note.name].insert(state.title);
}

// The pointer goes into a std::map, which no insert invalidates, and nothing here erases from it.
const std::string *CollectionModel::noteOfTitle(const Text &title) const {
    const auto it = noteOfTitle_.find(title);
    return it == noteOfTitle_.end() ? nullptr : &it->second;
}

void CollectionModel::changeEnded(Lane &lane, const Running &r, bool exited, int code,
                                  const std::string &errors) {
    // Only exit 0 acknowledges the change; an end by a signal or a non-zero exit leaves both
    // states possible.
    const bool acknowledged = exited && code == 0;
    if (exited && code != 0) {
        // The one failure a change may meet while others work on the
        // collection is having to wait too long for them.
        const bool busy = errors.find("busy") != std::string::npos;
        // Because Add < Save < Rename < Remove, this picks save, rename and remove, which work on
        // a note the lane believes is live.
        if (r.op != Op::Add && r.op <= Op::Remove && code == kWorkerNoSuchNote)
            findings_.add("a lane's live note was not found by its own change", r.what);
        else if (!busy)
            findings_.add(std::string("a ") + opName(r.op) + " failed",
                          r.what + ": exit " + std::to_string(code) + ": " + shortened(errors));
    }
    // Pack and import work on no lane note, so no note state changes.
    if (r.note < 0)
        return;
    LaneNote &note = lane.notes[static_cast<size_t>(r.note)];
    // A lane changes only notes whose state it knows, so possible[0] is that one state. A killed
    // save leaves {before, after}.
    const NoteState before = note.possible[0];
    if (acknowledged)
        note.possible = {r.after};
    else
        note.possible = {before, r.after};
}

void CollectionModel::readEnded(const std::vector<Lane> &lanes, const Running &r, bool exited,
                                int code, const std::string &output, const std::string &errors) {
    // A read killed by a signal is not judged here.
    if (!exited)
        return; // a signal, which the run judges
    const std::string failure =
        r.what + ": exit " + std::to_string(code) + ": " + shortened(errors + output);
    if (code != 0) {
        // Only a missing note is a fair answer, and never for a note that
        // no lane changes.
        const bool missing = errors.rfind("no note ", 0) == 0;
        const bool mayBeMissing =
            r.op == Op::Show || r.op == Op::Search || r.op == Op::ShowImported;
        // The only failure accepted is exit 1 with "no note " from show, search or show imported;
        // anything else is a fault.
        if (!(code == 1 && missing && mayBeMissing))
            findings_.add(std::string("a ") + opName(r.op) + " failed", failure);
        else if (r.mustExist)
            findings_.add("a note that is always there was not found", failure);
        else if (r.sight.lane >= 0)
            checkSight(lanes, r, std::nullopt);
        return;
    }
    switch (r.op) {
    case Op::List: {
        int untouched = 0;
        for (const std::string &title : linesOf(output)) {
            const std::string *note = noteOfTitle(title);
            if (!note)
                findings_.add("list showed a title that was never written",
                              r.what + ": \"" + win1250ToUtf8(title) + "\"");
            else if (*note == "untouched")
                ++untouched;
        }
        // Each untouched title must be listed; if one is missing, or one appears twice, the count
        // is not 1200.
        if (untouched != kUntouchedNotes)
            findings_.add("list missed notes that no lane changes",
                          r.what + ": " + std::to_string(untouched) + " of " +
                              std::to_string(kUntouchedNotes));
        break;
    }
    case Op::Show: {
        const auto it = bodiesUnder_.find(r.asked);
        // The whole output must be a body once written under the title asked for.
        if (it == bodiesUnder_.end() || it->second.count(hashOf(output)) == 0)
            findings_.add("show gave a body never written under its title",
                          r.what + ": " + described(output));
        else if (r.sight.lane >= 0)
            checkSight(lanes, r, output);
        break;
    }
    case Op::Search: {
        // A search prints the title it found, followed by a newline that is dropped before the
        // lookup.
        Text title = output;
        if (!title.empty() && title.back() == '\n')
            title.pop_back();
        const std::string *note = noteOfTitle(title);
        // For a lane note, `asked` is the body prefix "<" + name + "b". A title written for "w1n5"
        // matches "<w1n5b".
        const bool right =
            r.mustExist ? title == r.untouchedTitle : note && "<" + *note + "b" == r.asked;
        if (!right)
            findings_.add("search named a note whose body never held the string",
                          r.what + ": \"" + win1250ToUtf8(title) + "\"");
        else if (r.sight.lane >= 0)
            checkSight(lanes, r, title);
        break;
    }
    case Op::ListImported: {
        std::vector<std::string> titles = linesOf(output);
        std::sort(titles.begin(), titles.end());
        bool whole = false;
        for (const std::vector<Note> &set : importSets_) {
            std::vector<std::string> expected;
            for (const Note &note : set)
                expected.push_back(note.first);
            std::sort(expected.begin(), expected.end());
            // The titles must equal those of some whole import file; a mix of two files matches
            // none of them.
            whole = whole || titles == expected;
        }
        if (!whole)
            findings_.add("list of the imported collection matches no imported file",
                          r.what + ": " + std::to_string(titles.size()) + " titles");
        break;
    }
    case Op::ShowImported:
        // operator[] gives an empty set for a title no file holds, so the show is then reported.
        if (importedBodiesUnder_[r.asked].count(hashOf(output)) == 0)
            findings_.add("show in the imported collection gave a body no file holds",
                          r.what + ": " + described(output));
        break;
    default: // check: its exit code says it all
        break;
    }
}

/// Holds a read about a lane's note to what the note was when the read
/// started (see Sight). `found` is the body shown or the title a search
/// named; nothing when the read found no note.
void CollectionModel::checkSight(const std::vector<Lane> &lanes, const Running &r,
                                 const std::optional<Text> &found) {
    // This is the note's current entry. Its changesStarted tells whether a change of it began
    // after the read took its sight.
    const LaneNote &note =
        lanes[static_cast<size_t>(r.sight.lane)].notes[static_cast<size_t>(r.sight.note)];
    const bool show = r.op == Op::Show;
    const std::string seen = r.what + ": " +
                             (!found ? "nothing"
                              : show ? described(*found)
                                     : "\"" + win1250ToUtf8(*found) + "\"") +
                             "; it may be " + described(r.sight.possible);
    // Equal counters mean that no change of this note started while the read ran.
    if (note.changesStarted == r.sight.changesStarted) {
        // Nothing changed the note during the read, which must have found it
        // as it stood.
        const bool right =
            std::any_of(r.sight.possible.begin(), r.sight.possible.end(), [&](const NoteState &s) {
                // Finding nothing is right if a state is absent, or if a show asked for a title
                // that the state no longer has after a rename.
                if (!found)
                    return !s.present || (show && s.title != r.asked);
                return s.present &&
                       (show ? s.title == r.asked && s.body == *found : s.title == *found);
            });
        if (!right)
            findings_.add(std::string("a ") + opName(r.op) +
                              " disagreed with a note that nothing changed while it ran",
                          seen);
        return;
    }
    // Once a change has started, only a show that found a body can still be judged.
    if (!found || !show)
        return;
    // A change started while the read ran, which may show its body, but
    // never one older than what the note held when the read started.
    int oldest = -1;
    for (const NoteState &s : r.sight.possible) {
        if (s.present && (oldest < 0 || bodyNumber(s.body) < oldest))
            oldest = bodyNumber(s.body);
    }
    if (bodyNumber(*found) < oldest)
        findings_.add("show gave a body older than the note held when it started", seen);
}

void CollectionModel::checkNotes(const std::string &base, const std::vector<Lane> &lanes) {
    std::vector<IndexEntry> entries;
    std::vector<Text> bodies;
    // If the store fails to open, that is reported and the check ends. A body that reads badly is
    // reported and replaced by an empty body, so `bodies` stays aligned with `entries`.
    try {
        NoteStore store(base);
        store.open();
        InputFile body(store.txbPath());
        for (int pos = 0; pos < store.index().count(); ++pos) {
            entries.push_back(store.index().entryAt(pos));
            try {
                bodies.push_back(store.GetOneText(body, pos));
            } catch (const Failure &f) {
                findings_.add("an entry reads outside the body file",
                              win1250ToUtf8(entries.back().title) + ": " + f.message());
                bodies.emplace_back();
            }
        }
    } catch (const Failure &f) {
        findings_.add("the collection does not open at the end", f.message() + " " + f.path);
        return;
    }

    // No two entries share a byte: every body was written by one append,
    // and a pack lays them back to back.
    std::vector<size_t> byOffset;
    // Entries of length zero hold no bytes, so they cannot overlap anything.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].length > 0)
            byOffset.push_back(i);
    }
    std::sort(byOffset.begin(), byOffset.end(),
              [&](size_t a, size_t b) { return entries[a].offset < entries[b].offset; });
    // After sorting by offset, only neighbours need comparing. An entry at 100+50 and another at
    // 140 overlap by 10 bytes.
    for (size_t i = 1; i < byOffset.size(); ++i) {
        const IndexEntry &a = entries[byOffset[i - 1]];
        const IndexEntry &b = entries[byOffset[i]];
        if (a.offset + a.length > b.offset)
            findings_.add("two entries share bytes of the body file",
                          "\"" + win1250ToUtf8(a.title) + "\" at " + std::to_string(a.offset) +
                              "+" + std::to_string(a.length) + " and \"" + win1250ToUtf8(b.title) +
                              "\" at " + std::to_string(b.offset));
    }

    // Entry indexes grouped by title, to find notes that are there more than once or not at all.
    std::map<Text, std::vector<size_t>> entriesTitled;
    for (size_t i = 0; i < entries.size(); ++i) {
        entriesTitled[entries[i].title].push_back(i);
        if (!noteOfTitle(entries[i].title))
            findings_.add("an entry holds a title that was never written",
                          "\"" + win1250ToUtf8(entries[i].title) + "\" " + described(bodies[i]));
    }

    for (const Note &note : untouched_) {
        const std::vector<size_t> &found = entriesTitled[note.first];
        // operator[] gives an empty list for a missing title, which is reported as 0 entries.
        if (found.size() != 1 || bodies[found[0]] != note.second)
            findings_.add("a note that no lane changes is not there once with its body",
                          win1250ToUtf8(note.first) + ": " + std::to_string(found.size()) +
                              " entries" +
                              (found.empty() ? "" : ", the first " + described(bodies[found[0]])));
    }

    for (const Lane &lane : lanes) {
        for (const LaneNote &note : lane.notes) {
            std::vector<size_t> found;
            // Every title ever written for the note is searched. An entry under an old title left
            // by a rename is counted, so one that is there twice is caught.
            for (const Text &title : titlesOfNote_[note.name]) {
                const std::vector<size_t> &titled = entriesTitled[title];
                found.insert(found.end(), titled.begin(), titled.end());
            }
            const std::string possible = described(note.possible);
            if (found.size() > 1) {
                findings_.add("a note is there more than once",
                              note.name + ": " + std::to_string(found.size()) +
                                  " entries; it may be " + possible);
                continue;
            }
            // No entry stands for the absent state, which is the default NoteState.
            const NoteState now = found.empty()
                                      ? NoteState{}
                                      : NoteState{true, entries[found[0]].title, bodies[found[0]]};
            if (std::find(note.possible.begin(), note.possible.end(), now) != note.possible.end())
                continue;
            // One possible state means the last change was acknowledged. Two mean that it was
            // killed or failed, and the kind of fault follows from that.
            const bool acknowledged = note.possible.size() == 1;
            std::string kind;
            if (!now.present)
                kind = acknowledged ? "an acknowledged note is lost"
                                    : "a note is gone that no change removed";
            else if (acknowledged && !note.possible[0].present)
                kind = "a deleted or never saved note is there";
            else
                kind = "a note is there in a state no change left it in";
            findings_.add(kind, note.name + ": " + described(now) + "; it may be " + possible);
        }
    }
}

void CollectionModel::checkImported(const std::string &base) {
    std::vector<Note> now;
    try {
        NoteStore store(base);
        store.open();
        // The notes are sorted before the comparison, as each import set was sorted in
        // addImportSet.
        now = readNotes(store);
    } catch (const Failure &f) {
        findings_.add("the imported collection does not open at the end",
                      f.message() + " " + f.path);
        return;
    }
    now = sortedNotes(std::move(now));
    if (std::find(importSets_.begin(), importSets_.end(), now) == importSets_.end())
        findings_.add("the imported collection equals no imported file",
                      std::to_string(now.size()) + " notes");
}

} // namespace velmora::test::concurrency
