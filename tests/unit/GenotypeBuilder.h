/*
 * Builds a Genotype in memory from one digit string per subject, so a test can set every code by
 * hand. Each character minus '0' is packed as a 2-bit code into a matrix from
 * DataInternal::allocateGenotypes, in rows of (snps + 3) / 4 bytes per subject. The locations
 * follow from the SNP index alone. Both name maps, the locations and the matrix go to the Genotype
 * constructor.
 */
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "data/Genotype.h"
#include "data/GenotypeInternal.h"
#include "data/NameIdxMap.h"
#include "data/NameIdxMapInternal.h"

// A genotype made in memory: one string of code digits ('0' to '3') per
// subject, one digit per SNP. SNP i lies on chromosome i + 1 at position
// 100 * (i + 1).
inline boost::shared_ptr<Gwas::Genotype> buildGenotype(const std::vector<std::string>& snps,
                                                       const std::vector<std::string>& subjects,
                                                       const std::vector<std::string>& codeRows) {
    Gwas::SnpLocations locations(snps.size());
    for (std::size_t i = 0; i < snps.size(); ++i) {
        locations.chrs[i] = static_cast<unsigned char>(i + 1);
        locations.bps[i] = static_cast<unsigned int>(100 * (i + 1));
    }
    boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(snps.size(), subjects.size());
    // Four 2-bit codes per byte, rounded up: 5 SNPs take 2 bytes per subject and 4 SNPs take 1.
    const std::size_t rowBytes = (snps.size() + 3) / 4;
    for (std::size_t k = 0; k < subjects.size(); ++k) {
        for (std::size_t i = 0; i < snps.size(); ++i) {
            // codeRows[k] must hold at least snps.size() characters, each '0' to '3', so the code
            // fits in two bits.
            DataInternal::storeGenotype(&matrix[k * rowBytes], i, static_cast<unsigned char>(codeRows[k][i] - '0'));
        }
    }
    return boost::shared_ptr<Gwas::Genotype>(new Gwas::Genotype(DataInternal::buildNameIdxMap(snps, "SNP"),
                                                                DataInternal::buildNameIdxMap(subjects, "subject"),
                                                                locations, matrix));
}
