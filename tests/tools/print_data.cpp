// Reads a data set through the reading driver, with the input options of
// vorq, and prints everything that was read, for the end-to-end tests of the
// readers: what a Muldavre-like data file adds (other lines, chromosome
// headers, marker codes) when one is given, the SNPs with their locations and the texts of
// their codes, the subjects, the genotype codes, and the phenotypes with their
// class, threshold, values and missing flags.
#include <cstddef>
#include <iostream>
#include <limits>
#include <string>

#include <boost/program_options.hpp>

#include "data/Exception.h"
#include "data/GenotypeText.h"
#include "data/GuardedMain.h"
#include "data/InputFileOptions.h"
#include "data/ReadInputData.h"

namespace po = boost::program_options;

namespace {

// The description's options are vorq's input options. notify runs after store so that the checks
// and stored targets of those options take effect before reading.
po::variables_map parseOptions(int argc, char** argv) {
    po::options_description description("Usage: print_data [input options of vorq]\nOptions");
    Gwas::addInputFileOptions(description);
    po::variables_map options;
    po::store(po::parse_command_line(argc, argv, description), options);
    po::notify(options);
    return options;
}

// Every text that is not of the code form is reported as alleles.
std::string textForm(const Gwas::GenotypeText& text) {
    if (const auto* nonAllele = dynamic_cast<const Gwas::NonAlleleFormGenotypeText*>(&text)) {
        return nonAllele->subjectRows() ? "codes, subject rows" : "codes, SNP rows";
    }
    return "alleles";
}

void printDataFileLines(const Gwas::Data& data) {
    std::cout << "Other lines: " << data.otherLines.size() << "\n";
    for (const std::string& line : data.otherLines) {
        std::cout << line << "\n";
    }
    // Each header is a chromosome and its SNP count. The chromosome is cast so that it prints as a
    // number, not as a character.
    std::cout << "Chromosome headers (chromosome:SNPs): " << data.chromosomes.size();
    for (const auto& chromosome : data.chromosomes) {
        std::cout << ' ' << static_cast<unsigned int>(chromosome.first) << ':' << chromosome.second;
    }
    std::cout << "\nMarker codes: ";
    // Prints "none" when the data file gave no marker codes.
    if (data.markerCodes) {
        const Gwas::MarkerCodes& codes = *data.markerCodes;
        std::cout << "P1=" << codes.get<0>() << " F1=" << codes.get<1>() << " P2=" << codes.get<2>() << "\n";
    } else {
        std::cout << "none\n";
    }
}

void printSnps(const Gwas::Data& data) {
    const Gwas::Genotype& genotype = *data.genotype;
    std::cout << "Genotype text: " << textForm(*data.genotypeText) << "\n";
    std::cout << "SNPs (index, name, chromosome, position, texts of codes 0 1 2 3): " << genotype.numSnps() << "\n";
    for (unsigned int i = 0; i < genotype.numSnps(); ++i) {
        const Gwas::SnpLocations& locations = genotype.snpLocations();
        std::cout << i << ' ' << genotype.snpName(i) << ' ' << static_cast<unsigned int>(locations.chrs[i]) << ' '
                  << locations.bps[i];
        // Prints the texts of codes 0 to 3, so the text of a missing genotype is listed too.
        for (unsigned char code = 0; code < 4; ++code) {
            std::cout << ' ' << data.genotypeText->text(code, i);
        }
        std::cout << "\n";
    }
}

// Each code is a single digit from 0 to 3, so one subject's codes print joined, with no separator,
// one digit per SNP in index order.
void printCodes(const Gwas::Genotype& genotype) {
    std::cout << "Subjects and codes (index, name, codes in SNP order): " << genotype.numSubjects() << "\n";
    for (unsigned int k = 0; k < genotype.numSubjects(); ++k) {
        std::cout << k << ' ' << genotype.subjectName(k) << ' ';
        for (unsigned int i = 0; i < genotype.numSnps(); ++i) {
            std::cout << static_cast<unsigned int>(genotype.code(k, i));
        }
        std::cout << "\n";
    }
}

void printPhenotypes(const Gwas::Data& data) {
    std::cout << "Phenotypes: " << data.phenotypes.size() << ", covariates: " << data.numCovariates << "\n";
    for (const auto& phenotype : data.phenotypes) {
        std::cout << phenotype->name();
        if (const auto* caseCtrl = dynamic_cast<const Gwas::CaseCtrlPhenotype*>(phenotype.get())) {
            std::cout << " case/control, threshold " << caseCtrl->threshold();
        } else {
            std::cout << " quantitative";
        }
        std::cout << "; values by subject index (* read as missing):";
        // The subject count is taken from the missing flags, which are expected to be as long as
        // the values.
        const std::size_t numSubjects = phenotype->missing().size();
        for (std::size_t k = 0; k < numSubjects; ++k) {
            // A value read as missing is still printed, followed by "*".
            std::cout << ' ' << phenotype->subjectName(k) << '=' << phenotype->values()[k]
                      << (phenotype->missing()[k] ? "*" : "");
        }
        std::cout << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    return Gwas::runGuarded([&]() {
        const po::variables_map options = parseOptions(argc, argv);
        const Gwas::Data data = Gwas::readInputData(options, Gwas::MinutesNotation::streamDefault);
        // Sets float's max_digits10 so that every phenotype value printed reads back as the same
        // float.
        std::cout.precision(std::numeric_limits<float>::max_digits10);
        // Only a Muldavre-like data file carries other lines, chromosome headers and marker codes,
        // so they are printed only when that option is given.
        if (options.count(Gwas::InputOption::muldavreData)) {
            printDataFileLines(data);
        }
        printSnps(data);
        printCodes(*data.genotype);
        printPhenotypes(data);
        return 0;
    });
}
