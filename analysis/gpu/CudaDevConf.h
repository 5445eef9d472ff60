#pragma once

namespace Gwas {
namespace Vorq {

// One selected GPU.
struct CudaDevConf {
    int devIdx = 0;
    // 0 stands for ten times the device's multiprocessor count.
    unsigned int numBlocks = 0;
    unsigned int numThreads = 128;
};

} // namespace Vorq
} // namespace Gwas
