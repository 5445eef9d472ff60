#include <string>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"

namespace {

// The code layouts give the same codes; an allele layout gives them too, except
// that a SNP whose first genotype met is homozygous for the second allele
// swaps its codes 0 and 2. The files are large enough for rows that straddle
// the reading buffer's refills and for several blocks of SNP rows.
TEST(GeneratedData, EveryLayoutReadsAsTheSameGenotypes) {
    TestFiles files;
    const Gwas::Data reference = generateAndRead(files, "Mk", 1500, 500);
    ASSERT_EQ(reference.genotype->numSnps(), 1500u);
    ASSERT_EQ(reference.genotype->numSubjects(), 500u);
    EXPECT_EQ(reference.numCovariates, 2u);
    ASSERT_EQ(reference.phenotypes.size(), 4u);
    for (const char* layout : {"Ind", "Mk-Allele", "Ind-Allele"}) {
        SCOPED_TRACE(layout);
        const Gwas::Data data = generateAndRead(files, layout, 1500, 500);
        const Gwas::Genotype& genotype = *data.genotype;
        ASSERT_EQ(genotype.numSnps(), 1500u);
        ASSERT_EQ(genotype.numSubjects(), 500u);
        for (unsigned int i = 0; i < genotype.numSnps(); ++i) {
            EXPECT_EQ(genotype.snpName(i), reference.genotype->snpName(i));
            EXPECT_EQ(genotype.snpLocations().bps[i], reference.genotype->snpLocations().bps[i]);
            bool same = true;
            bool swapped = true;
            for (unsigned int k = 0; k < genotype.numSubjects(); ++k) {
                const unsigned int expected = reference.genotype->code(k, i);
                const unsigned int code = genotype.code(k, i);
                same = same && code == expected;
                swapped = swapped && code == (expected == 3 ? 3 : 2 - expected);
            }
            EXPECT_TRUE(same || (swapped && std::string(layout) != "Ind")) << "SNP " << i;
        }
        for (std::size_t p = 0; p < data.phenotypes.size(); ++p) {
            for (unsigned int k = 0; k < genotype.numSubjects(); ++k) {
                EXPECT_EQ(data.phenotypes[p]->values()[k], reference.phenotypes[p]->values()[k]);
            }
        }
    }
}

} // namespace
