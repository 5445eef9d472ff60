#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GenotypeBuilder.h"
#include "filter/GenotypeCounts.h"

namespace {

// Random codes for every size of the last row word and around the points
// where the counting empties its fields (every 3, 15 and 255 subjects) and
// around the end of a block of words (4096 SNPs).
TEST(CountGenotypes, AgreesWithCountingEveryGenotypeByItself) {
    std::mt19937 random(7);
    for (const unsigned int numSnps : {1u, 3u, 4u, 5u, 31u, 32u, 33u, 63u, 64u, 65u, 128u, 131u, 4097u}) {
        for (const unsigned int numSubjects : {1u, 2u, 16u, 254u, 255u, 256u, 511u, 600u}) {
            std::vector<std::string> snps, subjects, rows;
            for (unsigned int i = 0; i < numSnps; ++i) {
                snps.push_back("rs" + std::to_string(i));
            }
            for (unsigned int k = 0; k < numSubjects; ++k) {
                subjects.push_back("s" + std::to_string(k));
                std::string row;
                for (unsigned int i = 0; i < numSnps; ++i) {
                    // SNP 0 is always missing and SNP 1 always code 2, to fill lanes to the brim.
                    row += i == 0 ? '3' : i == 1 ? '2' : static_cast<char>('0' + random() % 4);
                }
                rows.push_back(row);
            }
            const boost::shared_ptr<Gwas::Genotype> genotype = buildGenotype(snps, subjects, rows);
            const std::vector<Gwas::Filter::GenotypeCounts> counts = Gwas::Filter::countGenotypes(*genotype);
            ASSERT_EQ(counts.size(), numSnps);
            for (unsigned int i = 0; i < numSnps; ++i) {
                std::uint64_t expected[4] = {0, 0, 0, 0};
                for (unsigned int k = 0; k < numSubjects; ++k) {
                    ++expected[genotype->code(k, i)];
                }
                SCOPED_TRACE(std::to_string(numSnps) + " SNPs, " + std::to_string(numSubjects) + " subjects, SNP " +
                             std::to_string(i));
                EXPECT_EQ(counts[i].firstHomozygotes, expected[0]);
                EXPECT_EQ(counts[i].heterozygotes, expected[1]);
                EXPECT_EQ(counts[i].secondHomozygotes, expected[2]);
                EXPECT_EQ(counts[i].missing, expected[3]);
            }
        }
    }
}

} // namespace
