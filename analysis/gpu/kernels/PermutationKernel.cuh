// Part of the device unit (CudaDeviceCore.cu): the permutation test on the
// device random library. Each thread slot owns a generator; a task shuffles
// the observed scores once, rates its candidate with them and flags whether
// it reached the observed accuracy sum.
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// The launch has exactly numThreadsTotal threads, so there is no bound check.
__global__ void __launch_bounds__(kernelMaxThreadsPerBlock, 1)
    initRandStatesKernel(const unsigned long long* seeds, const unsigned long long* subsequences,
                         const unsigned long long* offsets) {
    const unsigned long long tid = threadSlot();
    curand_init(seeds[tid], subsequences[tid], offsets[tid], &randStates[tid]);
}

// The position from i to n - 1 that a 32-bit draw picks, in integers: the
// k-th of the m = n - i positions, k = floor(draw × m / 2^32), which never
// reaches m. Each position takes floor(2^32 / m) or ceil(2^32 / m) of the
// 2^32 draws, so all are equally likely up to the generator's resolution.
__device__ unsigned int pickPosition(unsigned int i, unsigned int n, unsigned int draw) {
    const unsigned long long m = n - i;
    return i + static_cast<unsigned int>((draw * m) >> 32);
}

// Draws from a local copy of a slot's generator state.
struct CurandDraws {
    curandStateXORWOW state;

    __device__ bool exchange() { return (curand(&state) & 1u) != 0; }
    __device__ unsigned int pick(unsigned int i) { return pickPosition(i, numSubjects, curand(&state)); }
};

// The slot's generator continues where its last task left it; its state is
// stored back before the accuracy is computed.
__device__ float* getShuffledScores(unsigned long long tid) {
    CurandDraws draws{randStates[tid]};
    float* row = shuffleIntoRow(tid, draws);
    randStates[tid] = draws.state;
    return row;
}

__global__ void __launch_bounds__(kernelMaxThreadsPerBlock, 1) permutationTestKernel(unsigned long long n) {
    runPermutationTasks(n);
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
