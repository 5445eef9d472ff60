/*
 * Guards a run's outputs against overwriting its files, then opens and closes them so that any
 * failed write becomes an exception tagged with the file's type word and name. refuseOverwrites is
 * meant to run before any output is created: it compares each output with every input and with the
 * outputs before it. Character devices are skipped. standardStreamOf matches a path against the
 * program's own stdout and stderr by device and inode. createWritten, checkWritten and
 * closeWritten carry one output from open to close.
 */
#include "OutputFiles.h"

#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

#include "FilePaths.h"
#include "GeneralExceptions.h"

namespace Gwas {

namespace {

// Writing to a device (/dev/null, a terminal) destroys no file: any number of
// outputs may name one.
bool isCharacterDevice(const std::string& name) {
    // A name that does not exist yet fails stat and counts as no device, so a file still to be
    // created goes through every conflict check.
    struct stat file;
    return ::stat(name.c_str(), &file) == 0 && S_ISCHR(file.st_mode);
}

// Equal device and inode numbers mean one file whatever the paths, such as a hard link, or a
// symlink, since stat follows links.
bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

[[noreturn]] void throwConflict(const FileRole& output, const FileRole& other) {
    OutputFileConflictException e;
    e << TagFileType(output.type) << TagFileName(output.name) << TagOtherFileType(other.type)
      << TagOtherFileName(other.name);
    BOOST_THROW_EXCEPTION(e);
}

} // namespace

std::vector<FileRole> givenFiles(const boost::program_options::variables_map& options,
                                 const std::vector<FileOption>& fileOptions) {
    std::vector<FileRole> files;
    for (const FileOption& file : fileOptions) {
        if (options.count(file.option)) {
            files.push_back(FileRole{options[file.option].as<std::string>(), file.type});
        }
    }
    return files;
}

void refuseOverwrites(const std::vector<FileRole>& inputs, const std::vector<FileRole>& outputs) {
    // Each pair of outputs is compared once, the later against the earlier. For outputs a, b, a
    // the conflict arises at i = 2, j = 0 and names the second a first.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // A device output is skipped against inputs too, so /dev/null may be both an input and an
        // output.
        if (isCharacterDevice(outputs[i].name)) {
            continue;
        }
        for (const FileRole& input : inputs) {
            if (sameFile(outputs[i].name, input.name)) {
                throwConflict(outputs[i], input);
            }
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (sameFile(outputs[i].name, outputs[j].name)) {
                throwConflict(outputs[i], outputs[j]);
            }
        }
    }
}

std::ostream* standardStreamOf(const std::string& name) {
    struct stat file, stream;
    // A file that does not exist yet cannot be a console stream.
    if (::stat(name.c_str(), &file) != 0) {
        return nullptr;
    }
    // A closed stdout fails fstat and is not matched.
    if (::fstat(STDOUT_FILENO, &stream) == 0 && sameInode(file, stream)) {
        return &std::cout;
    }
    if (::fstat(STDERR_FILENO, &stream) == 0 && sameInode(file, stream)) {
        return &std::cerr;
    }
    return nullptr;
}

void createWritten(std::ofstream& out, const FileRole& file) {
    out.open(file.name, std::ios::out | std::ios::trunc);
    if (!out) {
        throwFileNotCreated(file);
    }
}

void throwFileNotCreated(const FileRole& file) {
    FileNotCreatedException e;
    e << TagFileType(file.type) << TagFileName(file.name);
    BOOST_THROW_EXCEPTION(e);
}

void throwFileNotWritten(const FileRole& file) {
    FileNotWrittenException e;
    e << TagFileType(file.type) << TagFileName(file.name);
    BOOST_THROW_EXCEPTION(e);
}

void checkWritten(const std::ostream& out, const FileRole& file) {
    if (!out) {
        throwFileNotWritten(file);
    }
}

void closeWritten(std::ofstream& out, const FileRole& file) {
    // Flushing first lets a failure of the buffered writes show in the stream state before close;
    // close can fail on its own, hence the second check.
    out.flush();
    checkWritten(out, file);
    out.close();
    checkWritten(out, file);
}

} // namespace Gwas
