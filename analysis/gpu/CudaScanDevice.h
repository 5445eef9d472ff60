#pragma once

#include "CudaDevice.h"

namespace Gwas {
namespace Vorq {

// The data of a training device: genotype rows and scores in the subject
// order (cases first), SNP locations for the proximity test, case count and
// the score mass of each partition.
class CudaScanDevice : public CudaDevice {
public:
    std::unique_ptr<CudaDevArray<unsigned char>> chrs;
    std::unique_ptr<CudaDevArray<unsigned int>> bps;
    const unsigned int shortestSnpDist;

protected:
    CudaScanDevice(const CudaDevConf& devConf, const ComputeCoreData& data, unsigned int scanDim,
                   unsigned int numPartitions, unsigned int shortestSnpDist);

    // The device memory of the arrays allocated here and by CudaDevice, the
    // genotype rows at the given pitch.
    static DeviceMemoryNeed memoryNeed_(const ComputeCoreData& data, unsigned int scanDim,
                                        unsigned int numPartitions, std::uint64_t genotypePitch);

private:
    void setUp_(const ComputeCoreData& data);
    void copyGenotypeRows_(const ComputeCoreData& data);
    void copySnpLocations_(const ComputeCoreData& data);
    void copyScores_(const ComputeCoreData& data);
};

} // namespace Vorq
} // namespace Gwas
