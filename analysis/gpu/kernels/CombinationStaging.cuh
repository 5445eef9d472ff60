// Part of the device unit (CudaDeviceCore.cu): a thread stages its
// combination of the batch in its interleaved columns (item k of slot tid at
// k × numThreadsTotal + tid), with each SNP's byte offset and bit shift in a
// packed genotype row worked out once.
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// The slot of the calling thread, in 64 bits: the geometries that the device
// set-up accepts reach beyond 2^32 thread slots.
__device__ unsigned long long threadSlot() {
    return static_cast<unsigned long long>(blockIdx.x) * blockDim.x + threadIdx.x;
}

// Copies combination tid of the batch (items contiguous in the staging
// buffer) into the thread's column of snpCombinationsDev.
__device__ unsigned int* prepareSnpCombination(unsigned long long tid) {
    unsigned int* column = snpCombinationsDev + tid;
    copySnpCombination(column, numThreadsTotal, snpCombinationsHost + tid * scanDim, 1, scanDim);
    return column;
}

// Whether two SNPs of the combination lie on one known chromosome closer than
// shortestSnpDist base pairs.
__device__ bool snpsTooClose(const unsigned int* snpCombination) {
    for (unsigned int i = 0; i < scanDim; ++i) {
        const unsigned int a = snpCombination[i * numThreadsTotal];
        for (unsigned int j = i + 1; j < scanDim; ++j) {
            const unsigned int b = snpCombination[j * numThreadsTotal];
            if (chrs[a] == 0 || chrs[a] != chrs[b]) {
                continue;
            }
            const unsigned int distance = bps[a] > bps[b] ? bps[a] - bps[b] : bps[b] - bps[a];
            if (distance < shortestSnpDist) {
                return true;
            }
        }
    }
    return false;
}

__device__ unsigned int* prepareSnpCombinationDiv4(unsigned long long tid, const unsigned int* snpCombination) {
    unsigned int* column = snpCombinationsDiv4 + tid;
    for (unsigned int i = 0; i < scanDim; ++i) {
        column[i * numThreadsTotal] = snpCombination[i * numThreadsTotal] / 4;
    }
    return column;
}

__device__ unsigned char* prepareSnpCombinationMod4Mul2(unsigned long long tid, const unsigned int* snpCombination) {
    unsigned char* column = snpCombinationsMod4Mul2 + tid;
    for (unsigned int i = 0; i < scanDim; ++i) {
        column[i * numThreadsTotal] = static_cast<unsigned char>(snpCombination[i * numThreadsTotal] % 4 * 2);
    }
    return column;
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
