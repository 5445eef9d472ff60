// Measures the reading of a native data set through the reading driver: the
// speed over the genotype file (both passes over it included), the time and
// the peak resident memory, against the size of the packed genotype matrix.
// Make the files with generate_data, for example
//   generate_data --snps 100000 --subjects 2000 --prefix big
//   read_bench --geno big-genotype.txt --map big-map.txt --pheno big-phenotype.txt
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include <boost/format.hpp>
#include <boost/program_options.hpp>

#include <sys/resource.h>
#include <sys/stat.h>

#include "data/InputFileOptions.h"
#include "data/ReadInputData.h"

namespace po = boost::program_options;

namespace {

const double mebibyte = 1024.0 * 1024.0;

po::variables_map parseOptions(int argc, char** argv) {
    po::options_description description("Usage: read_bench --geno FILE [--map FILE] [--pheno FILE]\nOptions");
    description.add_options()("help,h", "show this text");
    Gwas::addInputFileOptions(description);
    po::variables_map options;
    po::store(po::parse_command_line(argc, argv, description), options);
    po::notify(options);
    if (options.count("help") || !options.count(Gwas::InputOption::geno)) {
        std::cout << description << std::endl;
        std::exit(options.count("help") ? 0 : 1);
    }
    return options;
}

double fileSize(const std::string& name) {
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 ? static_cast<double>(status.st_size) : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const po::variables_map options = parseOptions(argc, argv);
        const auto start = std::chrono::steady_clock::now();
        const Gwas::Data data = Gwas::readInputData(options, Gwas::MinutesNotation::streamDefault);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        struct rusage usage;
        ::getrusage(RUSAGE_SELF, &usage);
        const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
        const double genoBytes = fileSize(options[Gwas::InputOption::geno].as<std::string>());
        const double matrixBytes =
            static_cast<double>(data.genotype->numSubjects()) * static_cast<double>(data.genotype->bytesPerSubject());
        std::cout << boost::format("SNPs %u, subjects %u, phenotypes %u\n") % data.genotype->numSnps() %
                         data.genotype->numSubjects() % data.phenotypes.size();
        std::cout << boost::format("genotype file     %10.1f MiB\n") % (genoBytes / mebibyte);
        std::cout << boost::format("reading time      %10.3f s\n") % seconds;
        std::cout << boost::format("speed             %10.1f MiB/s\n") % (genoBytes / mebibyte / seconds);
        std::cout << boost::format("packed matrix     %10.1f MiB\n") % (matrixBytes / mebibyte);
        std::cout << boost::format("peak resident     %10.1f MiB (%.2f times the packed matrix)\n") %
                         (peakBytes / mebibyte) % (peakBytes / matrixBytes);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
