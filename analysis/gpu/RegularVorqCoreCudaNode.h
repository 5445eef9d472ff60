#pragma once

#include <vector>

#include "CudaDevConf.h"
#include "SelEachTrainBuffer.h"
#include "analysis/core/RegularVorqCore.h"

namespace Gwas {
namespace Vorq {

// The GPUs that a core drives, in order; at least one.
class CudaNode {
public:
    explicit CudaNode(const std::vector<CudaDevConf>& devConfs);

protected:
    std::vector<CudaDevConf> devConfs_;
};

// The cross-validating core on one or several GPUs, driven in turn from one
// host thread: while the host stages the next batch of one GPU the others
// compute. Each train and test call sets up its own devices and releases them.
class RegularVorqCoreCudaNode : public RegularVorqCore, public CudaNode {
public:
    explicit RegularVorqCoreCudaNode(const std::vector<CudaDevConf>& devConfs);

    CvcMap train(CombinationGenerator& generator) override;
    std::vector<TestResult> test(const std::vector<SnpCombination>& candidates) override;

private:
    static CvcMap countCvc_(const SelEachTrainBuffer& buffer);
};

} // namespace Vorq
} // namespace Gwas
