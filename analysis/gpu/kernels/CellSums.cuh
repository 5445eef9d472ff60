// Part of the device unit (CudaDeviceCore.cu): the score sums of a thread's
// combination per genotype cell. A thread's Test cells are contiguous within
// each partition's slice (cell g of partition p at p × slice length + g from
// the thread's start); its Total cells are interleaved (cell g at
// g × numThreadsTotal from the thread's start).
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// Zeroes the thread's cells of the four sum arrays.
__device__ void resetAuxMemory(float* caseTest, float* caseTotal, float* ctrlTest, float* ctrlTotal) {
    for (unsigned int g = 0; g < numGenotypes; ++g) {
        caseTotal[g * numThreadsTotal] = 0.0f;
        ctrlTotal[g * numThreadsTotal] = 0.0f;
    }
    for (unsigned int p = 0; p < numPartitions; ++p) {
        for (unsigned int g = 0; g < numGenotypes; ++g) {
            caseTest[p * sumCaseScoresEachGenotypeTestSliceLen + g] = 0.0f;
            ctrlTest[p * sumCtrlScoresEachGenotypeTestSliceLen + g] = 0.0f;
        }
    }
}

// The genotype cell of the subject whose packed row is given: the codes in
// base 3, the first SNP the least significant digit. False when the subject
// misses a genotype of the combination.
__device__ bool getGenotypeIndex(const unsigned char* genotypeRow, const unsigned int* div4,
                                 const unsigned char* mod4Mul2, unsigned long long gapLen, unsigned int& index) {
    index = 0;
    unsigned int weight = 1;
    for (unsigned int i = 0; i < scanDim; ++i) {
        const unsigned int code = (genotypeRow[div4[i * gapLen]] >> mod4Mul2[i * gapLen]) & 3u;
        if (code == 3) {
            return false;
        }
        index += code * weight;
        weight *= 3;
    }
    return true;
}

// Adds the partitions' slices of one Test array into the thread's Total
// cells, in partition order.
__device__ void sumUpCaseOrCtrlScoresEachGenotypeTotal(const float* test, unsigned long long sliceLen,
                                                       float* total) {
    for (unsigned int p = 0; p < numPartitions; ++p) {
        for (unsigned int g = 0; g < numGenotypes; ++g) {
            total[g * numThreadsTotal] += test[p * sliceLen + g];
        }
    }
}

// A thread's cells of the four sum arrays.
struct ThreadCells {
    float* caseTest;
    float* ctrlTest;
    float* caseTotal;
    float* ctrlTotal;
};

// The thread's cells, zeroed.
__device__ ThreadCells resetThreadCells(unsigned long long tid) {
    const ThreadCells cells{sumCaseScoresEachGenotypeTest + tid * numGenotypes,
                            sumCtrlScoresEachGenotypeTest + tid * numGenotypes,
                            sumCaseScoresEachGenotypeTotal + tid, sumCtrlScoresEachGenotypeTotal + tid};
    resetAuxMemory(cells.caseTest, cells.caseTotal, cells.ctrlTest, cells.ctrlTotal);
    return cells;
}

// The Totals of the cases and of the controls from their Test cells.
__device__ void sumUpTotals(const ThreadCells& cells) {
    sumUpCaseOrCtrlScoresEachGenotypeTotal(cells.caseTest, sumCaseScoresEachGenotypeTestSliceLen, cells.caseTotal);
    sumUpCaseOrCtrlScoresEachGenotypeTotal(cells.ctrlTest, sumCtrlScoresEachGenotypeTestSliceLen, cells.ctrlTotal);
}

// Where partition p's case and control cells of the thread begin.
__device__ const float* caseTestOf(const ThreadCells& cells, unsigned int p) {
    return cells.caseTest + p * sumCaseScoresEachGenotypeTestSliceLen;
}

__device__ const float* ctrlTestOf(const ThreadCells& cells, unsigned int p) {
    return cells.ctrlTest + p * sumCtrlScoresEachGenotypeTestSliceLen;
}

// The mass bounds are 1e-6 and -1e-6 in double precision, compared here in
// single precision with the same results and no double-precision unit: 1e-6
// is no float, and the float nearest it, 1e-6f, lies just below it, so for a
// float x, x > 1e-6 exactly when x > 1e-6f, and x > -1e-6 exactly when
// x >= -1e-6f (NaN failing both sides alike).

// A training cell with control mass above -1e-6 holds no negative score mass.
__device__ bool hasNoControlMass(float trainCtrl) {
    return trainCtrl >= -1e-6f;
}

// Whether a score mass exceeds 1e-6.
__device__ bool exceedsMassBound(float mass) {
    return mass > 1e-6f;
}

// The label of a cell with training controls: high risk unless its case to
// control mass falls below the whole sample's ratio (a NaN on either side
// makes it low risk).
__device__ bool isHighRiskByRatio(float trainCase, float trainCtrl) {
    return scoreRatio >= trainCase / trainCtrl;
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
