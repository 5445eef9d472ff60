/*
 * Answers for builds without the GPU back end: counting reports no driver, and creating a core or
 * checking memory throws FailedToSetCudaDeviceException naming the first configured GPU.
 */
#include "CudaRuntime.h"

#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Vorq {

namespace {

[[noreturn]] void throwFailedToSetFirstDevice(const std::vector<CudaDevConf>& devConfs) {
    FailedToSetCudaDeviceException e;
    // devConfs must not be empty, since front() of an empty vector is undefined.
    e << TagDevIdx(devConfs.front().devIdx);
    BOOST_THROW_EXCEPTION(e);
}

} // namespace

CudaDeviceCount countCudaDevices() {
    return CudaDeviceCount{CudaDetection::noDriver, 0};
}

boost::shared_ptr<RegularVorqCore> createRegularVorqCoreCuda(const std::vector<CudaDevConf>& devConfs) {
    throwFailedToSetFirstDevice(devConfs);
}

void checkDimensionMemory(const std::vector<CudaDevConf>& devConfs, const ComputeCoreData&, unsigned int,
                          unsigned int, unsigned int) {
    throwFailedToSetFirstDevice(devConfs);
}

} // namespace Vorq
} // namespace Gwas
