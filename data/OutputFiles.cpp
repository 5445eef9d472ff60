#include "OutputFiles.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>

#include "GeneralExceptions.h"

namespace Gwas {

namespace {

// The absolute path with symbolic links resolved; for a file that does not
// exist yet, its directory is resolved and the name appended.
std::string resolvedPath(const std::string& name) {
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved)) {
        return resolved;
    }
    const std::size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (::realpath(dir.c_str(), resolved)) {
        return std::string(resolved) + "/" + base;
    }
    return name;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat statA, statB;
    if (::stat(a.c_str(), &statA) == 0 && ::stat(b.c_str(), &statB) == 0) {
        return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
    }
    return resolvedPath(a) == resolvedPath(b);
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
    for (std::size_t i = 0; i < outputs.size(); ++i) {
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

void createWritten(std::ofstream& out, const FileRole& file) {
    out.open(file.name, std::ios::out | std::ios::trunc);
    if (!out) {
        FileNotCreatedException e;
        e << TagFileType(file.type) << TagFileName(file.name);
        BOOST_THROW_EXCEPTION(e);
    }
}

void checkWritten(const std::ostream& out, const FileRole& file) {
    if (!out) {
        FileNotWrittenException e;
        e << TagFileType(file.type) << TagFileName(file.name);
        BOOST_THROW_EXCEPTION(e);
    }
}

void closeWritten(std::ofstream& out, const FileRole& file) {
    out.flush();
    checkWritten(out, file);
    out.close();
    checkWritten(out, file);
}

} // namespace Gwas
