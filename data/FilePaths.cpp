#include "FilePaths.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace Gwas {

namespace {

// As many links as the system follows in one path before it gives up.
const int maxLinksFollowed = 40;

std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string baseNameOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The target of a symbolic link as the link holds it; empty when the name is
// no link.
std::string linkTarget(const std::string& name) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
        return std::string();
    }
    return std::string(target, static_cast<std::size_t>(length));
}

// A name that does not exist: its folder resolved, the name appended.
std::string inResolvedFolder(const std::string& name) {
    char resolved[PATH_MAX];
    if (::realpath(folderOf(name).c_str(), resolved)) {
        return std::string(resolved) + "/" + baseNameOf(name);
    }
    return name;
}

} // namespace

std::string resolvedPath(const std::string& name) {
    std::string path = name;
    for (int followed = 0; followed <= maxLinksFollowed; ++followed) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) {
            return resolved;
        }
        const std::string target = linkTarget(path);
        if (target.empty()) {
            break;
        }
        path = target[0] == '/' ? target : folderOf(path) + "/" + target;
    }
    return inResolvedFolder(path);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat statA, statB;
    if (::stat(a.c_str(), &statA) == 0 && ::stat(b.c_str(), &statB) == 0) {
        return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
    }
    return resolvedPath(a) == resolvedPath(b);
}

} // namespace Gwas
