// Part of the device unit (CudaDeviceCore.cu): what the permutation tasks of
// both generators share. Draws supplies the random choices: exchange() for a
// pair, pick(i) for a position from i to numSubjects - 1.
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// Exchanges the scores of subjects 2k and 2k + 1 (data order) when the draw
// says so, one draw per pair. An odd subject count is refused before any
// scan; should one come, the last subject keeps its score.
template <typename Draws>
__device__ void shufflePairwise(float* row, Draws& draws) {
    unsigned int i = 0;
    for (; i + 1 < numSubjects; i += 2) {
        const bool exchange = draws.exchange();
        row[i] = exchange ? scores[i + 1] : scores[i];
        row[i + 1] = exchange ? scores[i] : scores[i + 1];
    }
    if (i < numSubjects) {
        row[i] = scores[i];
    }
}

// A full shuffle of the scores: one draw per position.
template <typename Draws>
__device__ void shuffleAll(float* row, Draws& draws) {
    for (unsigned int i = 0; i < numSubjects; ++i) {
        row[i] = scores[i];
    }
    for (unsigned int i = 0; i < numSubjects; ++i) {
        const unsigned int j = draws.pick(i);
        const float held = row[i];
        row[i] = row[j];
        row[j] = held;
    }
}

// The slot's row of shuffledScores, filled with a fresh shuffle of the
// observed scores: every task starts from them.
template <typename Draws>
__device__ float* shuffleIntoRow(unsigned long long tid, Draws& draws) {
    float* row = reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(shuffledScores) + tid * shuffledScoresPitch);
    if (isPairwise) {
        shufflePairwise(row, draws);
    } else {
        shuffleAll(row, draws);
    }
    return row;
}

// The slot's freshly shuffled row; defined with the build's generator.
__device__ float* getShuffledScores(unsigned long long tid);

// The task of each slot below n: rate its candidate with shuffled scores and
// flag whether it reached the observed sum (a NaN on either side does not).
__device__ void runPermutationTasks(unsigned long long n) {
    const unsigned long long tid = threadSlot();
    if (tid >= n) {
        return;
    }
    const float sum = calcSumTestAccuracies(tid, getShuffledScores(tid));
    isExtremes[tid] = sum >= obsTestAccuracySums[tid] ? 1 : 0;
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
