#include "CudaRuntime.h"

namespace Gwas {
namespace Vorq {

CudaError getCudaDeviceCount(int* count) {
    *count = 0;
    return cudaErrorInsufficientDriver;
}

} // namespace Vorq
} // namespace Gwas
