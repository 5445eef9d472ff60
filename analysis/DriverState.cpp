/*
 * Holds the driver's process-wide state. resultFile starts with no buffer, so every write fails
 * until createResultFile attaches one.
 */
#include "DriverState.h"

namespace Gwas {
namespace Vorq {

bool useCpu = false;
std::vector<CudaDevConf> cudaDevConfs;
unsigned int fromDim = 0;
unsigned int toDim = 0;
unsigned int scanDim = 0;
std::string traitName;
Data inputData;
boost::shared_ptr<Covariate> covariate;
std::vector<boost::shared_ptr<Score>> scores;
std::ostream resultFile(nullptr);
FileRole resultFileRole{"", "result"};

} // namespace Vorq
} // namespace Gwas
