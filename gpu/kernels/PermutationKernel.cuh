// Part of the device unit (CudaDeviceCore.cu): the permutation test on the
// device random library. Each thread slot owns a generator; a task shuffles
// the observed scores once, rates its candidate with them and flags whether
// it reached the observed accuracy sum.
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// The launch has exactly numThreadsTotal threads, so there is no bound check.
__global__ void initRandStatesKernel(const unsigned long long* seeds, const unsigned long long* subsequences,
                                     const unsigned long long* offsets) {
    const unsigned long long tid = threadSlot();
    curand_init(seeds[tid], subsequences[tid], offsets[tid], &randStates[tid]);
}

// The position from i to n - 1 that a draw u in (0, 1] picks: the k-th of
// the m = n - i positions for u in ((k - 1) / m, k / m], so each has an equal
// share of (0, 1], and u = 1 picks the last. In double precision u × m never
// exceeds m.
__device__ unsigned int pickPosition(unsigned int i, unsigned int n, float u) {
    const unsigned int m = n - i;
    const double scaled = ceil(static_cast<double>(u) * static_cast<double>(m));
    const unsigned int offset = scaled < 1.0 ? 0u : static_cast<unsigned int>(scaled) - 1u;
    return i + (offset < m ? offset : m - 1u);
}

// Draws from a local copy of a slot's generator state.
struct CurandDraws {
    curandStateXORWOW state;

    __device__ bool exchange() { return (curand(&state) & 1u) != 0; }
    __device__ unsigned int pick(unsigned int i) { return pickPosition(i, numSubjects, curand_uniform(&state)); }
};

// The slot's generator continues where its last task left it; its state is
// stored back before the accuracy is computed.
__device__ float* getShuffledScores(unsigned long long tid) {
    CurandDraws draws{randStates[tid]};
    float* row = shuffleIntoRow(tid, draws);
    randStates[tid] = draws.state;
    return row;
}

__global__ void permutationTestKernel(unsigned long long n) {
    runPermutationTasks(n);
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
