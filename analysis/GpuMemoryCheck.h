#pragma once

namespace Gwas {
namespace Vorq {

// Refuses, before the first trait is analysed and before the result file is
// created, GPUs whose free memory cannot hold what any scan of the run can
// need, so that a refusal comes before any work and leaves an existing
// result file as it was. Nothing is checked when no GPU would scan.
void checkGpuMemoryForRun();

} // namespace Vorq
} // namespace Gwas
