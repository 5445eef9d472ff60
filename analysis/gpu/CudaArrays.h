#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include <cuda_runtime_api.h>

#include "CudaCheck.h"
#include "SetCudaDevice.h"
#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Vorq {

// The owners of GPU memory. Each remembers its GPU and makes it current
// before it allocates, copies and frees, so that one host thread can hold
// blocks of several GPUs and release them in any order. None is copied.

// a x b for an element count or a size: a product beyond 64 bits could never
// be allocated, so it is refused as a lack of memory.
template <class OutOfMemory = CudaDeviceMemAllocException>
std::uint64_t checkedProduct(std::uint64_t a, std::uint64_t b) {
    if (b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b) {
        OutOfMemory e;
        BOOST_THROW_EXCEPTION(e);
    }
    return a * b;
}

namespace CudaArraysInternal {

template <class OutOfMemory>
void checkAllocation(cudaError_t result, int devIdx, const char* call) {
    if (result == cudaErrorMemoryAllocation) {
        OutOfMemory e;
        BOOST_THROW_EXCEPTION(e);
    }
    checkCuda(result, devIdx, call);
}

} // namespace CudaArraysInternal

// Linear device memory of n elements.
template <class T>
class CudaDevArray {
public:
    CudaDevArray(int device, std::uint64_t n)
        : devIdx(device), devPtr(nullptr),
          bytes(checkedProduct(n, sizeof(T))) {
        setCudaDevice(devIdx);
        void* p = nullptr;
        CudaArraysInternal::checkAllocation<CudaDeviceMemAllocException>(cudaMalloc(&p, bytes), devIdx,
                                                                         "cudaMalloc");
        devPtr = static_cast<T*>(p);
    }
    ~CudaDevArray() {
        if (cudaSetDevice(devIdx) == cudaSuccess) {
            cudaFree(devPtr);
        }
    }
    CudaDevArray(const CudaDevArray&) = delete;
    CudaDevArray& operator=(const CudaDevArray&) = delete;

    // Blocking copies of the first n elements.
    void copyFromHost(const T* values, std::uint64_t n) {
        setCudaDevice(devIdx);
        checkCuda(cudaMemcpy(devPtr, values, n * sizeof(T), cudaMemcpyHostToDevice), devIdx, "cudaMemcpy");
    }
    void copyToHost(T* values, std::uint64_t n) const {
        setCudaDevice(devIdx);
        checkCuda(cudaMemcpy(values, devPtr, n * sizeof(T), cudaMemcpyDeviceToHost), devIdx, "cudaMemcpy");
    }

    const int devIdx;
    T* devPtr;
    const std::uint64_t bytes;
};

// Pitched device memory: height rows of width bytes, rows pitch bytes apart.
template <class T>
class Cuda2dDevArray {
public:
    Cuda2dDevArray(int device, std::uint64_t rowBytes, std::uint64_t numRows)
        : devIdx(device), devPtr(nullptr), pitch(0), width(rowBytes), height(numRows) {
        setCudaDevice(devIdx);
        void* p = nullptr;
        std::size_t rowPitch = 0;
        CudaArraysInternal::checkAllocation<CudaDeviceMemAllocException>(
            cudaMallocPitch(&p, &rowPitch, width, height), devIdx, "cudaMallocPitch");
        devPtr = static_cast<T*>(p);
        pitch = rowPitch;
    }
    ~Cuda2dDevArray() {
        if (cudaSetDevice(devIdx) == cudaSuccess) {
            cudaFree(devPtr);
        }
    }
    Cuda2dDevArray(const Cuda2dDevArray&) = delete;
    Cuda2dDevArray& operator=(const Cuda2dDevArray&) = delete;

    // Row r of the block from host memory.
    void copyRowFromHost(std::uint64_t row, const T* values) {
        setCudaDevice(devIdx);
        checkCuda(cudaMemcpy(reinterpret_cast<char*>(devPtr) + row * pitch, values, width, cudaMemcpyHostToDevice),
                  devIdx, "cudaMemcpy");
    }
    // Every row from host rows hostPitch bytes apart.
    void copyFromHost(const T* values, std::uint64_t hostPitch) {
        setCudaDevice(devIdx);
        checkCuda(cudaMemcpy2D(devPtr, pitch, values, hostPitch, width, height, cudaMemcpyHostToDevice), devIdx,
                  "cudaMemcpy2D");
    }

    const int devIdx;
    T* devPtr;
    std::uint64_t pitch;
    const std::uint64_t width;
    const std::uint64_t height;
};

// Page-locked host memory mapped into the device's address space: the host
// writes and reads it directly, the kernels through its device address.
template <class T>
class CudaHostArray {
public:
    CudaHostArray(int device, std::uint64_t n)
        : devIdx(device), hostPtr(nullptr),
          bytes(checkedProduct<NoHostMemoryException>(n, sizeof(T))) {
        setCudaDevice(devIdx);
        void* p = nullptr;
        CudaArraysInternal::checkAllocation<NoHostMemoryException>(cudaHostAlloc(&p, bytes, cudaHostAllocMapped),
                                                                   devIdx, "cudaHostAlloc");
        hostPtr = static_cast<T*>(p);
    }
    ~CudaHostArray() {
        if (cudaSetDevice(devIdx) == cudaSuccess) {
            cudaFreeHost(hostPtr);
        }
    }
    CudaHostArray(const CudaHostArray&) = delete;
    CudaHostArray& operator=(const CudaHostArray&) = delete;

    T* devicePointer() const {
        setCudaDevice(devIdx);
        void* p = nullptr;
        checkCuda(cudaHostGetDevicePointer(&p, hostPtr, 0), devIdx, "cudaHostGetDevicePointer");
        return static_cast<T*>(p);
    }

    const int devIdx;
    T* hostPtr;
    const std::uint64_t bytes;
};

} // namespace Vorq
} // namespace Gwas
