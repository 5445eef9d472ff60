#include "ClosedStandardStreams.h"

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace Gwas {

namespace {

bool standInOpened = false;
struct stat standIn;

bool isClosed(int descriptor) {
    return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

} // namespace

void standInForClosedStandardStreams() {
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (!isClosed(descriptor)) {
            continue;
        }
        // The lower descriptors are open by now, so the lowest free one,
        // which open takes, is this one.
        const int access = descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY;
        if (::open("/dev/full", access) != descriptor || ::fstat(descriptor, &standIn) != 0) {
            std::exit(1);
        }
        standInOpened = true;
    }
}

bool isClosedStandardStream(const struct stat& file) {
    return standInOpened && file.st_dev == standIn.st_dev && file.st_ino == standIn.st_ino;
}

} // namespace Gwas
