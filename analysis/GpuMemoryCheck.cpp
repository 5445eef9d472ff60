#include "GpuMemoryCheck.h"

#include <algorithm>

#include "DriverState.h"
#include "ProgramOptions.h"
#include "analysis/gpu/CudaRuntime.h"

namespace Gwas {
namespace Vorq {

void checkGpuMemoryForRun() {
    // A scan's need grows with its dimension and its genotype's SNPs, and no
    // dimension above the SNPs is scanned. The second stage of --cut scans
    // SNPs that are known only after the first, but never more than all of
    // them, so the highest dimension on the whole genotype bounds every scan.
    const unsigned int highestDim = std::min(toDim, inputData.genotype->numSnps());
    if (useCpu || highestDim < fromDim) {
        return;
    }
    // Every trait's scores are over the genotype's subjects: the first
    // trait's data need what any trait's do. The subject order, drawn later
    // for each trait, takes no part in the need.
    const ComputeCoreData data{inputData.genotype.get(), scores.front().get(), nullptr};
    checkDimensionMemory(cudaDevConfs, data, highestDim, unsignedOption("partitions"),
                         unsignedOption("num-sel-each-train"));
}

} // namespace Vorq
} // namespace Gwas
