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

std::string CudaScanMemoryException::message_() const {
    const std::string shortage =
        (boost::format("GPU device %1% has %2% bytes of free memory, but scanning with %3% block(s) of %4% "
                       "thread(s) needs %5% bytes") %
         required<TagDevIdx>() % required<TagBytesFree>() % required<TagNumBlocks>() % required<TagNumThreads>() %
         required<TagBytesNeeded>())
            .str();
    if (find<TagFitNumBlocks>() == nullptr) {
        return shortage + ", and not even one thread would fit.";
    }
    return (boost::format("%1%: --blocks %2% --threads %3% would fit.") % shortage % required<TagFitNumBlocks>() %
            required<TagFitNumThreads>())
        .str();
}

} // namespace Gwas
