/*
 * Builds the cross-validating core for the given GPUs as a RegularVorqCoreCudaNode held through
 * its RegularVorqCore interface.
 */
#include "CudaRuntime.h"
#include "RegularVorqCoreCudaNode.h"

namespace Gwas {
namespace Vorq {

boost::shared_ptr<RegularVorqCore> createRegularVorqCoreCuda(const std::vector<CudaDevConf>& devConfs) {
    return boost::shared_ptr<RegularVorqCore>(new RegularVorqCoreCudaNode(devConfs));
}

} // namespace Vorq
} // namespace Gwas
