// The CUDA runtime functions that the back end calls, defined against the
// toolkit's own declarations and answered by the emulated machine.
#include <cuda_runtime_api.h>

#include "EmulatedMachine.h"

namespace {

// Every runtime function below works on the one machine that EmulatedMachine::instance returns, so
// devices, allocations, pending kernels and the last error are shared by all of them.
Gwas::Vorq::EmulatedCuda::EmulatedMachine& machine() {
    return Gwas::Vorq::EmulatedCuda::EmulatedMachine::instance();
}

// Passes each result to record, which keeps a failure as the last error, and returns what record
// answers.
cudaError_t recorded(cudaError_t error) {
    return machine().record(error);
}

// A call that works on the current device, on a machine that may have none.
template <typename Call>
cudaError_t onCurrentDevice(Call call) {
    // On a machine configured with devices=0, the call is never made and cudaErrorNoDevice is
    // recorded instead, so the machine methods behind it can rely on there being a current device.
    return recorded(machine().hasCurrentDevice() ? call() : cudaErrorNoDevice);
}

} // namespace

// The device count, setDevice, getDevice and properties skip onCurrentDevice because they name a
// device or only count them, and so must answer even on a machine with no devices.
cudaError_t cudaGetDeviceCount(int* count) {
    return recorded(machine().deviceCount(count));
}

cudaError_t cudaSetDevice(int device) {
    return recorded(machine().setDevice(device));
}

cudaError_t cudaGetDevice(int* device) {
    return recorded(machine().getDevice(device));
}

cudaError_t cudaDeviceReset() {
    return onCurrentDevice([&] { return machine().resetDevice(); });
}

cudaError_t cudaGetDeviceProperties(cudaDeviceProp* prop, int device) {
    return recorded(machine().properties(prop, device));
}

cudaError_t cudaSetDeviceFlags(unsigned int flags) {
    return onCurrentDevice([&] { return machine().setFlags(flags); });
}

cudaError_t cudaGetDeviceFlags(unsigned int* flags) {
    return onCurrentDevice([&] { return machine().getFlags(flags); });
}

cudaError_t cudaMalloc(void** devPtr, size_t size) {
    return onCurrentDevice([&] { return machine().allocateDevice(devPtr, size); });
}

cudaError_t cudaMallocPitch(void** devPtr, size_t* pitch, size_t width, size_t height) {
    return onCurrentDevice([&] { return machine().allocatePitched(devPtr, pitch, width, height); });
}

cudaError_t cudaHostAlloc(void** pHost, size_t size, unsigned int flags) {
    return onCurrentDevice([&] { return machine().allocateHost(pHost, size, flags); });
}

cudaError_t cudaHostGetDevicePointer(void** pDevice, void* pHost, unsigned int flags) {
    return onCurrentDevice([&] { return machine().devicePointerOf(pDevice, pHost, flags); });
}

// With no device, even a null pointer gets cudaErrorNoDevice here, because the check comes before
// the machine sees the pointer.
cudaError_t cudaFree(void* devPtr) {
    return onCurrentDevice([&] { return machine().freeDevice(devPtr); });
}

cudaError_t cudaFreeHost(void* ptr) {
    return onCurrentDevice([&] { return machine().freeHost(ptr); });
}

cudaError_t cudaMemGetInfo(size_t* free, size_t* total) {
    return onCurrentDevice([&] { return machine().memoryInfo(free, total); });
}

// The direction is checked by the machine, not here: memory of another device, released memory, or
// a device address where a host one belongs is refused with cudaErrorInvalidValue.
cudaError_t cudaMemcpy(void* dst, const void* src, size_t count, cudaMemcpyKind kind) {
    return onCurrentDevice([&] { return machine().copy(dst, src, count, kind); });
}

cudaError_t cudaMemcpy2D(void* dst, size_t dpitch, const void* src, size_t spitch, size_t width, size_t height,
                         cudaMemcpyKind kind) {
    return onCurrentDevice([&] { return machine().copy2D(dst, dpitch, src, spitch, width, height, kind); });
}

cudaError_t cudaMemset(void* devPtr, int value, size_t count) {
    return onCurrentDevice([&] { return machine().fill(devPtr, value, count); });
}

cudaError_t cudaMemcpyToSymbol(const void* symbol, const void* src, size_t count, size_t offset,
                               cudaMemcpyKind kind) {
    return onCurrentDevice([&] { return machine().copyToSymbol(symbol, src, count, offset, kind); });
}

cudaError_t cudaMemcpyFromSymbol(void* dst, const void* symbol, size_t count, size_t offset, cudaMemcpyKind kind) {
    return onCurrentDevice([&] { return machine().copyFromSymbol(dst, symbol, count, offset, kind); });
}

// In deferred mode, this is where the launched kernels of the current device run, and a failed or
// refused kernel's error surfaces.
cudaError_t cudaDeviceSynchronize() {
    return onCurrentDevice([&] { return machine().synchronize(); });
}

// Neither error query goes through record, so asking for the last error never becomes the last
// error itself.
cudaError_t cudaGetLastError() {
    return machine().takeLastError();
}

cudaError_t cudaPeekAtLastError() {
    return machine().peekLastError();
}
