/*
 * Emulates the device side of the CUDA runtime in the host process. One shared EmulatedMachine
 * holds the configured devices; each has its own count of device bytes, flags, variable values,
 * queued kernels and sticky error. Allocations are real host blocks kept in a map by start
 * address, so any address can be traced to its block, its device and its kind. Copies, fills,
 * frees and symbol copies first run the current device's queued kernels, then check their
 * addresses and report misuse on stderr. A launch runs at once or is queued: running loads the
 * device's variable values into the globals, runs the body once per thread slot, and saves the
 * values back.
 */
#include "EmulatedMachine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "EmulatedKernelLaunch.h"

namespace Gwas {
namespace Vorq {

// Thread-local, so host threads that run slots at once each see their own slot's indices; run sets
// them before each slot's body.
thread_local uint3 threadIdx;
thread_local uint3 blockIdx;
thread_local dim3 blockDim;
thread_local dim3 gridDim;
namespace EmulatedCuda {

namespace {

// posix_memalign alignment for every block.
constexpr std::size_t allocationAlignment = 256;
// Rows of pitched allocations are rounded up to this many bytes.
constexpr std::size_t pitchAlignment = 128;
constexpr unsigned int maxThreadsPerBlock = 1024;
// These limits are both reported in the properties and enforced at launch.
constexpr unsigned int maxBlocks = 2147483647u;

// Each host thread has its own current device, starting at 0. configure resets only the calling
// thread's.
thread_local int currentDevice = 0;

// What the machine knows of a device variable: its size, its name for messages, and whether its
// value is an address to check.
struct DeviceVariable {
    std::size_t bytes;
    const char* name;
    bool holdsAddress;
};

// Device variables by host address: filled while the program starts, before
// any machine is configured.
std::map<const void*, DeviceVariable>& symbolRegistry() {
    // Built on first use, so registrations from other units' static initialisers find it already
    // constructed.
    static std::map<const void*, DeviceVariable> registry;
    return registry;
}

std::size_t roundUp(std::size_t value, std::size_t alignment) {
    // Rounds up to the next multiple; exact multiples stay. roundUp(300, 128) is 427 / 128 = 3,
    // times 128, giving 384.
    return (value + alignment - 1) / alignment * alignment;
}

const void* addressHeldIn(const std::vector<unsigned char>& value) {
    const void* address = nullptr;
    // Reads the first pointer-sized bytes of a stored value as an address; memcpy avoids any
    // alignment demand on the byte vector.
    std::memcpy(&address, value.data(), sizeof address);
    return address;
}

std::string hexAddress(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

// The device unit's variables are ordinary globals here: a kernel runs on
// its device's values, and what it writes into them stays that device's.
void loadSymbols(const std::map<const void*, std::vector<unsigned char>>& values) {
    // A variable with no saved value for this device is zeroed, so no value left in a global by
    // another device's kernel is seen.
    for (const auto& symbol : symbolRegistry()) {
        const auto value = values.find(symbol.first);
        void* address = const_cast<void*>(symbol.first);
        if (value == values.end()) {
            std::memset(address, 0, symbol.second.bytes);
        } else {
            std::memcpy(address, value->second.data(), symbol.second.bytes);
        }
    }
}

// After a run, copies each registered global into the device's map, so what the kernel wrote
// persists for this device only.
void keepSymbols(std::map<const void*, std::vector<unsigned char>>& values) {
    for (const auto& symbol : symbolRegistry()) {
        const auto* address = static_cast<const unsigned char*>(symbol.first);
        values[symbol.first].assign(address, address + symbol.second.bytes);
    }
}

cudaError_t misuse(const char* function, const std::string& what) {
    // Prints the function and the fault, then returns cudaErrorInvalidValue for the caller to pass
    // on.
    std::fprintf(stderr, "emulated CUDA: %s: %s\n", function, what.c_str());
    return cudaErrorInvalidValue;
}

std::string environmentSettings() {
    const char* settings = std::getenv("VORQ_EMULATED_CUDA");
    // An unset variable gives the empty string, which applyEmulatedSettings treats as no settings.
    return settings == nullptr ? std::string() : std::string(settings);
}

} // namespace

void registerDeviceVariable(const void* symbol, std::size_t bytes, const char* name, bool holdsAddress) {
    // Registering the same address again replaces the earlier entry.
    symbolRegistry()[symbol] = DeviceVariable{bytes, name, holdsAddress};
}

void enqueueKernel(unsigned int numBlocks, unsigned int numThreads, std::vector<const void*> argumentAddresses,
                   std::function<void()> threadBody) {
    EmulatedMachine::instance().launch(numBlocks, numThreads, std::move(argumentAddresses), std::move(threadBody));
}

void configureMachine(const std::string& settings) {
    // Reconfiguring releases every allocation and gives every device a fresh state.
    EmulatedMachine::instance().configure(settings);
}

std::size_t liveAllocations(int device) {
    return EmulatedMachine::instance().liveAllocations(device);
}

std::size_t pendingKernels(int device) {
    return EmulatedMachine::instance().pendingKernels(device);
}

EmulatedMachine& EmulatedMachine::instance() {
    // Built on first use; its constructor reads the environment settings.
    static EmulatedMachine machine;
    return machine;
}

EmulatedMachine::EmulatedMachine() {
    try {
        // The empty argument applies only the environment settings. An unreadable one is printed
        // and ends the process with status 2.
        configure("");
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::exit(2);
    }
}

void EmulatedMachine::configure(const std::string& settings) {
    EmulatedConfig config;
    // The environment first, then the argument, so the argument wins for the same key. Both are
    // read into a local config, so an exception leaves the machine as it was.
    applyEmulatedSettings(environmentSettings(), config);
    applyEmulatedSettings(settings, config);
    // Releases before config_ and devices_ change, since release gives device bytes back to the
    // old devices by their old indices.
    releaseAll();
    config_ = config;
    // The slot runner is rebuilt only when the requested thread count changes.
    if (slotRunner_ == nullptr || slotRunner_->numHostThreads() != config_.concurrentThreads) {
        slotRunner_.reset(new SlotRunner(config_.concurrentThreads));
    }
    devices_.assign(static_cast<std::size_t>(config_.numDevices), DeviceState());
    // Fault counters start over, so failAllocation=N again means the Nth allocation from now.
    allocationsMade_ = 0;
    launchesMade_ = 0;
    lastError_ = cudaSuccess;
    currentDevice = 0;
}

void EmulatedMachine::releaseAll() {
    while (!allocations_.empty()) {
        // release erases the entry, so the loop always takes the new first one.
        release(allocations_.begin());
    }
}

std::size_t EmulatedMachine::liveAllocations(int device) const {
    std::size_t count = 0;
    // Host blocks count for the device they were allocated under, as device blocks do.
    for (const auto& entry : allocations_) {
        count += entry.second.device == device ? 1 : 0;
    }
    return count;
}

std::size_t EmulatedMachine::pendingKernels(int device) const {
    // An unknown device has no queue and reports 0.
    return isValidDevice(device) ? devices_[static_cast<std::size_t>(device)].pendingKernels.size() : 0;
}

bool EmulatedMachine::isValidDevice(int device) const {
    return device >= 0 && device < config_.numDevices;
}

bool EmulatedMachine::hasCurrentDevice() const {
    return isValidDevice(currentDevice);
}

EmulatedMachine::DeviceState& EmulatedMachine::current() {
    // at throws std::out_of_range when the thread's device is not a configured one, for instance
    // with devices=0.
    return devices_.at(static_cast<std::size_t>(currentDevice));
}

cudaError_t EmulatedMachine::deviceCount(int* count) const {
    *count = config_.deviceCountResult == cudaSuccess ? config_.numDevices : 0;
    return config_.deviceCountResult;
}

cudaError_t EmulatedMachine::setDevice(int device) {
    // The injected error is checked before validity, so it can refuse even a valid device; with
    // setDeviceErrorDevice at -1 it refuses every device. On failure the current device stays as
    // it was.
    const bool injected = config_.setDeviceErrorDevice < 0 || config_.setDeviceErrorDevice == device;
    if (config_.setDeviceError != cudaSuccess && injected) {
        return config_.setDeviceError;
    }
    if (!isValidDevice(device)) {
        return cudaErrorInvalidDevice;
    }
    currentDevice = device;
    return cudaSuccess;
}

cudaError_t EmulatedMachine::getDevice(int* device) const {
    *device = currentDevice;
    return cudaSuccess;
}

cudaError_t EmulatedMachine::resetDevice() {
    for (auto allocation = allocations_.begin(); allocation != allocations_.end();) {
        // The next entry is taken first because release erases the current one. Host blocks
        // allocated under this device are released too.
        auto next = std::next(allocation);
        if (allocation->second.device == currentDevice) {
            release(allocation);
        }
        allocation = next;
    }
    // Flags, variable values, queued kernels and the sticky error are all discarded; queued
    // kernels are not run.
    current() = DeviceState();
    return cudaSuccess;
}

cudaError_t EmulatedMachine::properties(cudaDeviceProp* prop, int device) const {
    if (!isValidDevice(device)) {
        return cudaErrorInvalidDevice;
    }
    *prop = cudaDeviceProp();
    std::snprintf(prop->name, sizeof prop->name, "Emulated CUDA device %d", device);
    prop->totalGlobalMem = config_.memoryBytesOf(device);
    prop->multiProcessorCount = config_.multiprocessorsOf(device);
    prop->canMapHostMemory = config_.canMapHostMemoryOf(device) ? 1 : 0;
    // Matches devicePointerOf, which hands the device the host address itself.
    prop->unifiedAddressing = 1;
    prop->warpSize = 32;
    prop->maxThreadsPerBlock = static_cast<int>(maxThreadsPerBlock);
    prop->maxThreadsDim[0] = static_cast<int>(maxThreadsPerBlock);
    prop->maxThreadsDim[1] = static_cast<int>(maxThreadsPerBlock);
    prop->maxThreadsDim[2] = 64;
    prop->maxGridSize[0] = static_cast<int>(maxBlocks);
    prop->maxGridSize[1] = 65535;
    prop->maxGridSize[2] = 65535;
    prop->major = 7;
    prop->minor = 5;
    return cudaSuccess;
}

cudaError_t EmulatedMachine::setFlags(unsigned int flags) {
    // Flags are only stored, and getFlags gives them back.
    current().flags = flags;
    return cudaSuccess;
}

cudaError_t EmulatedMachine::getFlags(unsigned int* flags) const {
    *flags = devices_.at(static_cast<std::size_t>(currentDevice)).flags;
    return cudaSuccess;
}

bool EmulatedMachine::allocationFails() {
    // Every allocation call counts, host and failing ones included. failAllocation=3 fails exactly
    // the third call, once; 0 never matches, because the counter is at least 1 here.
    ++allocationsMade_;
    return allocationsMade_ == config_.failAllocation;
}

cudaError_t EmulatedMachine::allocate(void** ptr, std::size_t bytes, bool isHost) {
    *ptr = nullptr;
    if (allocationFails()) {
        return cudaErrorMemoryAllocation;
    }
    DeviceState& device = current();
    // Only device blocks count against the configured memory. The test subtracts instead of adding
    // to avoid overflow: with 1 GiB in all and 700 MiB in use, a 400 MiB request fails.
    if (!isHost && bytes > config_.memoryBytesOf(currentDevice) - device.deviceBytes) {
        return cudaErrorMemoryAllocation;
    }
    // The exact size, aligned as the runtime aligns: an access past the end
    // is an access past the block, which the sanitizers see.
    void* memory = nullptr;
    // A zero-byte request still gets a real one-byte block, but it is recorded with size 0, so
    // find never matches an address in it.
    if (posix_memalign(&memory, allocationAlignment, bytes == 0 ? 1 : bytes) != 0) {
        return cudaErrorMemoryAllocation;
    }
    // A host block records the device current at allocation, into which it counts as mapped.
    allocations_[static_cast<const unsigned char*>(memory)] = Allocation{bytes, currentDevice, isHost};
    device.deviceBytes += isHost ? 0 : bytes;
    *ptr = memory;
    return cudaSuccess;
}

void EmulatedMachine::release(std::map<const unsigned char*, Allocation>::iterator allocation) {
    const Allocation& held = allocation->second;
    // Device bytes are returned only for device blocks of a device that is still configured.
    if (!held.isHost && isValidDevice(held.device)) {
        devices_[static_cast<std::size_t>(held.device)].deviceBytes -= held.bytes;
    }
    std::free(const_cast<unsigned char*>(allocation->first));
    allocations_.erase(allocation);
}

cudaError_t EmulatedMachine::allocateDevice(void** devPtr, std::size_t bytes) {
    return allocate(devPtr, bytes, false);
}

cudaError_t EmulatedMachine::allocatePitched(void** devPtr, std::size_t* pitch, std::size_t width,
                                             std::size_t height) {
    *pitch = roundUp(width == 0 ? 1 : width, pitchAlignment);
    return allocate(devPtr, *pitch * height, false);
}

cudaError_t EmulatedMachine::allocateHost(void** hostPtr, std::size_t bytes, unsigned int flags) {
    // Mapping needs the current device to support it; other flags are ignored.
    if ((flags & cudaHostAllocMapped) != 0 && !config_.canMapHostMemoryOf(currentDevice)) {
        *hostPtr = nullptr;
        return misuse("cudaHostAlloc", "mapped memory on a device that cannot map host memory");
    }
    return allocate(hostPtr, bytes, true);
}

cudaError_t EmulatedMachine::devicePointerOf(void** devPtr, void* hostPtr, unsigned int flags) const {
    *devPtr = nullptr;
    const unsigned char* start = nullptr;
    const Allocation* allocation = find(hostPtr, 1, &start);
    // Flags must be 0, and the pointer may lie anywhere inside a page-locked block.
    if (flags != 0 || allocation == nullptr || !allocation->isHost) {
        return misuse("cudaHostGetDevicePointer", "not page-locked host memory of this process");
    }
    if (allocation->device != currentDevice) {
        return misuse("cudaHostGetDevicePointer",
                      "host memory mapped into device " + std::to_string(allocation->device) +
                          ", current device " + std::to_string(currentDevice));
    }
    // Unified addressing: the device sees mapped host memory at its host address.
    *devPtr = hostPtr;
    return cudaSuccess;
}

cudaError_t EmulatedMachine::freeDevice(void* devPtr) {
    // Freeing null does nothing, not even the wait.
    if (devPtr == nullptr) {
        return cudaSuccess;
    }
    // The wait comes first, so queued kernels run before their memory goes. Its sticky error is
    // still returned after the block has been released.
    const cudaError_t waited = waitForCurrent();
    // Looks up the exact start address, so a pointer into the middle of a block is refused.
    const auto allocation = allocations_.find(static_cast<const unsigned char*>(devPtr));
    if (allocation == allocations_.end() || allocation->second.isHost) {
        return misuse("cudaFree", "not a live device allocation (released, or never allocated)");
    }
    if (allocation->second.device != currentDevice) {
        return misuse("cudaFree", "memory of device " + std::to_string(allocation->second.device) +
                                      ", current device " + std::to_string(currentDevice));
    }
    release(allocation);
    return waited;
}

cudaError_t EmulatedMachine::freeHost(void* hostPtr) {
    if (hostPtr == nullptr) {
        return cudaSuccess;
    }
    const cudaError_t waited = waitForCurrent();
    const auto allocation = allocations_.find(static_cast<const unsigned char*>(hostPtr));
    // Unlike freeDevice, no device check: a host block is freed whichever device is current.
    if (allocation == allocations_.end() || !allocation->second.isHost) {
        return misuse("cudaFreeHost", "not a live page-locked host allocation (released, or never allocated)");
    }
    release(allocation);
    return waited;
}

cudaError_t EmulatedMachine::memoryInfo(std::size_t* freeBytes, std::size_t* totalBytes) const {
    *totalBytes = config_.memoryBytesOf(currentDevice);
    *freeBytes = *totalBytes - devices_.at(static_cast<std::size_t>(currentDevice)).deviceBytes;
    return cudaSuccess;
}

const EmulatedMachine::Allocation* EmulatedMachine::find(const void* ptr, std::size_t count,
                                                         const unsigned char** start) const {
    const auto* address = static_cast<const unsigned char*>(ptr);
    // upper_bound gives the first block starting after the address, so its predecessor is the only
    // block that can hold the address.
    auto after = allocations_.upper_bound(address);
    if (after == allocations_.begin()) {
        return nullptr;
    }
    const auto allocation = std::prev(after);
    const std::size_t offset = static_cast<std::size_t>(address - allocation->first);
    // Written to avoid overflow of offset + count. For a 100-byte block, an address 96 bytes in
    // with count 8 has 8 > 4 and is refused; count 0 passes for any address inside.
    if (offset >= allocation->second.bytes || count > allocation->second.bytes - offset) {
        return nullptr;
    }
    *start = allocation->first;
    return &allocation->second;
}

// An empty string means the device can use the address; otherwise it is the reason it cannot.
std::string EmulatedMachine::unreachable(const void* address, int device) const {
    // Null reaches nothing: a kernel that follows it faults by itself.
    if (address == nullptr) {
        return std::string();
    }
    const unsigned char* start = nullptr;
    const Allocation* allocation = find(address, 1, &start);
    if (allocation == nullptr) {
        return "in no live allocation (host memory, released memory, or past the end of a block)";
    }
    // Host blocks mapped into this device are reachable as well.
    if (allocation->device == device) {
        return std::string();
    }
    return (allocation->isHost ? "page-locked host memory mapped into device " : "memory of device ") +
           std::to_string(allocation->device);
}

void EmulatedMachine::reportAddressPublished(const void* symbol) {
    const DeviceVariable& variable = symbolRegistry().at(symbol);
    if (!variable.holdsAddress) {
        // Variables that hold no address are not checked.
        return;
    }
    const void* address = addressHeldIn(symbolValue(symbol));
    const std::string reason = unreachable(address, currentDevice);
    // Only a warning: the copy still succeeds, and the launch is what fails if the address is
    // still unreachable then.
    if (!reason.empty()) {
        std::fprintf(stderr, "emulated CUDA: cudaMemcpyToSymbol: device variable %s of device %d set to %s: %s\n",
                     variable.name, currentDevice, hexAddress(address).c_str(), reason.c_str());
    }
}

bool EmulatedMachine::reachesForeignMemory(int device, const PendingKernel& kernel) const {
    bool reaches = false;
    // Reports every unreachable address, not only the first one.
    const auto report = [&](const std::string& holder, const void* address) {
        const std::string reason = unreachable(address, device);
        if (!reason.empty()) {
            std::fprintf(stderr,
                         "emulated CUDA: kernel launched on device %d: %s holds %s: %s; it fails as at an "
                         "illegal address\n",
                         device, holder.c_str(), hexAddress(address).c_str(), reason.c_str());
            reaches = true;
        }
    };
    const auto& values = devices_[static_cast<std::size_t>(device)].symbolValues;
    for (const auto& symbol : symbolRegistry()) {
        const auto value = values.find(symbol.first);
        // Checks only the variables this device has a value for; the others are zero when the
        // kernel runs.
        if (symbol.second.holdsAddress && value != values.end()) {
            report(std::string("device variable ") + symbol.second.name, addressHeldIn(value->second));
        }
    }
    for (std::size_t i = 0; i < kernel.argumentAddresses.size(); ++i) {
        // Non-pointer arguments are recorded as null and so pass; arguments are numbered from 1 in
        // the message.
        report("argument " + std::to_string(i + 1), kernel.argumentAddresses[i]);
    }
    return reaches;
}

bool EmulatedMachine::isDeviceSide(const void* ptr) const {
    const unsigned char* start = nullptr;
    const Allocation* allocation = find(ptr, 1, &start);
    return allocation != nullptr && !allocation->isHost;
}

cudaError_t EmulatedMachine::checkDeviceRange(const char* function, const void* ptr, std::size_t count) const {
    const unsigned char* start = nullptr;
    // The whole range must lie in one live block of the current device. A page-locked block mapped
    // into the current device passes too, since find returns host blocks as well.
    const Allocation* allocation = find(ptr, count, &start);
    if (allocation == nullptr) {
        return misuse(function, "not within a live allocation (released, never allocated, or beyond its end)");
    }
    if (allocation->device != currentDevice) {
        return misuse(function, "memory of device " + std::to_string(allocation->device) + ", current device " +
                                    std::to_string(currentDevice));
    }
    return cudaSuccess;
}

cudaError_t EmulatedMachine::checkHostRange(const char* function, const void* ptr, std::size_t count) const {
    // Any non-null address outside device blocks passes, ordinary heap memory included.
    if (ptr == nullptr) {
        return misuse(function, "a null host address");
    }
    const unsigned char* start = nullptr;
    const Allocation* allocation = find(ptr, count, &start);
    if (allocation != nullptr && !allocation->isHost) {
        return misuse(function, "device memory where host memory belongs");
    }
    return cudaSuccess;
}

cudaError_t EmulatedMachine::checkCopy(const char* function, void* dst, std::size_t dstCount, const void* src,
                                       std::size_t srcCount, cudaMemcpyKind kind) const {
    bool dstOnDevice = kind == cudaMemcpyHostToDevice || kind == cudaMemcpyDeviceToDevice;
    bool srcOnDevice = kind == cudaMemcpyDeviceToHost || kind == cudaMemcpyDeviceToDevice;
    // cudaMemcpyDefault infers each side from where its address lies; an explicit kind fixes the
    // sides.
    if (kind == cudaMemcpyDefault) {
        dstOnDevice = isDeviceSide(dst);
        srcOnDevice = isDeviceSide(src);
    } else if (kind != cudaMemcpyHostToHost && !dstOnDevice && !srcOnDevice) {
        return misuse(function, "an unknown copy direction");
    }
    // The destination is checked first, so its fault is the one reported.
    const cudaError_t dstChecked =
        dstOnDevice ? checkDeviceRange(function, dst, dstCount) : checkHostRange(function, dst, dstCount);
    if (dstChecked != cudaSuccess) {
        return dstChecked;
    }
    return srcOnDevice ? checkDeviceRange(function, src, srcCount) : checkHostRange(function, src, srcCount);
}

cudaError_t EmulatedMachine::copy(void* dst, const void* src, std::size_t count, cudaMemcpyKind kind) {
    const bool hostToHost =
        kind == cudaMemcpyHostToHost || (kind == cudaMemcpyDefault && !isDeviceSide(dst) && !isDeviceSide(src));
    // A copy between host addresses, mapped ones included, does not wait for
    // the device: reading a kernel's results that way needs a wait first.
    const cudaError_t waited = hostToHost ? cudaSuccess : waitForCurrent();
    if (waited != cudaSuccess) {
        return waited;
    }
    if (count == 0) {
        return cudaSuccess;
    }
    const cudaError_t checked = checkCopy("cudaMemcpy", dst, count, src, count, kind);
    if (checked == cudaSuccess) {
        // memmove, since source and destination may overlap.
        std::memmove(dst, src, count);
    }
    return checked;
}

cudaError_t EmulatedMachine::copy2D(void* dst, std::size_t dpitch, const void* src, std::size_t spitch,
                                    std::size_t width, std::size_t height, cudaMemcpyKind kind) {
    const cudaError_t waited = waitForCurrent();
    if (waited != cudaSuccess) {
        return waited;
    }
    // Each row's width must fit in both pitches.
    if (width > dpitch || width > spitch) {
        return cudaErrorInvalidPitchValue;
    }
    if (width == 0 || height == 0) {
        return cudaSuccess;
    }
    // The checked range ends at the last byte of the last row, not at a full pitch. With pitch
    // 384, width 300 and height 10, that is 384 × 9 + 300 = 3756 bytes.
    const std::size_t dstCount = dpitch * (height - 1) + width;
    const std::size_t srcCount = spitch * (height - 1) + width;
    const cudaError_t checked = checkCopy("cudaMemcpy2D", dst, dstCount, src, srcCount, kind);
    if (checked != cudaSuccess) {
        return checked;
    }
    for (std::size_t row = 0; row < height; ++row) {
        std::memmove(static_cast<unsigned char*>(dst) + row * dpitch,
                     static_cast<const unsigned char*>(src) + row * spitch, width);
    }
    return cudaSuccess;
}

cudaError_t EmulatedMachine::fill(void* devPtr, int value, std::size_t count) {
    const cudaError_t waited = waitForCurrent();
    if (waited != cudaSuccess) {
        return waited;
    }
    if (count == 0) {
        return cudaSuccess;
    }
    // Only device memory can be filled.
    const cudaError_t checked = checkDeviceRange("cudaMemset", devPtr, count);
    if (checked == cudaSuccess) {
        std::memset(devPtr, value, count);
    }
    return checked;
}

std::vector<unsigned char>& EmulatedMachine::symbolValue(const void* symbol) {
    // An entry is created on first use.
    std::vector<unsigned char>& value = current().symbolValues[symbol];
    // A device's variables start out zero, and are again after a reset.
    value.resize(symbolRegistry().at(symbol).bytes, 0);
    return value;
}

cudaError_t EmulatedMachine::copyToSymbol(const void* symbol, const void* src, std::size_t count,
                                          std::size_t offset, cudaMemcpyKind kind) {
    // Directions that cannot write a device variable are mapped to HostToHost, which
    // copyWithSymbol answers with cudaErrorInvalidMemcpyDirection.
    const bool known = kind == cudaMemcpyHostToDevice || kind == cudaMemcpyDeviceToDevice || kind == cudaMemcpyDefault;
    // The const is cast away only to share one path; the source is not written when copying into
    // the variable.
    return copyWithSymbol("cudaMemcpyToSymbol", symbol, const_cast<void*>(src), count, offset,
                          known ? kind : cudaMemcpyHostToHost, true);
}

cudaError_t EmulatedMachine::copyFromSymbol(void* dst, const void* symbol, std::size_t count, std::size_t offset,
                                            cudaMemcpyKind kind) {
    const bool known = kind == cudaMemcpyDeviceToHost || kind == cudaMemcpyDeviceToDevice || kind == cudaMemcpyDefault;
    return copyWithSymbol("cudaMemcpyFromSymbol", symbol, dst, count, offset, known ? kind : cudaMemcpyHostToHost,
                          false);
}

cudaError_t EmulatedMachine::copyWithSymbol(const char* function, const void* symbol, void* other,
                                            std::size_t count, std::size_t offset, cudaMemcpyKind kind,
                                            bool intoSymbol) {
    const cudaError_t waited = waitForCurrent();
    if (waited != cudaSuccess) {
        return waited;
    }
    const auto registered = symbolRegistry().find(symbol);
    if (registered == symbolRegistry().end()) {
        return cudaErrorInvalidSymbol;
    }
    // The bounds test subtracts to avoid overflow of offset + count.
    if (offset > registered->second.bytes || count > registered->second.bytes - offset) {
        return cudaErrorInvalidValue;
    }
    if (kind == cudaMemcpyHostToHost) {
        return cudaErrorInvalidMemcpyDirection;
    }
    // Only an explicit DeviceToDevice checks the other address as device memory; any other
    // direction checks it as host memory.
    const cudaError_t checked = kind == cudaMemcpyDeviceToDevice ? checkDeviceRange(function, other, count)
                                                                 : checkHostRange(function, other, count);
    // A zero-byte copy returns after the checks without copying.
    if (checked != cudaSuccess || count == 0) {
        return checked;
    }
    // Copies into the current device's stored value, not the global; the global takes the value at
    // the device's next run.
    unsigned char* value = symbolValue(symbol).data() + offset;
    if (intoSymbol) {
        std::memcpy(value, other, count);
        reportAddressPublished(symbol);
    } else {
        std::memcpy(other, value, count);
    }
    return cudaSuccess;
}

void EmulatedMachine::launch(unsigned int numBlocks, unsigned int numThreads,
                             std::vector<const void*> argumentAddresses, std::function<void()> threadBody) {
    // Counts every launch call, including refused ones, so failLaunch and failKernel number
    // launches as the program makes them.
    ++launchesMade_;
    if (!hasCurrentDevice()) {
        record(cudaErrorNoDevice);
        return;
    }
    DeviceState& device = current();
    if (device.stickyError != cudaSuccess) {
        // A device with a sticky error refuses new launches with that error.
        record(device.stickyError);
        return;
    }
    if (numBlocks == 0 || numThreads == 0 || numBlocks > maxBlocks || numThreads > maxThreadsPerBlock) {
        record(cudaErrorInvalidConfiguration);
        return;
    }
    // A failing launch is only recorded; the kernel is not queued.
    if (launchesMade_ == config_.failLaunch) {
        record(cudaErrorLaunchFailure);
        return;
    }
    PendingKernel kernel{numBlocks, numThreads, std::move(argumentAddresses), std::move(threadBody),
                         launchesMade_ == config_.failKernel};
    if (config_.deferred) {
        device.pendingKernels.push_back(std::move(kernel));
    } else {
        run(currentDevice, kernel);
    }
}

void EmulatedMachine::run(int device, const PendingKernel& kernel) {
    DeviceState& state = devices_[static_cast<std::size_t>(device)];
    // A kernel marked to fail leaves a sticky error and does not run.
    if (kernel.fails) {
        state.stickyError = cudaErrorLaunchFailure;
        return;
    }
    if (reachesForeignMemory(device, kernel)) {
        state.stickyError = cudaErrorIllegalAddress;
        return;
    }
    // Loads this device's variable values before the body runs, and saves them back afterwards.
    loadSymbols(state.symbolValues);
    const dim3 grid(kernel.numBlocks);
    const dim3 block(kernel.numThreads);
    // The product is taken in 64 bits, since up to maxBlocks × 1024 slots can be launched.
    const unsigned long long numSlots = static_cast<unsigned long long>(kernel.numBlocks) * kernel.numThreads;
    slotRunner_->run(numSlots, [&kernel, grid, block](unsigned long long slot) {
        gridDim = grid;
        blockDim = block;
        // With 256 threads a block, slot 600 runs as block 2, thread 88.
        blockIdx = uint3{static_cast<unsigned int>(slot / block.x), 0, 0};
        threadIdx = uint3{static_cast<unsigned int>(slot % block.x), 0, 0};
        kernel.threadBody();
    });
    keepSymbols(state.symbolValues);
}

cudaError_t EmulatedMachine::waitForCurrent() {
    DeviceState& device = current();
    std::vector<PendingKernel> kernels;
    // The queue is swapped out first, so the device is left with an empty queue.
    kernels.swap(device.pendingKernels);
    for (const PendingKernel& kernel : kernels) {
        run(currentDevice, kernel);
    }
    // The sticky error persists until resetDevice or configure gives the device a fresh state.
    return device.stickyError;
}

cudaError_t EmulatedMachine::synchronize() {
    return waitForCurrent();
}

cudaError_t EmulatedMachine::record(cudaError_t error) {
    // A success never overwrites an error already recorded.
    if (error != cudaSuccess) {
        lastError_ = error;
    }
    return error;
}

cudaError_t EmulatedMachine::takeLastError() {
    const cudaError_t error = lastError_;
    // Reading clears the error, as cudaGetLastError does; peekLastError leaves it in place.
    lastError_ = cudaSuccess;
    return error;
}

cudaError_t EmulatedMachine::peekLastError() const {
    return lastError_;
}

} // namespace EmulatedCuda
} // namespace Vorq
} // namespace Gwas
