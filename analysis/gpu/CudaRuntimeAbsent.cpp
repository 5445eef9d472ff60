#include "CudaRuntime.h"

#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Vorq {

CudaDeviceCount countCudaDevices() {
    return CudaDeviceCount{CudaDetection::noDriver, 0};
}

boost::shared_ptr<RegularVorqCore> createRegularVorqCoreCuda(const std::vector<CudaDevConf>& devConfs) {
    FailedToSetCudaDeviceException e;
    e << TagDevIdx(devConfs.front().devIdx);
    BOOST_THROW_EXCEPTION(e);
}

} // namespace Vorq
} // namespace Gwas
