#pragma once

#include <cstdint>

namespace Gwas {

// The platform the programs were built for, as their version lines name it.
inline const char* platformName() {
#if defined(_WIN64)
    return "Windows 64-bit";
#elif defined(_WIN32)
    return "Windows 32-bit";
#elif defined(__linux__) && UINTPTR_MAX == 0xffffffffffffffffu
    return "Linux 64-bit";
#elif defined(__linux__)
    return "Linux 32-bit";
#else
    return "Unknown platform";
#endif
}

} // namespace Gwas
