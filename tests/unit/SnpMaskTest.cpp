/*
 * Checks applySnpList, which sets or clears the bits of the shared snpMask for the SNPs named in a
 * file, and keptSnps, which lists the indices of the set bits.
 */
#include <string>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/GeneralExceptions.h"
#include "data/NameIdxMap.h"
#include "data/NameIdxMapInternal.h"
#include "filter/SnpMask.h"

namespace {

using Gwas::Filter::snpMask;

// The fixture resets the global mask before each test, so bits left by one test never reach the
// next.
class SnpMaskTest : public testing::Test {
protected:
    // Clearing first and then resizing gives five unset bits, whatever size the mask had before.
    void SetUp() override {
        snpMask.clear();
        snpMask.resize(5);
    }

    const boost::shared_ptr<Gwas::NameIdxMap> snps_ =
        DataInternal::buildNameIdxMap({"rs1", "rs2", "rs3", "rs4", "rs5"}, "SNP");
    TestFiles dir_;
};

// Bit 0 is written first, so "01010" means rs2 and rs4 are set.
std::string bits() {
    std::string text;
    for (std::size_t i = 0; i < snpMask.size(); ++i) {
        text += snpMask[i] ? '1' : '0';
    }
    return text;
}

TEST_F(SnpMaskTest, KeepListSetsOnlyItsSnps) {
    Gwas::Filter::applySnpList(*snps_, dir_.write("keep", "rs4 rs2").c_str(), true);
    EXPECT_EQ(bits(), "01010");
    EXPECT_EQ(Gwas::Filter::keptSnps(), (std::vector<unsigned int>{1, 3}));
}

// The keep list sets 11100, then the kick list clears rs2 and rs5, which leaves 10100.
TEST_F(SnpMaskTest, KickListAfterKeepListWinsForASnpInBoth) {
    Gwas::Filter::applySnpList(*snps_, dir_.write("keep", "rs1 rs2 rs3").c_str(), true);
    Gwas::Filter::applySnpList(*snps_, dir_.write("kick", "rs2\nrs5\n").c_str(), false);
    EXPECT_EQ(bits(), "10100");
}

// Starting with every bit set means a partial kick of rs1 or rs2 would show up as a 0. The whole
// list is checked before any bit changes.
TEST_F(SnpMaskTest, AListWithAnUnknownNameChangesNoBit) {
    snpMask.set();
    EXPECT_THROW(Gwas::Filter::applySnpList(*snps_, dir_.write("kick", "rs1 rs2\nrs6\n").c_str(), false),
                 Gwas::SnpNotFoundException);
    EXPECT_EQ(bits(), "11111");
}

} // namespace
