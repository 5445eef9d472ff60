#pragma once

namespace Gwas {
namespace Vorq {

// The source revision that the version line names. Each build of vorq (the
// standard one and every variant) compiles its own value in.
extern const char* const sourceRevision;

} // namespace Vorq
} // namespace Gwas
