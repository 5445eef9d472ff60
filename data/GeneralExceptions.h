#pragma once

#include "Exception.h"

namespace Gwas {

GWAS_EXCEPTION_CLASS(ItemDuplicatedException, ItemException);
GWAS_EXCEPTION_CLASS(NumItemsException, ItemException);
GWAS_EXCEPTION_CLASS(NoItemException, ItemException);
GWAS_EXCEPTION_CLASS(ItemInconsistentException, ItemException);
GWAS_EXCEPTION_CLASS(FileNotOpenedException, Exception);
GWAS_EXCEPTION_CLASS(FileEmptyException, Exception);
GWAS_EXCEPTION_CLASS(UnexpectedEofException, Exception);
GWAS_EXCEPTION_CLASS(FileNotCreatedException, Exception);
GWAS_EXCEPTION_CLASS(NoHostMemoryException, Exception);
GWAS_EXCEPTION_CLASS(SnpNotFoundException, Exception);
GWAS_EXCEPTION_CLASS(CudaDeviceMemAllocException, CudaException);
GWAS_EXCEPTION_CLASS(CudaDeviceInvalidException, CudaException);
GWAS_EXCEPTION_CLASS(CudaDeviceSetOnActiveProcessException, CudaException);
GWAS_EXCEPTION_CLASS(FailedToSetCudaDeviceException, CudaException);
GWAS_EXCEPTION_CLASS(CudaZeroCopyNotSupportedException, CudaException);

// An output file whose writing failed part-way (a full disk, a lost device):
// the run must not end as if the file were complete.
GWAS_EXCEPTION_CLASS(FileNotWrittenException, Exception);
// The same for an old file written in place rather than replaced (other hard
// links, another owner, a folder the user may not write): its earlier
// contents are gone.
GWAS_EXCEPTION_CLASS(FileNotWrittenInPlaceException, Exception);
// An output file written completely beside its name that cannot then be put
// under it.
GWAS_EXCEPTION_CLASS(FileNotRenamedException, Exception);
// An output file that would overwrite an input file or another output file of
// the same run.
GWAS_EXCEPTION_CLASS(OutputFileConflictException, Exception);
// An input file that must be read twice but cannot go back, such as a pipe.
GWAS_EXCEPTION_CLASS(FileNotRegularException, Exception);
// An input file whose reading failed after it was opened (an I/O error): the
// data read so far would be taken for the whole file.
GWAS_EXCEPTION_CLASS(FileNotReadException, Exception);

} // namespace Gwas
