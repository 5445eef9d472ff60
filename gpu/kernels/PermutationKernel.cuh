// Part of the device unit (CudaDeviceCore.cu): the permutation test. Each
// thread slot owns a generator; a task shuffles the observed scores once,
// rates its candidate with them and flags whether it reached the observed
// accuracy sum.
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// The launch has exactly numThreadsTotal threads, so there is no bound check.
__global__ void initRandStatesKernel(const unsigned long long* seeds, const unsigned long long* subsequences,
                                     const unsigned long long* offsets) {
    const unsigned long long tid = threadSlot();
    curand_init(seeds[tid], subsequences[tid], offsets[tid], &randStates[tid]);
}

// Exchanges the scores of subjects 2k and 2k + 1 (data order) on an odd
// draw, one draw per pair. An odd subject count is refused before any scan;
// should one come, the last subject keeps its score.
__device__ void shufflePairwise(float* row, curandStateXORWOW* state) {
    unsigned int i = 0;
    for (; i + 1 < numSubjects; i += 2) {
        const bool exchange = (curand(state) & 1u) != 0;
        row[i] = exchange ? scores[i + 1] : scores[i];
        row[i + 1] = exchange ? scores[i] : scores[i + 1];
    }
    if (i < numSubjects) {
        row[i] = scores[i];
    }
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

// A full shuffle of the scores: one draw per position.
__device__ void shuffleAll(float* row, curandStateXORWOW* state) {
    for (unsigned int i = 0; i < numSubjects; ++i) {
        row[i] = scores[i];
    }
    for (unsigned int i = 0; i < numSubjects; ++i) {
        const unsigned int j = pickPosition(i, numSubjects, curand_uniform(state));
        const float held = row[i];
        row[i] = row[j];
        row[j] = held;
    }
}

// The slot's row of shuffledScores, filled with a fresh shuffle of the
// observed scores; the slot's generator continues where its last task left it.
__device__ float* getShuffledScores(unsigned long long tid) {
    float* row = reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(shuffledScores) + tid * shuffledScoresPitch);
    curandStateXORWOW state = randStates[tid];
    if (isPairwise) {
        shufflePairwise(row, &state);
    } else {
        shuffleAll(row, &state);
    }
    randStates[tid] = state;
    return row;
}

__global__ void permutationTestKernel(unsigned long long n) {
    const unsigned long long tid = threadSlot();
    if (tid >= n) {
        return;
    }
    const float* row = getShuffledScores(tid);
    const float sum = calcSumTestAccuracies(tid, row);
    isExtremes[tid] = sum >= obsTestAccuracySums[tid] ? 1 : 0;
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
