#pragma once

#include "analysis/scores/Score.h"

namespace Gwas {
namespace Vorq {

// Scans every requested dimension of one trait and writes its block of the
// result file; with --cut, the higher dimensions are scanned on the SNPs that
// the lower ones selected.
void analyzeTrait(const Score& score);

} // namespace Vorq
} // namespace Gwas
