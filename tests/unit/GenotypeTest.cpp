/*
 * Tests the in-memory Genotype model. Codes are packed four SNPs per byte in a row of
 * bytesPerSubject bytes for each subject. Name lookups throw out_of_range past the end, and subset
 * keeps only the marked SNPs with their locations and codes. It also checks the defaults of Data
 * and how a Phenotype copy shares its values but not its missing flags. makeGenotype derives every
 * name, location and code from the indices, so the expected bytes can be worked out by hand.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "data/Data.h"
#include "data/Genotype.h"
#include "data/GenotypeInternal.h"
#include "data/NameIdxMapInternal.h"

using Gwas::Genotype;
using Gwas::NameIdxMap;

namespace {

// Gives stem0, stem1 and so on, up to count - 1.
std::vector<std::string> numberedNames(const char* stem, unsigned int count) {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < count; ++i) {
        names.push_back(stem + std::to_string(i));
    }
    return names;
}

// A genotype whose code of SNP i for subject k is (i + k) % 4, and whose SNP i
// lies on chromosome i + 1 at position 100 * i.
Genotype makeGenotype(unsigned int numSnps, unsigned int numSubjects) {
    Gwas::SnpLocations locations(numSnps);
    for (unsigned int i = 0; i < numSnps; ++i) {
        locations.chrs[i] = static_cast<unsigned char>(i + 1);
        locations.bps[i] = 100 * i;
    }
    boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(numSnps, numSubjects);
    const std::size_t rowBytes = (numSnps + 3) / 4;
    for (unsigned int k = 0; k < numSubjects; ++k) {
        for (unsigned int i = 0; i < numSnps; ++i) {
            // Code (i + k) % 4 shifts by one per subject, so neighbouring rows differ in every
            // SNP.
            DataInternal::storeGenotype(&matrix[k * rowBytes], i, static_cast<unsigned char>((i + k) % 4));
        }
    }
    return Genotype(DataInternal::buildNameIdxMap(numberedNames("rs", numSnps), "SNP"),
                    DataInternal::buildNameIdxMap(numberedNames("S", numSubjects), "subject"), locations, matrix);
}

struct LayoutCase : NamedCase {
    unsigned int numSnps;
    unsigned int numSubjects;
    std::vector<unsigned char> bytes; // the whole matrix
};

class GenotypeLayout : public testing::TestWithParam<LayoutCase> {};

// FiveSnps, worked through: subject 0 has codes 0 1 2 3 0, giving 0xe4 then 0x00. Subject 1 has
// codes 1 2 3 0 1, giving 0b00'11'10'01 = 0x39 then 0x01. The first SNP sits in the lowest two
// bits.
TEST_P(GenotypeLayout, PacksFourSnpsPerByteInSubjectRows) {
    const LayoutCase& c = GetParam();
    const Genotype genotype = makeGenotype(c.numSnps, c.numSubjects);
    EXPECT_EQ(genotype.numSnps(), c.numSnps);
    EXPECT_EQ(genotype.numSubjects(), c.numSubjects);
    // Rows are not padded beyond bytesPerSubject, so the whole matrix is exactly that many bytes
    // times the number of subjects.
    ASSERT_EQ(genotype.bytesPerSubject() * c.numSubjects, c.bytes.size());
    EXPECT_EQ(std::vector<unsigned char>(genotype.genotypes().get(), genotype.genotypes().get() + c.bytes.size()),
              c.bytes);
    for (unsigned int k = 0; k < c.numSubjects; ++k) {
        for (unsigned int i = 0; i < c.numSnps; ++i) {
            EXPECT_EQ(genotype.code(k, i), (i + k) % 4) << "subject " << k << ", SNP " << i;
        }
    }
}

// Codes 0 1 2 3 are 0b11'10'01'00 = 0xe4 in one byte; the spare high bits of a
// row's last byte stay 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GenotypeLayout,
    testing::Values(LayoutCase{"FiveSnps", 5, 2, {0xe4, 0x00, 0x39, 0x01}}, LayoutCase{"FourSnps", 4, 2, {0xe4, 0x39}},
                    LayoutCase{"NineSnpsThreeSubjects", 9, 3, {0xe4, 0xe4, 0x00, 0x39, 0x39, 0x01, 0x4e, 0x4e, 0x02}},
                    LayoutCase{"OneSnp", 1, 3, {0x00, 0x01, 0x02}}),
    CaseName());

// Valid indices run from 0 to count - 1; the first index past the end throws.
TEST(GenotypeNames, OutOfRangeIndexThrows) {
    const Genotype genotype = makeGenotype(3, 2);
    EXPECT_EQ(genotype.snpName(2), "rs2");
    EXPECT_EQ(genotype.subjectName(1), "S1");
    EXPECT_THROW(genotype.snpName(3), std::out_of_range);
    EXPECT_THROW(genotype.subjectName(2), std::out_of_range);
}

// Bits 1 and 3 keep rs1 and rs3, with chromosomes 2 and 4 and positions 100 and 300 from
// makeGenotype. Their two codes fit in the low four bits of each subject's one byte.
TEST(GenotypeSubset, KeepsTheMarkedSnpsInOrder) {
    const Genotype genotype = makeGenotype(5, 3);
    boost::dynamic_bitset<unsigned int> keep(5);
    keep.set(1);
    keep.set(3);
    const std::unique_ptr<Genotype> subset(genotype.subset(keep));
    ASSERT_EQ(subset->numSnps(), 2u);
    EXPECT_EQ(subset->subjects(), genotype.subjects());
    EXPECT_EQ(Gwas::namesInIndexOrder(*subset->snps()), (std::vector<std::string>{"rs1", "rs3"}));
    EXPECT_EQ(subset->snpLocations().chrs[0], 2);
    EXPECT_EQ(subset->snpLocations().chrs[1], 4);
    EXPECT_EQ(subset->snpLocations().bps[0], 100u);
    EXPECT_EQ(subset->snpLocations().bps[1], 300u);
    ASSERT_EQ(subset->bytesPerSubject(), 1u);
    for (unsigned int k = 0; k < 3; ++k) {
        EXPECT_EQ(subset->code(k, 0), genotype.code(k, 1));
        EXPECT_EQ(subset->code(k, 1), genotype.code(k, 3));
        // Nothing beyond the two kept SNPs.
        EXPECT_EQ(subset->genotypes()[k] >> 4, 0);
    }
}

// An all-clear bitset keeps every subject but no SNP, so each subject row takes 0 bytes.
TEST(GenotypeSubset, NoSnpKept) {
    const Genotype genotype = makeGenotype(5, 3);
    const std::unique_ptr<Genotype> subset(genotype.subset(boost::dynamic_bitset<unsigned int>(5)));
    EXPECT_EQ(subset->numSnps(), 0u);
    EXPECT_EQ(subset->numSubjects(), 3u);
    EXPECT_EQ(subset->bytesPerSubject(), 0u);
}

TEST(DataModel, DefaultDataIsEmpty) {
    const Gwas::Data data;
    EXPECT_TRUE(data.chromosomes.empty());
    EXPECT_FALSE(data.markerCodes);
    EXPECT_EQ(data.numCovariates, 0u);
    EXPECT_TRUE(data.otherLines.empty());
    EXPECT_FALSE(data.genotypeText);
    EXPECT_FALSE(data.genotype);
    EXPECT_TRUE(data.phenotypes.empty());
}

// Copying the CaseCtrlPhenotype into a plain Phenotype keeps the same values pointer and the same
// subject map. It gives the copy its own missing bitset, equal in content but at another address.
TEST(DataModel, PhenotypeCopySharesValuesAndOwnsItsFlags) {
    boost::shared_array<float> values(new float[2]{1.5f, 0.0f});
    boost::dynamic_bitset<> missing(2);
    missing.set(1);
    const Gwas::CaseCtrlPhenotype trait("bmi", DataInternal::buildNameIdxMap({"S0", "S1"}, "subject"), values, missing,
                                        0.75f);
    const Gwas::Phenotype copy(trait);
    EXPECT_EQ(copy.name(), "bmi");
    EXPECT_EQ(copy.values().get(), values.get());
    EXPECT_EQ(copy.subjects(), trait.subjects());
    EXPECT_EQ(copy.missing(), missing);
    EXPECT_NE(&copy.missing(), &trait.missing());
    EXPECT_EQ(copy.subjectName(1), "S1");
    EXPECT_THROW(copy.subjectName(2), std::out_of_range);
    EXPECT_EQ(trait.threshold(), 0.75f);
}

} // namespace
