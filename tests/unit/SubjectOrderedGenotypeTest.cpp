// The two-bit copy of the genotype in the subject order, decoded one SNP at
// a time, alone and onto offsets, in every code width, against the packed
// matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ScanTestData.h"
#include "analysis/cpu/Lanes.h"
#include "analysis/cpu/PackedSubjectOrder.h"
#include "analysis/cpu/SubjectOrderedGenotype.h"

namespace {

class SubjectOrderedGenotypeTest : public ::testing::Test {
protected:
    // 131 subjects: two whole groups of 64 positions and a part of one.
    SubjectOrderedGenotypeTest() : random(5), data(randomCodes(), std::vector<float>(numSubjects, 1.0f)) {
        for (std::uint32_t i = 0; i < numSubjects; ++i) {
            order.push_back((i * 37) % numSubjects);
        }
    }

    std::vector<std::vector<int>> randomCodes() {
        std::vector<std::vector<int>> codes(numSnps, std::vector<int>(numSubjects));
        for (std::vector<int>& snp : codes) {
            for (int& code : snp) {
                code = static_cast<int>(random.next(4));
            }
        }
        return codes;
    }

    // Every position of each SNP decoded alone and onto offsets, the
    // padding after the last position included.
    template <class T>
    void expectDecoded(T weight) {
        const Gwas::Vorq::SubjectOrderedGenotype genotype(*data.genotype, order.data(), numSubjects);
        std::vector<T> offsets(genotype.paddedPositions());
        for (T& offset : offsets) {
            offset = static_cast<T>(random.next(1000));
        }
        std::vector<T> alone(genotype.paddedPositions());
        std::vector<T> onto(genotype.paddedPositions());
        for (std::uint32_t snp = 0; snp < numSnps; ++snp) {
            genotype.decode(snp, weight, alone.data());
            genotype.decodeOnto(snp, weight, offsets.data(), onto.data());
            for (std::size_t i = 0; i < genotype.paddedPositions(); ++i) {
                const T expected =
                    i < numSubjects ? static_cast<T>(data.genotype->code(order[i], snp) * weight) : T{0};
                ASSERT_EQ(alone[i], expected) << "SNP " << snp << ", position " << i;
                ASSERT_EQ(onto[i], static_cast<T>(offsets[i] + expected)) << "SNP " << snp << ", position " << i;
            }
        }
    }

    static constexpr std::uint32_t numSnps = 5;
    static constexpr std::uint32_t numSubjects = 131;
    TestRandom random;
    ScanTestData data;
    std::vector<std::uint32_t> order;
};

TEST_F(SubjectOrderedGenotypeTest, DecodesOneByteCodes) {
    expectDecoded<std::uint8_t>(85);
}

TEST_F(SubjectOrderedGenotypeTest, DecodesTwoByteCodes) {
    expectDecoded<std::uint16_t>(21845);
}

TEST_F(SubjectOrderedGenotypeTest, DecodesFourByteCodes) {
    expectDecoded<std::uint32_t>(1431655765);
}

// Both keepers of the codes in the subject order give every code of the
// packed matrix, and 0 in the padding.
TEST_F(SubjectOrderedGenotypeTest, CopyAndPackedMatrixGiveTheSameCodes) {
    const Gwas::Vorq::SubjectOrderedGenotype copy(*data.genotype, order.data(), numSubjects);
    const Gwas::Vorq::PackedSubjectOrder packed(*data.genotype, order.data(), numSubjects);
    ASSERT_EQ(packed.paddedPositions(), copy.paddedPositions());
    std::vector<std::uint8_t> fromCopy(copy.paddedPositions());
    std::vector<std::uint8_t> fromPacked(packed.paddedPositions(), 7);
    for (std::uint32_t snp = 0; snp < numSnps; ++snp) {
        copy.codes(snp, fromCopy.data());
        packed.codes(snp, fromPacked.data());
        ASSERT_EQ(fromPacked, fromCopy) << "SNP " << snp;
    }
}

// The single-precision bound stands for the double-precision comparison at
// and around the thresholds the labels use.
TEST(LargestFloatNotAbove, ComparesFloatsAsTheDoubleBoundDoes) {
    for (const double bound : {-1e-6, 1e-6, 0.1, -0.5}) {
        const float nearest = static_cast<float>(bound);
        float x = nearest;
        for (int step = 0; step < 4; ++step) {
            x = std::nextafter(x, -1.0f);
        }
        for (int step = 0; step < 8; ++step) {
            EXPECT_EQ(static_cast<double>(x) > bound, x > Gwas::Vorq::largestFloatNotAbove(bound))
                << x << " against " << bound;
            x = std::nextafter(x, 1.0f);
        }
    }
}

} // namespace
