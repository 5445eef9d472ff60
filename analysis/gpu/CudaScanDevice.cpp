/*
 * Extends CudaDevice into a training device. After the base has reset the GPU and allocated the
 * shared arrays, it publishes the case and control counts and the proximity distance. It then
 * copies the genotype rows in shuffled order, the SNP locations and the reordered scores, and
 * precomputes each partition's score sum. memoryNeed_ adds these extra fixed allocations to the
 * base estimate.
 */
#include "CudaScanDevice.h"

#include <vector>

#include "PartitionScoreSums.h"

namespace Gwas {
namespace Vorq {

CudaScanDevice::CudaScanDevice(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int dim,
                               unsigned int partitions, unsigned int distance)
    : CudaDevice(devConf, data, dim, partitions), shortestSnpDist(distance) {
    try {
        // Runs after the base constructor has finished, so the base reset cannot discard what is
        // copied here; failures get this GPU's index, as in the base.
        setUp_(data);
    } catch (Exception& e) {
        e << TagDevIdx(devIdx);
        throw;
    }
}

DeviceMemoryNeed CudaScanDevice::memoryNeed_(const ComputeCoreData& data, unsigned int dim, unsigned int partitions,
                                             std::uint64_t genotypePitch) {
    DeviceMemoryNeed need = CudaDevice::memoryNeed_(data, dim, partitions, genotypePitch);
    const std::uint64_t numSnps = data.genotype->numSnps();
    need.allocate({numSnps * sizeof(unsigned char), 0});
    need.allocate({numSnps * sizeof(unsigned int), 0});
    // These three arrays do not grow with thread slots, so only fixed bytes are added: 1000 SNPs
    // and 5 partitions add 1000 + 4000 + 20 bytes.
    need.allocate({partitions * sizeof(float), 0});
    return need;
}

void CudaScanDevice::setUp_(const ComputeCoreData& data) {
    using CudaDeviceCore::Variable;
    setCudaDevice(devIdx);
    publish_(Variable::shortestSnpDist, shortestSnpDist);
    const unsigned int numCases = data.numCases();
    publish_(Variable::numCases, numCases);
    // Controls are all non-case subjects: 1000 subjects with 400 cases publish 600.
    publish_(Variable::numCtrls, data.numSubjects() - numCases);
    copyGenotypeRows_(data);
    copySnpLocations_(data);
    copyScores_(data);
}

void CudaScanDevice::copyGenotypeRows_(const ComputeCoreData& data) {
    const unsigned char* matrix = data.genotype->genotypes().get();
    const std::uint64_t rowBytes = data.genotype->bytesPerSubject();
    for (std::uint32_t s = 0; s < data.numSubjects(); ++s) {
        // Device row s takes host subject shuffleMap[s], whose row starts at shuffleMap[s] ×
        // bytesPerSubject; the device pitch may differ from that host stride.
        genotypes->copyRowFromHost(s, matrix + data.shuffleMap[s] * rowBytes);
    }
}

void CudaScanDevice::copySnpLocations_(const ComputeCoreData& data) {
    using CudaDeviceCore::Variable;
    const unsigned int numSnps = data.genotype->numSnps();
    const SnpLocations& locations = data.genotype->snpLocations();
    chrs.reset(new CudaDevArray<unsigned char>(devIdx, numSnps));
    publish_(Variable::chrs, chrs);
    chrs->copyFromHost(locations.chrs.get(), numSnps);
    bps.reset(new CudaDevArray<unsigned int>(devIdx, numSnps));
    publish_(Variable::bps, bps);
    bps->copyFromHost(locations.bps.get(), numSnps);
}

void CudaScanDevice::copyScores_(const ComputeCoreData& data) {
    // The scores are reordered so that score s matches device genotype row s, and the partition
    // sums use that same order.
    const boost::shared_array<float> reordered = data.reorderedScores();
    scores->copyFromHost(reordered.get(), data.numSubjects());
    const std::vector<float> sums = partitionScoreSums(reordered.get(), data.numSubjects(), data.numCases(), numPartitions);
    sumAbsScoresEachTest.reset(new CudaDevArray<float>(devIdx, numPartitions));
    publish_(CudaDeviceCore::Variable::sumAbsScoresEachTest, sumAbsScoresEachTest);
    sumAbsScoresEachTest->copyFromHost(sums.data(), numPartitions);
}

} // namespace Vorq
} // namespace Gwas
