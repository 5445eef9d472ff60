// Times the CPU core on generated data, one figure or all of them:
//   core_bench [pairs|triples|testing|all] [SUBJECTS]   (all, 2000 by default)
// pairs and triples: the training rate of a 2-SNP and of a 3-SNP scan with 10
// partitions, and whether the core trained 16 combinations at a time (in
// 16-lane registers) or 4; testing: the rate of the permutation test of
// disjoint pairs, shuffled and pairwise. Rates are subjects times combinations
// (or permutations) per second. The SNP and candidate counts shrink as the
// subjects grow, so that every figure times about the same work (at 2,000
// subjects: 2,000 SNPs for pairs, 200 for triples, 64 candidates), a second
// or two.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "analysis/combinations/CombinationGeneratorExhaustive.h"
#include "analysis/core/HostRandom.h"
#include "analysis/core/ShuffleMap.h"
#include "analysis/cpu/RegularVorqCoreCpu.h"
#include "data/Genotype.h"
#include "data/GenotypeInternal.h"
#include "data/NameIdxMap.h"
#include "data/NameIdxMapInternal.h"

namespace {

using Gwas::Vorq::SnpCombination;

const std::uint32_t referenceSubjects = 2000;
const std::uint32_t numPartitions = 10;

// A small deterministic generator, so that every run times the same data.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Uniform in [0, 1).
    double uniform() { return next() / 2147483648.0; }

private:
    std::uint64_t state_;
};

boost::shared_ptr<Gwas::NameIdxMap> namesMap(const char* prefix, std::uint32_t count) {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return DataInternal::buildNameIdxMap(names, "item");
}

// Genotypes with about 2% missing codes, on 22 chromosomes.
Gwas::Genotype* generateGenotype(std::uint32_t numSnps, std::uint32_t numSubjects, Lcg& random) {
    boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(numSnps, numSubjects);
    const std::size_t rowBytes = (numSnps + 3) / 4;
    Gwas::SnpLocations locations(numSnps);
    for (std::uint32_t snp = 0; snp < numSnps; ++snp) {
        locations.chrs[snp] = static_cast<unsigned char>(1 + snp % 22);
        locations.bps[snp] = 1000 * snp;
        const double frequency = 0.1 + 0.4 * random.uniform();
        for (std::uint32_t subject = 0; subject < numSubjects; ++subject) {
            unsigned char code = 3;
            if (random.uniform() >= 0.02) {
                code = static_cast<unsigned char>((random.uniform() < frequency) + (random.uniform() < frequency));
            }
            DataInternal::storeGenotype(&matrix[subject * rowBytes], snp, code);
        }
    }
    return new Gwas::Genotype(namesMap("rs", numSnps), namesMap("s", numSubjects), locations, matrix);
}

// Deviations of a case/control trait from its mean.
Gwas::Vorq::Score* generateScore(const Gwas::Genotype& genotype, Lcg& random) {
    const std::uint32_t numSubjects = genotype.numSubjects();
    boost::shared_array<float> values(new float[numSubjects]);
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < numSubjects; ++i) {
        values[i] = random.uniform() < 0.5 ? 1.0f : 0.0f;
        sum += values[i];
    }
    const float mean = sum / static_cast<float>(numSubjects);
    for (std::uint32_t i = 0; i < numSubjects; ++i) {
        values[i] -= mean;
    }
    return new Gwas::Vorq::Score("trait", genotype.subjects(), values, boost::dynamic_bitset<>(numSubjects));
}

// A generated data set and a core set up on it. The genotype and the trait
// come from separate streams, so that the trait of a subject count is the
// same whatever the number of SNPs.
class BenchData {
public:
    BenchData(std::uint32_t numSnps, std::uint32_t numSubjects) {
        Lcg genotypeRandom(20240601);
        Lcg scoreRandom(20240602);
        Gwas::Vorq::hostRandom.reseed(1);
        genotype_.reset(generateGenotype(numSnps, numSubjects, genotypeRandom));
        score_.reset(generateScore(*genotype_, scoreRandom));
        order_ = Gwas::Vorq::createShuffleMap(*score_);
        core.numPartitions_ = numPartitions;
        core.data_ = boost::make_shared<Gwas::Vorq::ComputeCoreData>(
            Gwas::Vorq::ComputeCoreData{genotype_.get(), score_.get(), order_.get()});
    }

    Gwas::Vorq::RegularVorqCoreCpu core;

private:
    std::unique_ptr<Gwas::Genotype> genotype_;
    std::unique_ptr<Gwas::Vorq::Score> score_;
    boost::shared_array<unsigned int> order_;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// SNPs whose combinations of the dimension times the subjects are about the
// work of the reference count at 2,000 subjects.
std::uint32_t scaledSnps(std::uint32_t referenceSnps, std::uint32_t dim, std::uint32_t numSubjects) {
    const double scale = std::pow(static_cast<double>(referenceSubjects) / numSubjects, 1.0 / dim);
    return static_cast<std::uint32_t>(std::lround(referenceSnps * scale));
}

void timeTraining(std::uint32_t dim, std::uint32_t referenceSnps, std::uint32_t numSubjects) {
    const std::uint32_t numSnps = scaledSnps(referenceSnps, dim, numSubjects);
    BenchData data(numSnps, numSubjects);
    Gwas::Vorq::CombinationGeneratorExhaustive generator(dim, numSnps);
    const double combinations = generator.count();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    data.core.train(generator);
    const double seconds = secondsSince(start);
    std::printf("%u-SNP training %s: %u SNPs x %u subjects, %.0f combinations, %u partitions\n", dim,
                data.core.trainsInLanes(dim) ? "16 at a time" : "4 at a time", numSnps, numSubjects, combinations,
                numPartitions);
    std::printf("  %.2f s, %.3g subject-combinations per second\n", seconds, combinations * numSubjects / seconds);
}

// Prints the rate of one permutation test of every candidate.
void timeTesting(Gwas::Vorq::RegularVorqCoreCpu& core, const std::vector<SnpCombination>& candidates,
                 const char* label) {
    const double permutations = static_cast<double>(candidates.size()) * (core.numPermutations_ + 1);
    const std::uint32_t numSubjects = core.data_->numSubjects();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    core.test(candidates);
    const double seconds = secondsSince(start);
    std::printf("  %s: %.2f s, %.3g subject-permutations per second\n", label, seconds,
                permutations * numSubjects / seconds);
}

// Testing takes the same time for any pair, so the candidates are simply the
// disjoint pairs of the SNPs generated.
void timeTesting(std::uint32_t numSubjects) {
    const std::uint32_t numCandidates =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>(64 * referenceSubjects / numSubjects));
    BenchData data(2 * numCandidates, numSubjects);
    std::vector<SnpCombination> candidates;
    for (std::uint32_t k = 0; k < numCandidates; ++k) {
        candidates.push_back(SnpCombination{2 * k, 2 * k + 1});
    }
    std::printf("2-SNP testing: %u candidates x %u permutations, %u subjects\n", numCandidates,
                data.core.numPermutations_, numSubjects);
    timeTesting(data.core, candidates, "shuffled");
    data.core.isPairwise_ = true;
    timeTesting(data.core, candidates, "pairwise");
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "Usage: core_bench [pairs|triples|testing|all] [SUBJECTS]\n");
    std::exit(1);
}

// A subject count of at least one per partition.
std::uint32_t parseSubjects(const char* text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value < numPartitions || value > 10000000) {
        usage();
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 3) {
        usage();
    }
    const std::string figure = argc > 1 ? argv[1] : "all";
    const std::uint32_t numSubjects = argc > 2 ? parseSubjects(argv[2]) : referenceSubjects;
    const bool all = figure == "all";
    if (!all && figure != "pairs" && figure != "triples" && figure != "testing") {
        usage();
    }
    if (all || figure == "pairs") {
        timeTraining(2, 2000, numSubjects);
    }
    if (all || figure == "testing") {
        timeTesting(numSubjects);
    }
    if (all || figure == "triples") {
        timeTraining(3, 200, numSubjects);
    }
    return 0;
}
