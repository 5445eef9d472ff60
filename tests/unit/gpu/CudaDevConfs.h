#pragma once

#include "analysis/gpu/CudaDevConf.h"

// The selection of one emulated GPU with the given geometry.
inline Gwas::Vorq::CudaDevConf devConf(int devIdx, unsigned int numBlocks, unsigned int numThreads) {
    Gwas::Vorq::CudaDevConf conf;
    conf.devIdx = devIdx;
    conf.numBlocks = numBlocks;
    conf.numThreads = numThreads;
    return conf;
}
