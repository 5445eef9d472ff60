#pragma once

#include <vector>

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

#include "data/Exception.h"
#include "data/OutputFiles.h"

namespace Gwas {
namespace Vorq {

// The parsed command line, read by option name by every step of the program.
extern boost::program_options::variables_map programOptions;

// Parses and tests the command line; ends the process after no arguments,
// --help, --version or an invalid command line.
void initProgramOptions(int argc, char** argv);

// Whether an option was given (or has a default), and the value of an
// unsigned option.
bool optionGiven(const char* name);
unsigned int unsignedOption(const char* name);

// The input files that the command line names, with their type words.
std::vector<FileRole> givenInputFiles();

// The option groups, as the usage text shows them.
boost::program_options::options_description describeOptions();

// Scan dimensions above this make 3^k genotype cells overflow 32 bits.
const unsigned int maxScanDimension = 20;
// 10^perm-pow permutations must fit an unsigned 32-bit count.
const unsigned int maxPermPow = 9;

GWAS_EXCEPTION_CLASS(DimensionOptionsException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(DimensionTooLargeException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(CutWithDimException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(CutNotGreaterThanFromDimException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(NumSelEachTrainZeroException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(NumPartitionsTooSmallException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(InvalidCvcException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(PermPowTooLargeException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(CpuCudaConflictException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(CudaDevBlockUnmatchException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(CudaDevThreadUnmatchException, ProgramOptionsException);
class DupCudaDevException : public virtual ProgramOptionsException {
public:
    explicit DupCudaDevException(int devIdx) : devIdx_(devIdx) {}

protected:
    std::string message_() const override;

private:
    int devIdx_;
};
GWAS_EXCEPTION_CLASS(OddNumSubjectsException, ProgramOptionsException);
GWAS_EXCEPTION_CLASS(NumPartitionsTooBigException, ProgramOptionsException);

} // namespace Vorq
} // namespace Gwas
