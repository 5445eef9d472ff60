// Part of the device unit (CudaDeviceCore.cu): the testing accuracies of a
// candidate, summed over the partitions, with the observed scores (this
// kernel) or with a thread's shuffled scores (the permutation kernel).
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// A score at or above 0 (-0.0 included) is a case's, a negative or NaN one a
// control's.
__device__ bool isCaseScore(float score) {
    return score >= 0.0f;
}

// Rows and scores are in data order; position s of the subject order is
// subject shuffleMap[s] and lies in partition s mod numPartitions. The sign of
// the score given decides case or control.
__device__ void sumUpCaseCtrlScoresEachGenotypeTest4Testing(const unsigned int* div4, const unsigned char* mod4Mul2,
                                                            const float* subjectScores, float* caseTest,
                                                            float* ctrlTest) {
    unsigned int partition = 0;
    for (unsigned int s = 0; s < numSubjects; ++s) {
        const unsigned int subject = shuffleMap[s];
        unsigned int index;
        if (getGenotypeIndex(genotypes + subject * genotypesPitch, div4, mod4Mul2, numThreadsTotal, index)) {
            const float score = subjectScores[subject];
            if (isCaseScore(score)) {
                caseTest[partition * sumCaseScoresEachGenotypeTestSliceLen + index] += score;
            } else {
                ctrlTest[partition * sumCtrlScoresEachGenotypeTestSliceLen + index] += score;
            }
        }
        partition = partition + 1 == numPartitions ? 0 : partition + 1;
    }
}

// The share of partition p's score mass that the labels learned on the other
// partitions classify correctly; 0 when the partition holds no mass.
__device__ float testAccuracy(const ThreadCells& cells, unsigned int p) {
    const float* caseTestOfP = caseTestOf(cells, p);
    const float* ctrlTestOfP = ctrlTestOf(cells, p);
    float correct = 0.0f;
    float total = 0.0f;
    for (unsigned int g = 0; g < numGenotypes; ++g) {
        const float testCase = caseTestOfP[g];
        const float testCtrl = ctrlTestOfP[g];
        const float trainCase = cells.caseTotal[g * numThreadsTotal] - testCase;
        const float trainCtrl = cells.ctrlTotal[g * numThreadsTotal] - testCtrl;
        if (!hasNoControlMass(trainCtrl)) {
            correct += isHighRiskByRatio(trainCase, trainCtrl) ? testCase : -testCtrl;
        } else if (exceedsMassBound(trainCase)) {
            correct += testCase;
        }
        total += testCase - testCtrl;
    }
    return exceedsMassBound(total) ? correct / total : 0.0f;
}

__device__ float calcSumTestAccuracies(unsigned long long tid, const float* subjectScores) {
    const unsigned int* snpCombination = prepareSnpCombination(tid);
    const unsigned int* div4 = prepareSnpCombinationDiv4(tid, snpCombination);
    const unsigned char* mod4Mul2 = prepareSnpCombinationMod4Mul2(tid, snpCombination);
    const ThreadCells cells = resetThreadCells(tid);
    sumUpCaseCtrlScoresEachGenotypeTest4Testing(div4, mod4Mul2, subjectScores, cells.caseTest, cells.ctrlTest);
    sumUpTotals(cells);
    float sum = 0.0f;
    for (unsigned int p = 0; p < numPartitions; ++p) {
        sum += testAccuracy(cells, p);
    }
    return sum;
}

__global__ void __launch_bounds__(kernelMaxThreadsPerBlock, 1) calcObsTestAccuracySumsKernel(unsigned long long n) {
    const unsigned long long tid = threadSlot();
    if (tid >= n) {
        return;
    }
    obsTestAccuracySums[tid] = calcSumTestAccuracies(tid, scores);
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
