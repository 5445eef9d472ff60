/*
 * Selects a GPU for the calling thread and turns the runtime's refusal into an exception tagged
 * with the device index.
 */
#include "SetCudaDevice.h"

#include <cuda_runtime_api.h>

#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Vorq {

namespace {

template <class E>
[[noreturn]] void throwWithDevIdx(int devIdx) {
    E e;
    e << TagDevIdx(devIdx);
    BOOST_THROW_EXCEPTION(e);
}

} // namespace

void setCudaDevice(int devIdx) {
    // The two errors with a meaning of their own get their own exception types, and any other code
    // gets the general one. Each throw ends the call, so no case falls through.
    switch (cudaSetDevice(devIdx)) {
    case cudaSuccess:
        return;
    case cudaErrorInvalidDevice:
        throwWithDevIdx<CudaDeviceInvalidException>(devIdx);
    case cudaErrorSetOnActiveProcess:
        throwWithDevIdx<CudaDeviceSetOnActiveProcessException>(devIdx);
    default:
        throwWithDevIdx<FailedToSetCudaDeviceException>(devIdx);
    }
}

} // namespace Vorq
} // namespace Gwas
