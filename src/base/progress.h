// Progress: the port through which a long command reports how far it got
// and learns whether the user wants it stopped.
//
// A command that can take long on a large collection (Pack, searching all
// notes, the exports, loading and saving a self-executing file, the
// generator) calls step() now and then. Implementations: the windows' one
// shows a progress dialog once the command has run for about half a second
// (ui::QtProgress); the command line's prints a line on standard error when
// it is a terminal; NoProgress (below) does nothing and never cancels.
#pragma once

#include <cstdint>

namespace velmora {

class Progress {
public:
    virtual ~Progress() = default;

    /// Reports `done` of `total` units (bytes or notes). Returns false when
    /// the user asked to stop; a command stops only where stopping is safe
    /// and leaves everything as it was.
    virtual bool step(int64_t done, int64_t total) = 0;
};

class NoProgress : public Progress {
public:
    bool step(int64_t, int64_t) override { return true; }
};

/// The progress that does nothing, for callers that show none.
inline Progress &noProgress() {
    static NoProgress none;
    return none;
}

/// What a command throws when the user stopped it through its progress.
struct Cancelled {};

} // namespace velmora
