#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include "analysis/core/ComputeCoreData.h"
#include "analysis/scores/Score.h"
#include "data/Genotype.h"

// Small scan inputs built in the tests: SNPs named rs0, rs1, ..., subjects
// named s0, s1, ...
struct ScanTestData {
    // codes[snp][subject]: 0, 1, 2, or 3 for missing. Chromosomes and
    // positions default to 0.
    ScanTestData(const std::vector<std::vector<int>>& codes, const std::vector<float>& scores,
                 const std::vector<unsigned char>& chrs = {}, const std::vector<unsigned int>& bps = {});

    // The bundle of a scan in the given subject order.
    boost::shared_ptr<Gwas::Vorq::ComputeCoreData> bundle(const std::vector<unsigned int>& subjectOrder);

    std::unique_ptr<Gwas::Genotype> genotype;
    std::unique_ptr<Gwas::Vorq::Score> score;
    std::vector<unsigned int> order;
};

// A deterministic generator for random test data.
class TestRandom {
public:
    explicit TestRandom(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((state_ >> 33) % bound);
    }

private:
    std::uint64_t state_;
};

// Genotype inputs of ScanTestData drawn at random: chromosomes 0 to 2,
// positions below 3000, codes 0 to 2 with missingPercent of them missing.
struct RandomGenotypeInputs {
    RandomGenotypeInputs(TestRandom& random, std::uint32_t numSnps, std::uint32_t numSubjects,
                         std::uint32_t missingPercent);

    std::vector<std::vector<int>> codes;
    std::vector<unsigned char> chrs;
    std::vector<unsigned int> bps;
};
