// Measures the Muldavre-like formats on a native data set: writing it as a
// Muldavre-like data file and map file, reading them back against reading the
// same genotype from a native file (the marker body goes through the native
// genotype reader), and the map writer's time per SNP as the number of SNPs
// and of chromosome runs grows.
// Make the files with generate_data, for example
//   generate_data --snps 100000 --subjects 2000 --covariates 2 --prefix big
//   muldavre_bench big
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include <boost/any.hpp>
#include <boost/format.hpp>
#include <boost/program_options/variables_map.hpp>

#include "data/InputFileOptions.h"
#include "data/ReadInputData.h"
#include "filter/MuldavreWriters.h"
#include "filter/NativeWriters.h"
#include "filter/SnpMask.h"

namespace po = boost::program_options;

namespace {

// The options of a reading of the native files that generate_data wrote
// under this prefix.
po::variables_map nativeFiles(const std::string& prefix) {
    const std::pair<const char*, const char*> files[] = {
        {Gwas::InputOption::geno, "-genotype.txt"},
        {Gwas::InputOption::map, "-map.txt"},
        {Gwas::InputOption::pheno, "-phenotype.txt"}};
    po::variables_map options;
    for (const auto& file : files) {
        options.insert(std::make_pair(file.first, po::variable_value(boost::any(prefix + file.second), false)));
    }
    return options;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads with the console silenced; returns the seconds taken.
double timeReading(const po::variables_map& options, Gwas::Data& data) {
    std::streambuf* const console = std::cout.rdbuf(nullptr);
    const auto start = std::chrono::steady_clock::now();
    data = Gwas::readInputData(options, Gwas::MinutesNotation::streamDefault);
    const double seconds = secondsSince(start);
    std::cout.rdbuf(console);
    return seconds;
}

// The faster of two readings, so that both readings compared find their file
// in the page cache.
double bestReading(const po::variables_map& options) {
    Gwas::Data data;
    const double first = timeReading(options, data);
    return std::min(first, timeReading(options, data));
}

po::variables_map oneOption(const char* name, const std::string& value) {
    po::variables_map options;
    options.insert(std::make_pair(name, po::variable_value(boost::any(value), false)));
    return options;
}

double megabytes(const std::string& fileName) {
    return static_cast<double>(std::filesystem::file_size(fileName)) / 1e6;
}

// The genotype with its first numSnps SNPs placed in runs of runLength SNPs
// on the chromosomes 1, 2, 1, 2, ...: the map writer sees that many columns.
Gwas::Genotype placedInRuns(const Gwas::Genotype& genotype, unsigned int numSnps, unsigned int runLength) {
    Gwas::SnpLocations locations(genotype.numSnps());
    for (unsigned int i = 0; i < genotype.numSnps(); ++i) {
        locations.chrs[i] = static_cast<unsigned char>(1 + i / runLength % 2);
        locations.bps[i] = 1000 + 37 * i;
    }
    Gwas::Filter::snpMask.resize(genotype.numSnps());
    Gwas::Filter::snpMask.reset();
    for (unsigned int i = 0; i < numSnps; ++i) {
        Gwas::Filter::snpMask.set(i);
    }
    return Gwas::Genotype(genotype.snps(), genotype.subjects(), locations, genotype.genotypes());
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc != 2) {
            std::cerr << "Usage: muldavre_bench PREFIX (of the files that generate_data writes)" << std::endl;
            return 1;
        }
        const po::variables_map native = nativeFiles(argv[1]);
        const std::string dir = (std::filesystem::temp_directory_path() / "muldavre_bench").string();
        std::filesystem::create_directories(dir);
        Gwas::Data data;
        const double nativeSeconds = timeReading(native, data);
        const Gwas::Genotype& genotype = *data.genotype;
        std::cout << boost::format("SNPs %u, subjects %u, phenotypes %u\n") % genotype.numSnps() %
                         genotype.numSubjects() % data.phenotypes.size();
        std::cout << boost::format("reading the native files               %7.3f s, genotype file %6.1f MB\n") %
                         nativeSeconds % megabytes(native[Gwas::InputOption::geno].as<std::string>());

        Gwas::Filter::snpMask.resize(genotype.numSnps());
        Gwas::Filter::snpMask.set();
        const std::string dataFile = dir + "/data.txt";
        const std::string mapFile = dir + "/map.txt";
        auto start = std::chrono::steady_clock::now();
        Gwas::Filter::writeMuldavreDataFile(data, dataFile.c_str());
        const double dataSeconds = secondsSince(start);
        start = std::chrono::steady_clock::now();
        Gwas::Filter::writeMuldavreMapFile(genotype, mapFile.c_str());
        const double mapSeconds = secondsSince(start);
        std::cout << boost::format("writing the Muldavre-like data file     %7.3f s, %6.1f MB, %5.0f MB/s\n") %
                         dataSeconds % megabytes(dataFile) % (megabytes(dataFile) / dataSeconds);
        std::cout << boost::format("writing the Muldavre-like map file      %7.3f s, %6.1f MB\n") % mapSeconds %
                         megabytes(mapFile);

        // The native genotype file as filter writes it, in the same layout,
        // against the data file, whose marker body the same reader reads.
        const std::string genotypeFile = dir + "/genotype.txt";
        Gwas::Filter::writeNativeGenotypeFile(*data.genotypeText, genotype, genotypeFile.c_str());
        const double genotypeSeconds = bestReading(oneOption(Gwas::InputOption::geno, genotypeFile));
        po::variables_map muldavre = oneOption(Gwas::InputOption::muldavreData, dataFile);
        muldavre.insert(std::make_pair(Gwas::InputOption::muldavreMap, po::variable_value(boost::any(mapFile), false)));
        const double muldavreSeconds = bestReading(muldavre);
        std::cout << boost::format("reading the native genotype file alone  %7.3f s\n") % genotypeSeconds;
        std::cout << boost::format("reading the Muldavre-like files         %7.3f s, %.2f times the genotype file\n") %
                         muldavreSeconds % (muldavreSeconds / genotypeSeconds);

        std::cout << "map writer, nanoseconds per kept SNP:\n";
        for (const unsigned int runLength : {100000u, 1000u, 10u, 1u}) {
            std::cout << boost::format("  runs of %6u SNPs:") % runLength;
            for (unsigned int numSnps = genotype.numSnps() / 4; numSnps <= genotype.numSnps(); numSnps *= 2) {
                const Gwas::Genotype placed = placedInRuns(genotype, numSnps, runLength);
                start = std::chrono::steady_clock::now();
                Gwas::Filter::writeMuldavreMapFile(placed, mapFile.c_str());
                const double seconds = secondsSince(start);
                std::cout << boost::format("  %7u SNPs %6.1f") % numSnps % (seconds * 1e9 / numSnps);
            }
            std::cout << "\n";
        }
        std::filesystem::remove_all(dir);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
