// The host-seeded build of the permutation test on the emulated machine: the
// generator's fixed points and parity, both shuffles drawing from it, and the
// flags of the tasks.
#include <gtest/gtest.h>

#include <vector>

#include "KernelRig.h"
#include "analysis/gpu/emulated/EmulatedMachine.h"

namespace {

// Three SNPs, every subject's genotype 0, so that no shuffle changes a cell.
ScanTestData scanOf(const std::vector<float>& scores) {
    return ScanTestData(std::vector<std::vector<int>>(3, std::vector<int>(scores.size(), 0)), scores);
}

std::vector<unsigned int> casesFirst(const std::vector<float>& scores) {
    std::vector<unsigned int> order;
    for (int caseGroup = 1; caseGroup >= 0; --caseGroup) {
        for (unsigned int s = 0; s < scores.size(); ++s) {
            if ((scores[s] >= 0) == (caseGroup == 1)) {
                order.push_back(s);
            }
        }
    }
    return order;
}

class HostSeededKernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gwas::Vorq::EmulatedCuda::configureMachine("");
    }
    const std::vector<float> scores{0.5f, -0.25f, 1.5f, -2.0f, 0.75f, -1.0f};
};

// Slot 0 seeded with 0, slot 1 with 16384, slot 2 with 1 (its first value
// 16807 exchanges the first pair), slot 3 with 2.
TEST_F(HostSeededKernelTest, PairwiseShuffleFollowsTheFixedPoints) {
    ScanTestData data = scanOf(scores);
    KernelRig rig(data, casesFirst(scores), RigSetup{1, 4, 2, 1, 1, 0, true}, KernelRig::Kind::testing);
    rig.initRandStates({0, 16384, 1, 2});
    rig.permute(std::vector<std::vector<unsigned int>>(4, {0}), std::vector<float>(4, 0.0f));
    EXPECT_EQ(scores, rig.shuffledRow(0));
    EXPECT_EQ((std::vector<float>{-0.25f, 0.5f, -2.0f, 1.5f, -1.0f, 0.75f}), rig.shuffledRow(1));
    EXPECT_EQ(-0.25f, rig.shuffledRow(2)[0]);
    EXPECT_EQ(0.5f, rig.shuffledRow(2)[1]);
    const std::vector<unsigned int> values = rig.generatorValues();
    EXPECT_EQ(0u, values[0]);
    EXPECT_EQ(16384u, values[1]);
    EXPECT_EQ(1u, values[2] % 2);
    EXPECT_EQ(2u, values[3] % 4);
}

TEST_F(HostSeededKernelTest, FullShuffleFollowsTheFixedPoints) {
    ScanTestData data = scanOf(scores);
    KernelRig rig(data, casesFirst(scores), RigSetup{1, 2, 2, 1, 1, 0, false}, KernelRig::Kind::testing);
    rig.initRandStates({0, 16384});
    rig.permute(std::vector<std::vector<unsigned int>>(2, {0}), std::vector<float>(2, 0.0f));
    EXPECT_EQ(scores, rig.shuffledRow(0));
    // j = i + (6 - i) / 2 at every position i.
    std::vector<float> expected = scores;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::swap(expected[i], expected[i + (expected.size() - i) / 2]);
    }
    EXPECT_EQ(expected, rig.shuffledRow(1));
}

TEST_F(HostSeededKernelTest, ASingleSubjectKeepsItsScore) {
    const std::vector<float> one{0.5f};
    ScanTestData data = scanOf(one);
    KernelRig rig(data, {0}, RigSetup{1, 1, 1, 1, 1, 0, false}, KernelRig::Kind::testing);
    rig.initRandStates({1});
    rig.permute({{0}}, {0.0f});
    EXPECT_EQ(one, rig.shuffledRow(0));
    EXPECT_EQ(16807u, rig.generatorValues()[0]);
}

// A slot seeded with 0 reproduces the observed scores, so its task reaches the
// observed sum exactly; above it the flag clears.
TEST_F(HostSeededKernelTest, TaskOfAnUnmovedSlotIsFlagged) {
    TestRandom random(5);
    std::vector<std::vector<int>> codes(3, std::vector<int>(scores.size()));
    for (auto& snp : codes) {
        for (int& code : snp) {
            code = static_cast<int>(random.next(3));
        }
    }
    ScanTestData data(codes, scores);
    KernelRig rig(data, casesFirst(scores), RigSetup{1, 2, 2, 2, 1, 0, false}, KernelRig::Kind::testing);
    rig.initRandStates({0, 0});
    const std::vector<std::vector<unsigned int>> candidates{{0, 1}, {1, 2}};
    const std::vector<float> observed = rig.observedSums(candidates);
    EXPECT_EQ((std::vector<unsigned char>{1, 0}),
              rig.permute(candidates, {observed[0], std::nextafter(observed[1], 10.0f)}));
}

} // namespace
