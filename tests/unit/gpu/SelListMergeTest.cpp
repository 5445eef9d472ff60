// The merge of a combination into a best list, in its host build: the order
// among equal values, the spare slot and the count.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/gpu/SelListMerge.h"

namespace {

// A list of K kept slots and a spare one for combinations of two SNPs, laid
// out as the host merge does: slot k's items at 2k and 2k + 1.
struct BestList {
    // numKept + 1 slots, the last being the spare. Values start at -1.0 and the count at 0.
    explicit BestList(unsigned int numKept)
        : capacity(numKept), snps(2 * (numKept + 1), 0), values(numKept + 1, -1.0f) {}

    void merge(unsigned int first, unsigned int second, float value) {
        const unsigned int combination[2] = {first, second};
        Gwas::Vorq::mergeSnpCombinationIntoSelList(combination, 1, 2, value, snps.data(), 1, 2, values.data(), 1,
                                                   &count, capacity);
    }
    std::vector<unsigned int> slot(unsigned int k) const { return {snps[2 * k], snps[2 * k + 1]}; }

    unsigned int capacity;
    std::vector<unsigned int> snps;
    std::vector<float> values;
    unsigned int count = 0;
};

TEST(SelListMergeTest, EqualValuesKeepTheirMergeOrder) {
    BestList list(2);
    // Trace: 5 gives [5]; the first 7 goes ahead of it; the second 7 goes after the first 7 and
    // pushes 5 out; 3 is below both kept values, so the count stays 2.
    list.merge(0, 5, 5.0f);
    list.merge(0, 7, 7.0f);
    list.merge(1, 7, 7.0f);
    list.merge(0, 3, 3.0f);
    EXPECT_EQ(2u, list.count);
    EXPECT_EQ((std::vector<unsigned int>{0, 7}), list.slot(0));
    EXPECT_EQ((std::vector<unsigned int>{1, 7}), list.slot(1));

    // A third 7 lands in the spare slot, behind the kept pairs with the same value.
    list.merge(2, 7, 7.0f);
    EXPECT_EQ((std::vector<unsigned int>{1, 7}), list.slot(1));
    EXPECT_EQ((std::vector<unsigned int>{2, 7}), list.slot(2));

    // 8 goes to the front and shifts the rest down. (2,7) falls off, and the spare now holds (1,7)
    // with value 7.
    list.merge(0, 8, 8.0f);
    EXPECT_EQ((std::vector<unsigned int>{0, 8}), list.slot(0));
    EXPECT_EQ((std::vector<unsigned int>{0, 7}), list.slot(1));
    EXPECT_EQ((std::vector<unsigned int>{1, 7}), list.slot(2));
    EXPECT_EQ((std::vector<float>{8.0f, 7.0f, 7.0f}), list.values);
    EXPECT_EQ(2u, list.count);
}

TEST(SelListMergeTest, NaNStaysInTheSpareSlotAndIsNotCounted) {
    BestList list(2);
    // NaN compares false with every value, so it never moves into a kept slot and is not counted.
    list.merge(0, 1, std::nanf(""));
    EXPECT_EQ(0u, list.count);
    EXPECT_TRUE(std::isnan(list.values[2]));
    // 0.0 beats the NaN in the spare slot and is placed at the front as the first kept entry.
    list.merge(0, 2, 0.0f);
    EXPECT_EQ(1u, list.count);
    EXPECT_EQ((std::vector<unsigned int>{0, 2}), list.slot(0));
    EXPECT_EQ(0.0f, list.values[0]);
}

TEST(SelListMergeTest, CopyReadsAndWritesAtTheirGaps) {
    const unsigned int source[6] = {4, 0, 0, 9, 0, 0};
    unsigned int destination[4] = {};
    // Destination gap 2, source gap 3, two items: source[0] = 4 and source[3] = 9 go to
    // destination[0] and destination[2], and the other cells stay untouched.
    Gwas::Vorq::copySnpCombination(destination, 2, source, 3, 2);
    EXPECT_EQ((std::vector<unsigned int>{4, 0, 9, 0}), std::vector<unsigned int>(destination, destination + 4));
}

TEST(SelListMergeDeathTest, HostBuildStopsOnBrokenPreconditions) {
    unsigned int destination[2] = {};
    // The host build stops with the text of the failed condition, which EXPECT_DEATH matches.
    EXPECT_DEATH(Gwas::Vorq::copySnpCombination(destination, 1, nullptr, 1, 2), "0 != snpCombinationSrc");
    BestList list(1);
    const unsigned int combination[2] = {0, 1};
    // Passing 3 where the other calls pass 1 makes the gap larger than the step of 2, the rule the
    // message names.
    EXPECT_DEATH(Gwas::Vorq::mergeSnpCombinationIntoSelList(combination, 1, 2, 1.0f, list.snps.data(), 3, 2,
                                                            list.values.data(), 1, &list.count, 1),
                 "selectedSnpCombinationGapLen <= selectedSnpCombinationsStepLen");
}

} // namespace
