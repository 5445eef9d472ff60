#pragma once

namespace Gwas {
namespace Vorq {

// The result codes of the CUDA runtime that device detection acts on.
enum CudaError {
    cudaSuccess = 0,
    cudaErrorInsufficientDriver = 35,
    cudaErrorNoDevice = 38,
};

// Asks the CUDA runtime for the number of devices. This build carries no CUDA
// runtime, so the answer is that of a machine without a CUDA driver.
CudaError getCudaDeviceCount(int* count);

} // namespace Vorq
} // namespace Gwas
