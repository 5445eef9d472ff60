/*
 * Parses the command line into programOptions and tests it before any data is read.
 * parseCommandLine stores and notifies the values and handles a bare call, --help and --version.
 * checkAlgorithmParameters and checkComputeDeviceOptions then throw a ProgramOptionsException
 * subclass at the first broken rule. initProgramOptions turns those, and the parser's own errors,
 * into one console line and exit status 1. Later steps read the stored values through optionGiven
 * and unsignedOption.
 */
#include "ProgramOptions.h"

#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

#include <boost/format.hpp>
#include <boost/program_options.hpp>

#include "SourceRevision.h"
#include "UnsignedOptionValue.h"
#include "data/ConsoleStatus.h"
#include "data/InputFileOptions.h"
#include "data/Platform.h"

namespace po = boost::program_options;

namespace Gwas {
namespace Vorq {

// Filled once by initProgramOptions, so every other reader has to run after it.
po::variables_map programOptions;

bool optionGiven(const char* name) {
    // count also reports options that took a default value, so this is true for dist, partitions,
    // num-sel-each-train, perm-pow and out once parsing has run.
    return programOptions.count(name) > 0;
}

unsigned int unsignedOption(const char* name) {
    // The value must be present and stored as unsigned int, or the cast throws. Callers therefore
    // test presence first for any option without a default.
    return programOptions[name].as<unsigned int>();
}

std::vector<FileRole> givenInputFiles() {
    // The --snpcombs file joins the input list, so it is also kept apart from the result file and
    // from the diagnostic file.
    std::vector<FileOption> inputs = inputFiles(FileTypeWords::kind);
    inputs.push_back(FileOption{"snpcombs", "SNP combination"});
    return givenFiles(programOptions, inputs);
}

// Refusal text for a missing, mixed, zero or reversed dimension setting. checkDimensionOptions
// throws it in each of these cases.
std::string DimensionOptionsException::message_() const {
    return "Scan dimension is not set properly. Please either set --dim or set --from-dim and --to-dim. If you set "
           "--from-dim and --to-dim, please make sure --from-dim is not larger than --to-dim. Also, scan dimensions "
           "can not be 0.";
}

std::string DimensionTooLargeException::message_() const {
    // Formats the limit from the header, so the text follows maxScanDimension (20).
    return (boost::format("Scan dimensions can not be larger than %u.") % maxScanDimension).str();
}

std::string CutWithDimException::message_() const {
    return "--cut should be set with --from-dim and --to-dim.";
}

std::string CutNotGreaterThanFromDimException::message_() const {
    return "--cut should be greater than --from-dim.";
}

std::string NumSelEachTrainZeroException::message_() const {
    return "The number of best SNP combinations selected cannot be zero.";
}

std::string NumPartitionsTooSmallException::message_() const {
    return "The number of partitions is too small, it should be larger than 1.";
}

std::string InvalidCvcException::message_() const {
    return "--cvc must be no smaller than 0 and no greater than --partitions.";
}

std::string PermPowTooLargeException::message_() const {
    // The text follows maxPermPow (9) in the same way.
    return (boost::format("--perm-pow can not be larger than %u.") % maxPermPow).str();
}

std::string CpuCudaConflictException::message_() const {
    return "CPU options and CUDA device options cannot be specified together.";
}

std::string CudaDevBlockUnmatchException::message_() const {
    return "The CUDA device array length does not equal to the CUDA block array length.";
}

std::string CudaDevThreadUnmatchException::message_() const {
    return "The CUDA device array length does not equal to the CUDA thread array length.";
}

std::string DupCudaDevException::message_() const {
    // Names the first repeated index that checkDimensionOptions' sibling check finds; for example,
    // --dev 0 1 0 reports 0.
    return (boost::format("CUDA device %d is specified more than once.") % devIdx_).str();
}

// Thrown only after the data is read, by main's checks that need the subject count, not by
// initProgramOptions.
std::string OddNumSubjectsException::message_() const {
    return "Pairwise permutation only applies to even number of subjects, but the data has odd number of subjects.";
}

std::string NumPartitionsTooBigException::message_() const {
    return "The number of data partitions is larger than the number of subjects.";
}

} // namespace Vorq
} // namespace Gwas

namespace {

// Each option group wraps its usage text at 80 columns and keeps at least 40 of them for
// descriptions.
const unsigned int lineLength = 80;
const unsigned int minDescriptionLength = 40;

} // namespace

namespace Gwas {
namespace Vorq {

po::options_description describeOptions() {
    po::options_description general("General Options", lineLength, minDescriptionLength);
    general.add_options()
        ("help,h", "display this helping message\n")
        ("version,v", "show program version information\n");

    po::options_description algorithm("VORQ Algorithm Parameters", lineLength, minDescriptionLength);
    // Options built with unsignedOptionValue refuse any value containing a minus sign. Those with
    // default_value count as given even when absent, while --cut has no default, so its presence
    // alone starts the two-stage scan.
    algorithm.add_options()
        ("dim,d", unsignedOptionValue<unsigned int>(),
         "scan dimension. This option is not compatible with --from-dim and --to-dim\n")
        ("from-dim,f", unsignedOptionValue<unsigned int>(),
         "lowest scan dimension. If you set this option, you should set --to-dim, too. This option is not compatible "
         "with --dim\n")
        ("to-dim,t", unsignedOptionValue<unsigned int>(),
         "highest scan dimension. If you set this option, you should set --from-dim, too. This option is not "
         "compatible with --dim\n")
        ("cut", unsignedOptionValue<unsigned int>(),
         "This option must be set with --from-dim and --to-dim, and the argument must be greater than --from-dim. "
         "Suppose the arguments of --from-dim, --to-dim and --cut are F, T and C, respectively. This option makes the "
         "program generate a genotype subset from the SNPs detected by F~(C-1) dimensional scans, and then perform "
         "C~T dimensional scans on this subset. That means, the program will 'cut' the genotype data starting from C "
         "dimension. The data will not be cut if C>T\n")
        ("dist", unsignedOptionValue<unsigned int>()->default_value(0),
         "the shortest physical distance (bp) between two interacting SNPs\n")
        ("partitions", unsignedOptionValue<unsigned int>()->default_value(10), "number of data partitions\n")
        ("cvc", unsignedOptionValue<unsigned int>(),
         "the threshold (lower bound) of CVCs, default to 2/3 of the number of partitions\n")
        ("num-sel-each-train,m", unsignedOptionValue<unsigned int>()->default_value(1),
         "number of best SNP combinations selected in each training set\n")
        ("perm-pow,u", unsignedOptionValue<unsigned int>()->default_value(3),
         "suppose the value of this option is N, then 10^N permutations will be performed for each SNP combination "
         "selected in training stage\n")
        ("pair",
         "indicate that the data is generated by DRELK and is thus pairwise. Notice that this option also implies "
         "--score\n");

    po::options_description devices("Computing Device Options", lineLength, minDescriptionLength);
    // --dev takes a plain int list, so only --blocks and --threads screen out a minus sign. The
    // three lists are matched by position, one entry per device.
    devices.add_options()
        ("seed", unsignedOptionValue<unsigned int>(),
         "the seed of random number generator, whose default value depends on the launch time of the program\n")
        ("cpu", "use CPU for computation\n")
        ("dev,e", po::value<std::vector<int>>(), "CUDA GPUs to use\n")
        ("blocks", unsignedOptionValue<std::vector<unsigned int>>(),
         "number of CUDA blocks per CUDA grid of each CUDA GPU, default to 10 times the number of SMs; a value of 0 "
         "indicates the default value\n")
        ("threads", unsignedOptionValue<std::vector<unsigned int>>(),
         "number of CUDA threads per CUDA blocks of each CUDA GPU; the default value is 128; a value of 0 indicates "
         "the default value\n");

    po::options_description inputs("Input Files", lineLength, minDescriptionLength);
    inputs.add_options()
        ("snpcombs", po::value<std::string>(),
         "SNP combination file. If this option is set, the program will only search among the SNP combinations that "
         "contain one of the SNP combinations recorded in the file. The file format should be as follows: Each SNP "
         "combination is recorded in one line, of which the SNPs are represented by their names (typically their rs "
         "IDs) and delimited by white-space characters\n");
    // The shared input file options sit between --snpcombs and --score in this group's usage text.
    Gwas::addInputFileOptions(inputs);
    inputs.add_options()
        ("score,s", "All the non-covariate phenotypes will serve directly as scores, covariates are ignored\n");

    po::options_description outputs("Output Files", lineLength, minDescriptionLength);
    outputs.add_options()
        ("out,o", po::value<std::string>()->default_value("VORQ-Result.txt"), "output file\n");

    po::options_description all(lineLength, minDescriptionLength);
    // The groups appear in the usage text in this order.
    all.add(general).add(algorithm).add(devices).add(inputs).add(outputs);
    return all;
}

} // namespace Vorq
} // namespace Gwas

namespace {

using Gwas::Vorq::optionGiven;
using Gwas::Vorq::programOptions;
using Gwas::Vorq::sourceRevision;
using Gwas::Vorq::unsignedOption;

void parseCommandLine(int argc, char** argv) {
    const po::options_description description = Gwas::Vorq::describeOptions();
    // Declaring that no positional argument is taken makes the parser refuse a
    // stray one instead of dropping it unseen.
    const po::positional_options_description noPositionalArguments;
    // store throws on an unknown option or a malformed value before --help is looked at, so a bad
    // command line is refused even when it asks for help.
    po::store(po::command_line_parser(argc, argv).options(description).positional(noPositionalArguments).run(),
              programOptions);
    po::notify(programOptions);
    // A bare call (argc 1, only the program name) shows the usage text and ends with status 0.
    if (argc == 1 || optionGiven("help")) {
        std::cout << description << std::endl;
        Gwas::exitAfterConsole(0);
    }
    if (optionGiven("version")) {
        std::cout << boost::format("VORQ-GPU, %s, version 1.0, Subversion revision %s") % Gwas::platformName() %
                         sourceRevision
                  << std::endl;
        Gwas::exitAfterConsole(0);
    }
}

template <class E>
[[noreturn]] void throwOptionsError(E e) {
    // BOOST_THROW_EXCEPTION records the throw site, and [[noreturn]] lets each check below be a
    // plain if-then-throw guard.
    BOOST_THROW_EXCEPTION(e);
}

void checkDimensionOptions() {
    // Exactly one form must be given: --dim alone, or both --from-dim and --to-dim with 0 < from ≤
    // to. For example, --from-dim 3 --to-dim 2 is refused.
    if (optionGiven("dim")) {
        if (optionGiven("from-dim") || optionGiven("to-dim") || unsignedOption("dim") == 0) {
            throwOptionsError(Gwas::Vorq::DimensionOptionsException());
        }
    } else {
        if (!optionGiven("from-dim") || !optionGiven("to-dim")) {
            throwOptionsError(Gwas::Vorq::DimensionOptionsException());
        }
        const unsigned int fromDim = unsignedOption("from-dim");
        const unsigned int toDim = unsignedOption("to-dim");
        if (fromDim == 0 || toDim == 0 || toDim < fromDim) {
            throwOptionsError(Gwas::Vorq::DimensionOptionsException());
        }
    }
    // Reached only with a valid form, so when --dim is absent --to-dim is present. The highest
    // dimension alone is compared with maxScanDimension.
    const unsigned int highestDim = unsignedOption(optionGiven("dim") ? "dim" : "to-dim");
    if (highestDim > Gwas::Vorq::maxScanDimension) {
        throwOptionsError(Gwas::Vorq::DimensionTooLargeException());
    }
    // --cut needs the range form, and --dim is refused first, so --from-dim is present when read
    // below. With --from-dim 2 --to-dim 4, --cut 2 is refused and --cut 3 is accepted.
    if (optionGiven("cut")) {
        if (optionGiven("dim")) {
            throwOptionsError(Gwas::Vorq::CutWithDimException());
        }
        if (unsignedOption("cut") <= unsignedOption("from-dim")) {
            throwOptionsError(Gwas::Vorq::CutNotGreaterThanFromDimException());
        }
    }
}

void checkAlgorithmParameters() {
    checkDimensionOptions();
    // The dimensions are checked first. num-sel-each-train, partitions and perm-pow always hold a
    // value through their defaults, so they are read without a presence test.
    if (unsignedOption("num-sel-each-train") == 0) {
        throwOptionsError(Gwas::Vorq::NumSelEachTrainZeroException());
    }
    if (unsignedOption("partitions") < 2) {
        throwOptionsError(Gwas::Vorq::NumPartitionsTooSmallException());
    }
    // --cvc is bounded only above, since a minus sign was already refused in parsing and 0 is the
    // lowest value accepted. With 10 partitions, --cvc 11 is refused.
    if (optionGiven("cvc") && unsignedOption("cvc") > unsignedOption("partitions")) {
        throwOptionsError(Gwas::Vorq::InvalidCvcException());
    }
    // 10^9 = 1,000,000,000 fits 32 bits, while 10^10 would not.
    if (unsignedOption("perm-pow") > Gwas::Vorq::maxPermPow) {
        throwOptionsError(Gwas::Vorq::PermPowTooLargeException());
    }
}

// An absent list counts as length 0. --dev is stored as a vector of int and the others as vectors
// of unsigned int, so the cast must match the name or it throws.
std::size_t listLength(const char* name) {
    if (!optionGiven(name)) {
        return 0;
    }
    return name == std::string("dev") ? programOptions[name].as<std::vector<int>>().size()
                                      : programOptions[name].as<std::vector<unsigned int>>().size();
}

void checkCudaDevConfArgs() {
    const std::size_t numDevices = listLength("dev");
    // The block and thread lists are compared with the device count only when given, so a --blocks
    // list without --dev is compared with 0.
    if (optionGiven("blocks") && listLength("blocks") != numDevices) {
        throwOptionsError(Gwas::Vorq::CudaDevBlockUnmatchException());
    }
    if (optionGiven("threads") && listLength("threads") != numDevices) {
        throwOptionsError(Gwas::Vorq::CudaDevThreadUnmatchException());
    }
    if (optionGiven("dev")) {
        const std::vector<int>& devices = programOptions["dev"].as<std::vector<int>>();
        // Compares every pair in order, so the index reported is the first value that recurs later
        // in the list.
        for (std::size_t i = 0; i < devices.size(); ++i) {
            for (std::size_t j = i + 1; j < devices.size(); ++j) {
                if (devices[i] == devices[j]) {
                    throwOptionsError(Gwas::Vorq::DupCudaDevException(devices[i]));
                }
            }
        }
    }
}

void checkComputeDeviceOptions() {
    // --cpu refuses every CUDA option, and the CUDA lists are then not checked against each other.
    if (optionGiven("cpu")) {
        if (optionGiven("dev") || optionGiven("blocks") || optionGiven("threads")) {
            throwOptionsError(Gwas::Vorq::CpuCudaConflictException());
        }
        return;
    }
    checkCudaDevConfArgs();
}

} // namespace

namespace Gwas {
namespace Vorq {

void initProgramOptions(int argc, char** argv) {
    // Parsing runs before the checks, and parameter checks before device checks, so the first
    // broken rule in that order is the one reported.
    try {
        parseCommandLine(argc, argv);
        checkAlgorithmParameters();
        checkComputeDeviceOptions();
    } catch (const po::error& e) {
        std::cout << "The program options are invalid: " << e.what() << std::endl;
        exitAfterConsole(1);
    } catch (const ProgramOptionsException& e) {
        std::cout << "The program options are invalid: " << e.what() << std::endl;
        exitAfterConsole(1);
    }
}

} // namespace Vorq
} // namespace Gwas
