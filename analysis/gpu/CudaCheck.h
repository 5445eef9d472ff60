#pragma once

#include <cuda_runtime_api.h>

namespace Gwas {
namespace Vorq {

// Every runtime result passes through here: an error ends the run with
// CudaCallFailedException naming the device and the call.
void checkCuda(cudaError_t result, int devIdx, const char* call);

// Makes the GPU current and waits until it has finished all work issued to
// it; an error of that work (a failed kernel) ends the run.
void waitForDevice(int devIdx);

// For destructors, which must not throw: makes the GPU current and waits for
// its work, ignoring every error, so that nothing it still runs reads memory
// that is about to be released.
void finishDeviceWorkQuietly(int devIdx) noexcept;

} // namespace Vorq
} // namespace Gwas
