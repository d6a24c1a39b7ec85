// velmora-cli: one text tool from standard input to standard output, or one
// command on a collection. The work is in runCli; this file only moves the
// bytes.
#include "cli/cli.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Reads all of `stream`; false on a read error. A file on standard input
// is read into a string sized for it at once, so that a large input is not
// copied again each time the string grows.
bool readAll(std::FILE *stream, std::string &into) {
    // Sized from where the stream stands, which a caller may have moved.
    const long at = std::ftell(stream);
    if (at >= 0 && std::fseek(stream, 0, SEEK_END) == 0) {
        const long end = std::ftell(stream);
        if (std::fseek(stream, at, SEEK_SET) != 0)
            return false;
        if (end > at)
            into.reserve(static_cast<size_t>(end - at));
    }
    std::clearerr(stream); // a pipe cannot seek, and is read from where it is
    std::string buffer(size_t{1} << 20, '\0');
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), stream)) > 0)
        into.append(buffer, 0, n);
    return !std::ferror(stream);
}

bool writeAll(std::FILE *stream, const std::string &bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
           std::fflush(stream) == 0;
}

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
    // Text mode would turn CR LF into LF and stop at Ctrl+Z; the tools need the bytes.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string input;
    // Help, the version and usage errors answer at once, without waiting for
    // input that a terminal would never end.
    if (velmora::cliReadsInput(args) && !readAll(stdin, input)) {
        std::fputs("velmora-cli: cannot read standard input\n", stderr);
        return 1;
    }

    std::string output;
    std::string errors;
    const int code = velmora::runCli(args, input, output, errors, velmora::systemCliEnvironment());
    const bool written = writeAll(stdout, output);
    writeAll(stderr, errors);
    if (!written) {
        std::fputs("velmora-cli: cannot write standard output\n", stderr);
        return 1;
    }
    return code;
}
