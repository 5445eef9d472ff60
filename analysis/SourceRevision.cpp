#include "SourceRevision.h"

namespace Gwas {
namespace Vorq {

// VORQ_SOURCE_REVISION is set by the build (analysis/CMakeLists.txt).
const char* const sourceRevision = VORQ_SOURCE_REVISION;

} // namespace Vorq
} // namespace Gwas
