/*
 * Turns CUDA runtime results into exceptions naming the device and the call, and waits for a GPU's
 * work either strictly, throwing on error, or quietly.
 */
#include "CudaCheck.h"

#include <string>

#include "CudaExceptions.h"
#include "SetCudaDevice.h"

namespace Gwas {
namespace Vorq {

void checkCuda(cudaError_t result, int devIdx, const char* call) {
    if (result == cudaSuccess) {
        return;
    }
    CudaCallFailedException e;
    e << TagDevIdx(devIdx) << TagCudaCall(call)
      << TagCudaError(std::string(cudaGetErrorName(result)) + " (" + cudaGetErrorString(result) + ")");
    BOOST_THROW_EXCEPTION(e);
}

void waitForDevice(int devIdx) {
    setCudaDevice(devIdx);
    checkCuda(cudaDeviceSynchronize(), devIdx, "cudaDeviceSynchronize");
}

void finishDeviceWorkQuietly(int devIdx) noexcept {
    // If the device cannot be selected, no wait is tried, since the wait would apply to whichever
    // GPU is current.
    if (cudaSetDevice(devIdx) == cudaSuccess) {
        cudaDeviceSynchronize();
    }
}

} // namespace Vorq
} // namespace Gwas
