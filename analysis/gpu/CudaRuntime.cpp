#include "CudaRuntime.h"

#include <cuda_runtime_api.h>

namespace Gwas {
namespace Vorq {

CudaDeviceCount countCudaDevices() {
    int count = 0;
    switch (cudaGetDeviceCount(&count)) {
    case cudaSuccess:
        return CudaDeviceCount{CudaDetection::devices, count};
    case cudaErrorInsufficientDriver:
    // Only the stub of the driver library is installed: no driver either.
    case cudaErrorStubLibrary:
        return CudaDeviceCount{CudaDetection::noDriver, 0};
    case cudaErrorNoDevice:
        return CudaDeviceCount{CudaDetection::noDevice, 0};
    default:
        return CudaDeviceCount{CudaDetection::otherError, 0};
    }
}

} // namespace Vorq
} // namespace Gwas
