// The device unit compiled by g++ as C++ for the emulated machine.
#include "analysis/gpu/CudaDeviceCore.cu"
