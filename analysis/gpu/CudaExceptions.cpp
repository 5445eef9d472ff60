/*
 * Formats the GPU exceptions' messages from the tags attached where they were thrown, and renders
 * a run's memory fits as text for the diagnostics.
 */
#include "CudaExceptions.h"

#include <boost/format.hpp>

namespace Gwas {

std::string CudaCallFailedException::message_() const {
    return (boost::format("The CUDA runtime failed on GPU device %1%: %2% returned %3%.") % required<TagDevIdx>() %
            required<TagCudaCall>() % required<TagCudaError>())
        .str();
}

std::string CudaGeometryException::message_() const {
    return (boost::format("GPU device %1% cannot run %2% block(s) of %3% thread(s): it allows 1 to %4% blocks "
                          "and 1 to %5% threads per block.") %
            required<TagDevIdx>() % required<TagNumBlocks>() % required<TagNumThreads>() %
            required<TagMaxNumBlocks>() % required<TagMaxNumThreads>())
        .str();
}

std::string CudaBatchTooLargeException::message_() const {
    return (boost::format("A batch of %1% items exceeds the %2% thread slots of GPU device %3%.") %
            required<TagBatchSize>() % required<TagNumThreads>() % required<TagDevIdx>())
        .str();
}

std::string to_string(const std::vector<GpuMemoryFit>& fits) {
    std::string text;
    // Fits are concatenated without separators, one brace group each; an empty list yields an
    // empty string.
    for (const GpuMemoryFit& fit : fits) {
        text += (boost::format("{device %1%: %2% bytes free, %3% block(s) of %4% thread(s) need %5% bytes, "
                               "%6% block(s) of %7% thread(s) fit}") %
                 fit.devIdx % fit.bytesFree % fit.numBlocks % fit.numThreads % fit.bytesNeeded % fit.fitNumBlocks %
                 fit.fitNumThreads)
                    .str();
    }
    return text;
}

// Names every GPU that falls short; the options that would fit are those of
// every GPU of the run, so that they run in place of the command's own.
std::string CudaScanMemoryException::message_() const {
    std::string shortages;
    std::string options;
    bool everyGpuFits = true;
    for (const GpuMemoryFit& fit : required<TagGpuMemoryFits>()) {
        options += (boost::format(" --dev %1% --blocks %2% --threads %3%") % fit.devIdx % fit.fitNumBlocks %
                    fit.fitNumThreads)
                       .str();
        if (!fit.isShort()) {
            continue;
        }
        // The separator goes only before the second and later shortages, since shortages is still
        // empty for the first.
        shortages += (boost::format("%1%GPU device %2% has %3% bytes of free memory, but scanning with %4% block(s) "
                                    "of %5% thread(s) needs %6% bytes") %
                      (shortages.empty() ? "" : "; ") % fit.devIdx % fit.bytesFree % fit.numBlocks % fit.numThreads %
                      fit.bytesNeeded)
                         .str();
        // A GPU that fits no geometry at all makes the suggested options unusable, so the message
        // then ends after the shortages and leaves the options out.
        if (fit.fitNumBlocks == 0) {
            shortages += ", and not even one thread would fit";
            everyGpuFits = false;
        }
    }
    // For example, if GPU 0 fits at 10 blocks of 128 and GPU 1 is short but fits 2 blocks of 64,
    // the text is GPU 1's shortage followed by ": --dev 0 --blocks 10 --threads 128 --dev 1
    // --blocks 2 --threads 64 would fit."
    return everyGpuFits ? shortages + ":" + options + " would fit." : shortages + ".";
}

} // namespace Gwas
