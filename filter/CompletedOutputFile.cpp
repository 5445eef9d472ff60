#include "CompletedOutputFile.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "data/FilePaths.h"

namespace Gwas {
namespace Filter {

namespace {

const char* const temporarySuffix = ".incomplete-XXXXXX";

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file that the process already writes as its standard output or error
// (/dev/stdout when the console is redirected to a file): replacing it would
// cut the console's lines off from it.
bool isStandardStream(const struct stat& file) {
    struct stat stream;
    return (::fstat(STDOUT_FILENO, &stream) == 0 && sameFile(file, stream)) ||
           (::fstat(STDERR_FILENO, &stream) == 0 && sameFile(file, stream));
}

// The permissions that creating the file would give it.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

CompletedOutputFile::CompletedOutputFile(const FileRole& file) : file_(file) {
    struct stat existing;
    const bool exists = ::stat(file.name.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || isStandardStream(existing))) {
        createWritten(out_, file_);
        return;
    }
    // A file that could not be opened for writing is not replaced either.
    if (exists && ::access(file.name.c_str(), W_OK) != 0) {
        throwFileNotCreated(file_);
    }
    target_ = resolvedPath(file.name);
    createTemporary_(exists ? static_cast<mode_t>(existing.st_mode & 07777) : newFileMode());
    out_.open(temporary_.name, std::ios::out | std::ios::trunc);
    if (!out_) {
        throwFileNotCreated(file_);
    }
}

CompletedOutputFile::Temporary::~Temporary() {
    if (!name.empty()) {
        std::remove(name.c_str());
    }
}

void CompletedOutputFile::complete() {
    closeWritten(out_, file_);
    if (!temporary_.name.empty()) {
        if (std::rename(temporary_.name.c_str(), target_.c_str()) != 0) {
            throwFileNotWritten(file_);
        }
        temporary_.name.clear();
    }
}

void CompletedOutputFile::createTemporary_(mode_t mode) {
    const std::string pattern = target_ + temporarySuffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        throwFileNotCreated(file_);
    }
    temporary_.name = name.data();
    const bool modeSet = ::fchmod(descriptor, mode) == 0;
    if (::close(descriptor) != 0 || !modeSet) {
        throwFileNotCreated(file_);
    }
}

} // namespace Filter
} // namespace Gwas
