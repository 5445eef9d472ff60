#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "analysis/scores/Score.h"
#include "data/Data.h"
#include "data/OutputFiles.h"
#include "analysis/gpu/CudaDevConf.h"

namespace Gwas {
namespace Vorq {

// The process-wide state of vorq's driver: filled once by main's steps and
// read by the per-trait analysis and the result file.
extern bool useCpu;
// The selected GPUs, in order.
extern std::vector<CudaDevConf> cudaDevConfs;
extern unsigned int fromDim;
extern unsigned int toDim;
// The dimension being scanned and the trait being analysed, for the progress
// lines and the section headers.
extern unsigned int scanDim;
extern std::string traitName;
extern Data inputData;
extern boost::shared_ptr<Covariate> covariate;
// One score per trait, in the order of the traits.
extern std::vector<boost::shared_ptr<Score>> scores;
// The result file's lines: written into the file, or through the program's
// own standard output or error when the file is that stream's.
extern std::ostream resultFile;
extern FileRole resultFileRole;

} // namespace Vorq
} // namespace Gwas
