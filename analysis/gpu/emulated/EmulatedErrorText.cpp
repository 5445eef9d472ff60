// The runtime's names and descriptions of the errors that the emulated
// machine answers; other numbers get a generic text.
#include <cuda_runtime_api.h>

namespace {

// One known error: its code with the runtime's name and description.
struct ErrorText {
    cudaError_t error;
    const char* name;
    const char* description;
};

// Each code appears once; the search takes the first match.
const ErrorText errorTexts[] = {
    {cudaSuccess, "cudaSuccess", "no error"},
    {cudaErrorInvalidValue, "cudaErrorInvalidValue", "invalid argument"},
    {cudaErrorMemoryAllocation, "cudaErrorMemoryAllocation", "out of memory"},
    {cudaErrorInvalidConfiguration, "cudaErrorInvalidConfiguration", "invalid configuration argument"},
    {cudaErrorInvalidPitchValue, "cudaErrorInvalidPitchValue", "invalid pitch argument"},
    {cudaErrorInvalidSymbol, "cudaErrorInvalidSymbol", "invalid device symbol"},
    {cudaErrorInvalidMemcpyDirection, "cudaErrorInvalidMemcpyDirection", "invalid copy direction for memcpy"},
    {cudaErrorInsufficientDriver, "cudaErrorInsufficientDriver",
     "CUDA driver version is insufficient for CUDA runtime version"},
    {cudaErrorNoDevice, "cudaErrorNoDevice", "no CUDA-capable device is detected"},
    {cudaErrorInvalidDevice, "cudaErrorInvalidDevice", "invalid device ordinal"},
    {cudaErrorSetOnActiveProcess, "cudaErrorSetOnActiveProcess",
     "cannot set while device is active in this process"},
    {cudaErrorLaunchFailure, "cudaErrorLaunchFailure", "unspecified launch failure"},
    {cudaErrorIllegalAddress, "cudaErrorIllegalAddress", "an illegal memory access was encountered"},
};

// Linear search; it returns nullptr for a code not in the table, which both functions below turn
// into their generic text.
const ErrorText* textOf(cudaError_t error) {
    for (const ErrorText& text : errorTexts) {
        if (text.error == error) {
            return &text;
        }
    }
    return nullptr;
}

} // namespace

// Answers from the table with the runtime's signature. A code the table lacks, such as an injected
// number, reads cudaErrorUnknown.
const char* cudaGetErrorName(cudaError_t error) {
    const ErrorText* text = textOf(error);
    return text == nullptr ? "cudaErrorUnknown" : text->name;
}

// The description of a code, or 'unknown error' when the table lacks it.
const char* cudaGetErrorString(cudaError_t error) {
    const ErrorText* text = textOf(error);
    return text == nullptr ? "unknown error" : text->description;
}
