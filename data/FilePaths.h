#pragma once

#include <string>

namespace Gwas {

// The absolute path that writing to the name reaches. Symbolic links are
// followed, also to a target that does not exist yet, since writing creates
// it there; of a file that does not exist, the folder is resolved and the
// name appended.
std::string resolvedPath(const std::string& name);

// Whether the two names reach the same file: the same existing file, or the
// same path after resolution.
bool sameFile(const std::string& a, const std::string& b);

} // namespace Gwas
