/*
 * Reads the emulated machine's settings. The text is cut into words at commas and white space, and
 * each word is split at its first '=' into a key and a value. The key picks the EmulatedConfig
 * field that the value sets. Numbers are plain decimal digits, and per-device lists are numbers
 * separated by '/'. An unknown key or an unreadable value throws std::invalid_argument naming the
 * whole word.
 */
#include "EmulatedConfig.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace Gwas {
namespace Vorq {
namespace EmulatedCuda {

namespace {

template <typename T>
const T& entryOf(const std::vector<T>& entries, int device) {
    // A device past the end takes the last entry, as does a negative one, which turns huge on
    // conversion; with memory=100/200, device 3 reads 200. The lists are never empty: the defaults
    // have one entry, and readPerDevice refuses an empty list.
    return entries[std::min(static_cast<std::size_t>(device), entries.size() - 1)];
}

[[noreturn]] void refuse(const std::string& setting) {
    throw std::invalid_argument("VORQ_EMULATED_CUDA: cannot read the setting '" + setting + "'");
}

unsigned long long readNumber(const std::string& text, const std::string& setting) {
    // Digits only: stoull by itself would accept leading blanks, a sign, and trailing text after
    // the number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        refuse(setting);
    }
    try {
        return std::stoull(text);
    } catch (const std::out_of_range&) {
        refuse(setting);
    }
}

template <typename T>
std::vector<T> readPerDevice(const std::string& text, const std::string& setting) {
    std::vector<T> entries;
    std::istringstream parts(text);
    std::string part;
    // An empty part, as in 1//2, is refused by readNumber; a single trailing slash adds no part.
    while (std::getline(parts, part, '/')) {
        entries.push_back(static_cast<T>(readNumber(part, setting)));
    }
    // An empty value, as in memory=, yields no part at all and is refused here.
    if (entries.empty()) {
        refuse(setting);
    }
    return entries;
}

void applySetDeviceError(const std::string& value, const std::string& setting, EmulatedConfig& config) {
    const std::size_t at = value.find('@');
    config.setDeviceError = static_cast<cudaError_t>(readNumber(value.substr(0, at), setting));
    // Without '@' the error answers every device (-1); 'code@device' limits it to one device.
    config.setDeviceErrorDevice =
        at == std::string::npos ? -1 : static_cast<int>(readNumber(value.substr(at + 1), setting));
}

void applySetting(const std::string& setting, EmulatedConfig& config) {
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) {
        refuse(setting);
    }
    const std::string key = setting.substr(0, equals);
    const std::string value = setting.substr(equals + 1);
    // Keys are compared exactly, case included.
    if (key == "devices") {
        config.numDevices = static_cast<int>(readNumber(value, setting));
    } else if (key == "multiprocessors") {
        config.multiprocessors = readPerDevice<int>(value, setting);
    } else if (key == "mapHostMemory") {
        config.canMapHostMemory = readPerDevice<int>(value, setting);
    } else if (key == "memory") {
        config.memoryBytes = readPerDevice<std::size_t>(value, setting);
    } else if (key == "deferred") {
        config.deferred = readNumber(value, setting) != 0;
    } else if (key == "concurrent") {
        config.concurrentThreads = static_cast<unsigned int>(readNumber(value, setting));
    } else if (key == "deviceCountResult") {
        config.deviceCountResult = static_cast<cudaError_t>(readNumber(value, setting));
    } else if (key == "failAllocation") {
        config.failAllocation = readNumber(value, setting);
    } else if (key == "failLaunch") {
        config.failLaunch = readNumber(value, setting);
    } else if (key == "failKernel") {
        config.failKernel = readNumber(value, setting);
    } else if (key == "setDeviceError") {
        applySetDeviceError(value, setting, config);
    } else {
        refuse(setting);
    }
}

} // namespace

int EmulatedConfig::multiprocessorsOf(int device) const {
    return entryOf(multiprocessors, device);
}

bool EmulatedConfig::canMapHostMemoryOf(int device) const {
    return entryOf(canMapHostMemory, device) != 0;
}

std::size_t EmulatedConfig::memoryBytesOf(int device) const {
    return entryOf(memoryBytes, device);
}

void applyEmulatedSettings(const std::string& settings, EmulatedConfig& config) {
    std::string separated = settings;
    // Commas become spaces so that both separate words. Settings apply in order, so a later word
    // overwrites an earlier one with the same key.
    std::replace(separated.begin(), separated.end(), ',', ' ');
    std::istringstream words(separated);
    std::string setting;
    while (words >> setting) {
        applySetting(setting, config);
    }
}

} // namespace EmulatedCuda
} // namespace Vorq
} // namespace Gwas
