#include "CompletedOutputFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "data/FilePaths.h"
#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Filter {

namespace {

const char* const temporarySuffix = ".incomplete-XXXXXX";

// A file that a new one under its name replaces without loss: a regular file
// with no other name (a hard link would keep the old content).
bool replaceable(const struct stat& file) {
    return S_ISREG(file.st_mode) && file.st_nlink == 1;
}

// How the folder refuses a new file beside the target (no right to write it,
// a read-only file system, a name too long for the suffix), where writing the
// file in place may still succeed.
bool folderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

// Gives the new file the owner and group of the old one; false where the user
// may not, as only the owner may give a file away.
bool takeOwnerAndGroup(int descriptor, const struct stat& old) {
    struct stat created;
    if (::fstat(descriptor, &created) != 0) {
        return false;
    }
    return (created.st_uid == old.st_uid && created.st_gid == old.st_gid) ||
           ::fchown(descriptor, old.st_uid, old.st_gid) == 0;
}

// The permissions that creating the file would give it.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The file that the run created and is writing (the temporary file, or a new
// file written in place), which a signal that ends the run (an interrupt, a
// kill, a hang-up) removes too. It is kept in static storage, since a signal
// handler may only make calls that are safe there.
char pendingCreatedFile[PATH_MAX + 32];
volatile std::sig_atomic_t createdFilePending = 0;

void removePendingCreatedFileAndEnd(int signalNumber) {
    if (createdFilePending) {
        ::unlink(pendingCreatedFile);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Signals that end the run by default; a signal ignored from the start (as
// nohup ignores hang-ups) stays ignored.
void removeCreatedFileOnSignals() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current;
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction removing = {};
            removing.sa_handler = removePendingCreatedFileAndEnd;
            sigemptyset(&removing.sa_mask);
            ::sigaction(signalNumber, &removing, nullptr);
        }
    }
}

[[noreturn]] void throwFileNotRenamed(const FileRole& file) {
    FileNotRenamedException e;
    e << TagFileType(file.type) << TagFileName(file.name);
    BOOST_THROW_EXCEPTION(e);
}

} // namespace

CompletedOutputFile::CompletedOutputFile(const FileRole& file)
    : file_(file), overwrittenInPlace_(false), standardOut_(nullptr), stream_(&out_) {
    struct stat existing;
    const bool exists = ::stat(file.name.c_str(), &existing) == 0;
    if (exists) {
        if (std::ostream* standard = standardStreamOf(file.name)) {
            standardBuffer_.reset(new ForwardingBuffer(*standard->rdbuf()));
            standardOut_.rdbuf(standardBuffer_.get());
            // What the console printed before goes first, as on the stream.
            standardOut_.tie(standard->tie());
            stream_ = &standardOut_;
            return;
        }
        // A file that could not be opened for writing is not replaced either.
        if (::access(file.name.c_str(), W_OK) != 0) {
            throwFileNotCreated(file_);
        }
    }
    if ((!exists || replaceable(existing)) && createTemporary_(exists ? &existing : nullptr)) {
        out_.open(created_.name, std::ios::out | std::ios::trunc);
        if (!out_) {
            throwFileNotCreated(file_);
        }
        return;
    }
    createInPlace_(exists, existing);
}

void CompletedOutputFile::Created::remove() {
    if (!name.empty()) {
        std::remove(name.c_str());
        release();
    }
}

void CompletedOutputFile::Created::release() {
    name.clear();
    createdFilePending = 0;
}

void CompletedOutputFile::Created::set(const std::string& fileName) {
    name = fileName;
    removeCreatedFileOnSignals();
    createdFilePending = 0;
    if (name.size() < sizeof pendingCreatedFile) {
        pendingCreatedFile[name.copy(pendingCreatedFile, name.size())] = '\0';
        createdFilePending = 1;
    }
}

void CompletedOutputFile::complete() {
    if (stream_ == &standardOut_) {
        standardOut_.flush();
        checkWritten(standardOut_, file_);
        return;
    }
    out_.flush();
    out_.close();
    if (!out_) {
        throwNotWritten_();
    }
    if (!target_.empty() && std::rename(created_.name.c_str(), target_.c_str()) != 0) {
        throwFileNotRenamed(file_);
    }
    created_.release();
}

bool CompletedOutputFile::createTemporary_(const struct stat* existing) {
    const std::string target = resolvedPath(file_.name);
    const std::string pattern = target + temporarySuffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        if (folderRefuses(errno)) {
            return false;
        }
        throwFileNotCreated(file_);
    }
    created_.set(name.data());
    if (existing && !takeOwnerAndGroup(descriptor, *existing)) {
        ::close(descriptor);
        created_.remove();
        return false;
    }
    // After the owner: giving a file away clears its set-user-ID bit.
    const mode_t mode = existing ? static_cast<mode_t>(existing->st_mode & 07777) : newFileMode();
    const bool modeSet = ::fchmod(descriptor, mode) == 0;
    if (::close(descriptor) != 0 || !modeSet) {
        throwFileNotCreated(file_);
    }
    target_ = target;
    return true;
}

void CompletedOutputFile::createInPlace_(bool exists, const struct stat& existing) {
    createWritten(out_, file_);
    if (exists) {
        overwrittenInPlace_ = S_ISREG(existing.st_mode);
    } else {
        // Where a link's target was created, the link is not what goes.
        created_.set(resolvedPath(file_.name));
    }
}

void CompletedOutputFile::throwNotWritten_() const {
    if (!overwrittenInPlace_) {
        throwFileNotWritten(file_);
    }
    FileNotWrittenInPlaceException e;
    e << TagFileType(file_.type) << TagFileName(file_.name);
    BOOST_THROW_EXCEPTION(e);
}

} // namespace Filter
} // namespace Gwas
