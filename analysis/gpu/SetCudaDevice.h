#pragma once

namespace Gwas {
namespace Vorq {

// Makes the GPU current for the calling thread; the one place where a GPU is
// selected. Throws the system's exceptions, carrying the device index.
void setCudaDevice(int devIdx);

} // namespace Vorq
} // namespace Gwas
