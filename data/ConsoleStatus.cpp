#include "ConsoleStatus.h"

#include <cstdlib>
#include <iostream>

namespace Gwas {

namespace {

// Flushes what the stream still holds; false when any write to it failed.
bool writtenCompletely(std::ostream& stream) {
    stream.flush();
    return !stream.fail();
}

} // namespace

int statusAfterConsole(int status) {
    const bool outputWritten = writtenCompletely(std::cout);
    const bool errorWritten = writtenCompletely(std::cerr);
    if (outputWritten && errorWritten) {
        return status;
    }
    // Told once and not checked again: if the other stream fails now too, no
    // stream is left to say so.
    if (!outputWritten && errorWritten) {
        std::cerr << "Unable to write the standard output completely." << std::endl;
    } else if (outputWritten && !errorWritten) {
        std::cout << "Unable to write the standard error completely." << std::endl;
    }
    return 1;
}

void exitAfterConsole(int status) {
    std::exit(statusAfterConsole(status));
}

} // namespace Gwas
