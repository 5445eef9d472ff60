// Times the quality-control tests and the native writers of filter on a
// generated data set of 100,000 SNPs and 2,000 subjects, and reading the
// written genotype file back for comparison. Prints its figures.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/format.hpp>
#include <boost/program_options/variables_map.hpp>

#include "data/GenotypeInternal.h"
#include "data/GenotypeText.h"
#include "data/NameIdxMapInternal.h"
#include "data/InputFileOptions.h"
#include "data/ReadInputData.h"
#include "data/Utility.h"
#include "filter/NativeWriters.h"
#include "filter/QualityControl.h"
#include "filter/SnpMask.h"

namespace {

// Each subject's genotype row takes (100000 + 3) / 4 = 25,000 bytes, since the indexing in
// generateGenotype reads rowBytes as four SNP codes per byte.
const unsigned int numSnps = 100000;
const unsigned int numSubjects = 2000;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Genotypes in Hardy-Weinberg proportions of a minor allele frequency drawn
// per SNP, 1% of them missing.
boost::shared_ptr<Gwas::Genotype> generateGenotype() {
    // A fixed seed gives every run the same genotypes, so the timings of different runs are made
    // on the same data.
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<std::string> snps, subjects;
    for (unsigned int i = 0; i < numSnps; ++i) {
        snps.push_back("rs" + std::to_string(1000000 + i));
    }
    for (unsigned int k = 0; k < numSubjects; ++k) {
        subjects.push_back("subject" + std::to_string(k));
    }
    Gwas::SnpLocations locations(numSnps);
    boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(numSnps, numSubjects);
    const std::size_t rowBytes = (numSnps + 3) / 4;
    for (unsigned int i = 0; i < numSnps; ++i) {
        // SNPs 0 to 4999 lie on chromosome 1 and SNP 99999 lies on chromosome 20, 37 base pairs
        // apart within each.
        locations.chrs[i] = static_cast<unsigned char>(1 + i / 5000);
        locations.bps[i] = 1000 + 37 * i;
        // The minor allele frequency lies in [0.005, 0.5).
        const double maf = 0.005 + 0.495 * uniform(random);
        const double firstHomozygote = (1 - maf) * (1 - maf);
        const double heterozygote = 2 * maf * (1 - maf);
        for (unsigned int k = 0; k < numSubjects; ++k) {
            // Every subject takes two draws, one for the genotype and one for missingness, so the
            // sequence of the generator never depends on earlier outcomes.
            const double draw = uniform(random);
            // A 1% draw gives code 3, the missing code; otherwise the genotype draw is cut by
            // Hardy-Weinberg proportions. For maf 0.1, a draw below 0.81 gives 0, a draw below
            // 0.99 gives 1, and the rest give 2.
            const unsigned char code = uniform(random) < 0.01            ? 3
                                       : draw < firstHomozygote          ? 0
                                       : draw < firstHomozygote + heterozygote ? 1
                                                                         : 2;
            // The matrix is stored by subject: row k starts at k * rowBytes, and SNP i is placed
            // within that row.
            DataInternal::storeGenotype(&matrix[k * rowBytes], i, code);
        }
    }
    return boost::shared_ptr<Gwas::Genotype>(new Gwas::Genotype(DataInternal::buildNameIdxMap(snps, "SNP"),
                                                                DataInternal::buildNameIdxMap(subjects, "subject"),
                                                                locations, matrix));
}

// An allele form that knows A and C as the alleles of every SNP, taught the
// way a reader teaches it: by one row of heterozygotes.
boost::shared_ptr<Gwas::GenotypeText> acAlleles(const std::string& dir) {
    // Writes one line holding the pair AC for every SNP, which is the row of heterozygotes that
    // the allele form then reads.
    const std::string fileName = dir + "/alleles.txt";
    {
        std::ofstream out(fileName);
        for (unsigned int i = 0; i < numSnps; ++i) {
            out << "AC ";
        }
        out << "\n";
    }
    boost::shared_ptr<Gwas::GenotypeText> text(new Gwas::SubjectRowAlleleFormGenotypeText);
    Gwas::Utility::TextFile file(fileName.c_str());
    // One newRow followed by one nextVal per SNP reads the single line as a reader would, so each
    // SNP's alleles are met as a heterozygote.
    text->newRow();
    for (unsigned int i = 0; i < numSnps; ++i) {
        text->nextVal(file);
    }
    return text;
}

boost::shared_ptr<Gwas::GenotypeText> codeText(bool subjectRows) {
    boost::shared_ptr<Gwas::NonAlleleFormGenotypeText> text(
        new Gwas::NonAlleleFormGenotypeText(boost::tuple<std::string, std::string, std::string>("0", "1", "2")));
    text->setSubjectRows(subjectRows);
    return text;
}

// Writes the file twice: to the file system, and to /dev/null, where the
// time is the writer's own, without the file system's.
void timeWriting(const char* what, const Gwas::GenotypeText& text, const Gwas::Genotype& genotype,
                 const std::string& fileName) {
    auto start = std::chrono::steady_clock::now();
    Gwas::Filter::writeNativeGenotypeFile(text, genotype, fileName.c_str());
    const double fileSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    Gwas::Filter::writeNativeGenotypeFile(text, genotype, "/dev/null");
    const double nullSeconds = secondsSince(start);
    // The size is taken from the real file. The /dev/null rate divides that same size by the
    // second run's time.
    const double megabytes = static_cast<double>(std::filesystem::file_size(fileName)) / 1e6;
    std::cout << boost::format("%-44s %6.1f MB: to a file %5.0f MB/s, to /dev/null %5.0f MB/s\n") % what % megabytes %
                     (megabytes / fileSeconds) % (megabytes / nullSeconds);
}

} // namespace

int main() {
    // Everything is written under one temporary directory, which is removed at the end.
    const std::string dir = (std::filesystem::temp_directory_path() / "filter_bench").string();
    std::filesystem::create_directories(dir);
    std::cout << "Generating " << numSnps << " SNPs x " << numSubjects << " subjects...\n";
    const boost::shared_ptr<Gwas::Genotype> genotype = generateGenotype();
    // Every SNP starts as kept. The kept count printed after the tests is read back from this
    // mask.
    Gwas::Filter::snpMask.resize(numSnps);
    Gwas::Filter::snpMask.set();

    const std::string prefix = dir + "/QC";
    auto start = std::chrono::steady_clock::now();
    // Building QualityControl is timed on its own, apart from the three tests that follow, as the
    // counting step.
    Gwas::Filter::QualityControl qualityControl(*genotype);
    const double countSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    // A SNP fails when more than a 0.015 missing rate, a minor allele frequency of 0.01, or an HWE
    // p-value of 0.001 decides it. Each call's time includes writing its result file.
    Gwas::Filter::writeQcResultFile(*genotype, qualityControl.kickByMissing(0.015),
                                    prefix + Gwas::Filter::missingResultSuffix);
    const double missingSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    Gwas::Filter::writeQcResultFile(*genotype, qualityControl.kickByMaf(0.01),
                                    prefix + Gwas::Filter::mafResultSuffix);
    const double mafSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    Gwas::Filter::writeQcResultFile(*genotype, qualityControl.kickByHwe(0.001),
                                    prefix + Gwas::Filter::hweResultSuffix);
    const double hweSeconds = secondsSince(start);
    const double testSeconds = countSeconds + missingSeconds + mafSeconds + hweSeconds;
    std::cout << boost::format("counting the genotypes of every SNP, once        %6.3f s\n") % countSeconds;
    std::cout << boost::format("missing-rate test                                %6.3f s\n") % missingSeconds;
    std::cout << boost::format("minor-allele-frequency test                      %6.3f s\n") % mafSeconds;
    std::cout << boost::format("exact Hardy-Weinberg test                        %6.3f s\n") % hweSeconds;
    std::cout << boost::format("the three tests with the counting                %6.3f s, %u of %u SNPs kept\n") %
                     testSeconds % Gwas::Filter::snpMask.count() % numSnps;

    // The mask is set again, so the writers below write every SNP whatever the tests removed.
    Gwas::Filter::snpMask.set();
    const std::string codesFile = dir + "/codes.txt";
    timeWriting("every SNP, codes by subject (#Ind)", *codeText(true), *genotype, codesFile);
    timeWriting("every SNP, codes by SNP (#Mk)", *codeText(false), *genotype, dir + "/codes-by-snp.txt");
    timeWriting("every SNP, alleles by subject (#Ind-Allele)", *acAlleles(dir), *genotype, dir + "/alleles-out.txt");
    // Clearing the even indices leaves 50,000 of the 100,000 SNPs for the half-size write.
    for (unsigned int i = 0; i < numSnps; i += 2) {
        Gwas::Filter::snpMask.reset(i);
    }
    timeWriting("half the SNPs, codes by subject (#Ind)", *codeText(true), *genotype, dir + "/half.txt");

    boost::program_options::variables_map options;
    // Only the geno option is given, pointing at the #Ind codes file written above, so reading
    // back covers that file alone.
    options.insert(
        std::make_pair(Gwas::InputOption::geno, boost::program_options::variable_value(boost::any(codesFile), false)));
    start = std::chrono::steady_clock::now();
    {
        // Console output is silenced while reading, so the reader's messages neither mix with the
        // table nor add to its time.
        std::streambuf* console = std::cout.rdbuf(nullptr);
        // data is destroyed inside the block, so readSeconds also counts its release.
        const Gwas::Data data = Gwas::readInputData(options, Gwas::MinutesNotation::streamDefault);
        std::cout.rdbuf(console);
    }
    const double readSeconds = secondsSince(start);
    std::cout << boost::format("reading the #Ind file back                     %6.3f s\n") % readSeconds;
    // The ratio compares the three tests and the counting against reading the same data once.
    std::cout << boost::format("tests / reading                                %6.3f (to stay below 0.2)\n") %
                     (testSeconds / readSeconds);
    std::filesystem::remove_all(dir);
    return 0;
}
