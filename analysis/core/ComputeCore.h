#pragma once

#include <cstdint>
#include <ostream>

#include <boost/dynamic_bitset.hpp>
#include <boost/shared_ptr.hpp>

#include "ComputeCoreData.h"
#include "analysis/combinations/CombinationGenerator.h"
#include "data/OutputFiles.h"

namespace Gwas {
namespace Vorq {

// Runs the scan of one dimension for one trait and writes its section body to
// the result file. The driver sets the fields before scanning.
class ComputeCore {
public:
    virtual ~ComputeCore() = default;

    // One dimension: its result lines, or "(None)", then the empty line that
    // ends the section.
    void scan(CombinationGenerator& generator);
    virtual void run(CombinationGenerator& generator) = 0;

    boost::shared_ptr<ComputeCoreData> data_;
    std::uint32_t shortestSnpDist_ = 0;
    std::uint32_t numPartitions_ = 10;
    std::uint32_t cvcThreshold_ = 0;
    double minPValue_ = 1.0 / 1000;
    // Combinations of the last scan that reached the CVC threshold.
    std::uint64_t numPassed_ = 0;
    std::ostream* resultStream_ = nullptr;
    // Names the result stream in the message of a failed write.
    FileRole resultFile_{"", "result"};
    // The SNPs of the combinations of the last scan that reached the threshold.
    boost::dynamic_bitset<unsigned int> selectedSnps_;

protected:
    // Every write must reach the file, or the run fails.
    void checkResultWritten_() const;
};

} // namespace Vorq
} // namespace Gwas
