/*
 * Builds the filter program's command-line description in four captioned groups: general, quality
 * control, input data files and output files. It then parses argv against that description. The
 * same description is both the parser's grammar and the usage text. parseProgramOptions stores and
 * notifies the values, then handles a bare call, --help or --version by printing and ending the
 * process. Otherwise it returns the variables map for the caller to read.
 */
#include "FilterOptions.h"

#include <iostream>

#include <boost/format.hpp>
#include <boost/program_options.hpp>

#include "data/ConsoleStatus.h"
#include "data/InputFileOptions.h"
#include "data/Platform.h"

namespace po = boost::program_options;

namespace Gwas {
namespace Filter {

namespace {

// Every group and the combined description get the same two widths, so the usage text wraps alike
// in all sections.
const unsigned int lineLength = 80;
const unsigned int minDescriptionLength = 40;
// Appears only in the --version line, after the platform name.
const char* const sourceRevision = "15";

} // namespace

po::options_description describeOptions() {
    po::options_description general("General Options", lineLength, minDescriptionLength);
    general.add_options()
        ("help,h", "display this helping message\n")
        ("version,v", "show program version information\n")
        ("keep-snps,e", po::value<std::string>(), "the file providing the names of the SNPs which will be kept\n")
        ("kick-snps,c", po::value<std::string>(), "the file providing the names of the SNPs which will be kicked\n");

    po::options_description qualityControl("Quality Control Options", lineLength, minDescriptionLength);
    qualityControl.add_options()
        ("missing,i", po::value<double>(),
         "upper bound of the missing genotype proportion for each SNP, any SNP whose missing genotype proportion is "
         "higher than the given value will be kicked\n")
        ("maf,a", po::value<double>(),
         "lower bound of the minor allele frequency (MAF), any SNP whose MAF is lower than the given value will be "
         "kicked\n")
        ("hwe,w", po::value<double>(),
         "lower bound of Hardy\u2013Weinberg equilibrium (HWE) P-value, any SNP whose HWE P-value is lower (more "
         "significant) than the given value will be kicked\n");

    po::options_description inputs("Input Data Files", lineLength, minDescriptionLength);
    // The input-file options are added into this group so that they print under its heading.
    addInputFileOptions(inputs);

    po::options_description outputs("Output Files", lineLength, minDescriptionLength);
    // Only --out-qc has a default, so it is always present in the map; the other outputs are there
    // only when given. --out-geno-as-num takes no value and is tested with count.
    outputs.add_options()
        ("out-qc", po::value<std::string>()->default_value("QC-Result"), "prefix of the quality control result files\n")
        ("out-map", po::value<std::string>(), "native format map file\n")
        ("out-muldavre-map", po::value<std::string>(), "Muldavre-like format map file\n")
        ("out-geno", po::value<std::string>(), "native format genotype file\n")
        ("out-muldavre-data", po::value<std::string>(), "Muldavre-like format data file\n")
        ("out-geno-as-num",
         "output the genotypes as numerical values (0/1/2), missing genotypes are outputted as a dot (.)\n")
        ("out-muldavre-trait", po::value<std::string>(),
         "Muldavre-like format data file, but only contains the trait body\n");

    // The combined description has no caption of its own; its groups print in the order they are
    // added.
    po::options_description all(lineLength, minDescriptionLength);
    all.add(general).add(qualityControl).add(inputs).add(outputs);
    return all;
}

po::variables_map parseProgramOptions(int argc, char** argv) {
    const po::options_description description = describeOptions();
    po::variables_map options;
    // No positional argument is declared, so any is an error rather than
    // silently ignored.
    const po::positional_options_description noPositionals;
    po::store(po::command_line_parser(argc, argv).options(description).positional(noPositionals).run(), options);
    po::notify(options);
    // argc == 1 means no argument beyond the program name, which prints the usage just as --help
    // does. Help is tested before version, so giving both prints only the usage.
    if (argc == 1 || options.count("help")) {
        std::cout << description << "\n";
        exitAfterConsole(0);
    }
    if (options.count("version")) {
        // The version line joins the platform name and the revision constant through
        // boost::format.
        std::cout << boost::format("filter, %s, version 1.0, Subversion revision %s") % platformName() % sourceRevision
                  << "\n";
        exitAfterConsole(0);
    }
    return options;
}

} // namespace Filter
} // namespace Gwas
