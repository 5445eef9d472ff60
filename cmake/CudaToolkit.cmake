# Finds what the GPU back end is built from.
#   VORQ_CUDA_HEADERS: the toolkit's headers (runtime and device random library)
#     are there, so the device unit and the host side compile, and the
#     emulated machine runs them without a GPU.
#   VORQ_NVCC: nvcc is there too, so vorq carries the device code for real GPUs.
# The sanitizer builds leave nvcc out: nvcc's objects are not instrumented, and
# the emulated machine runs the same device code under the sanitizers.
include(CheckLanguage)

find_package(CUDAToolkit QUIET)
set(VORQ_CUDA_HEADERS OFF)
if(CUDAToolkit_FOUND AND EXISTS "${CUDAToolkit_INCLUDE_DIRS}/curand_kernel.h")
    set(VORQ_CUDA_HEADERS ON)
endif()

set(VORQ_NVCC OFF)
if(VORQ_CUDA_HEADERS AND NOT VORQ_SANITIZE AND NOT VORQ_SANITIZE_THREAD)
    check_language(CUDA)
    if(CMAKE_CUDA_COMPILER)
        # Machine code for each supported generation, and PTX of the newest for
        # the GPUs that come after it.
        set(CMAKE_CUDA_ARCHITECTURES 75-real 80-real 86-real 89-real 90)
        enable_language(CUDA)
        set(CMAKE_CUDA_STANDARD 17)
        set(CMAKE_CUDA_STANDARD_REQUIRED ON)
        set(CMAKE_CUDA_FLAGS_RELEASE "-O2")
        set(VORQ_NVCC ON)
    endif()
endif()
message(STATUS "GPU back end: toolkit headers ${VORQ_CUDA_HEADERS}, nvcc ${VORQ_NVCC}")
