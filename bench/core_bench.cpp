// Times the CPU core on generated data: the training rate of a 2-SNP scan
// of 2,000 SNPs x 2,000 subjects with 10 partitions, the testing rate of its
// permutation test (shuffled and pairwise), and the training rate of a 3-SNP
// scan of 200 of those SNPs. Rates are subjects times combinations (or
// permutations) per second.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    const float mean = sum / numSubjects;
    for (std::uint32_t i = 0; i < numSubjects; ++i) {
        values[i] -= mean;
    }
    return new Gwas::Vorq::Score("trait", genotype.subjects(), values, boost::dynamic_bitset<>(numSubjects));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TrainingFigures {
    double seconds;
    double combinations;
    Gwas::Vorq::CvcMap cvcs;
};

TrainingFigures timeTraining(Gwas::Vorq::RegularVorqCoreCpu& core, std::uint32_t dim) {
    Gwas::Vorq::CombinationGeneratorExhaustive generator(dim, core.data_->genotype->numSnps());
    const double combinations = generator.count();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Gwas::Vorq::CvcMap cvcs = core.train(generator);
    return TrainingFigures{secondsSince(start), combinations, cvcs};
}

double timeTesting(Gwas::Vorq::RegularVorqCoreCpu& core, const std::vector<SnpCombination>& candidates) {
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    core.test(candidates);
    return secondsSince(start);
}

} // namespace

int main() {
    const std::uint32_t numSnps = 2000;
    const std::uint32_t numSubjects = 2000;
    Lcg random(20240601);
    Gwas::Vorq::hostRandom.reseed(1);
    const std::unique_ptr<Gwas::Genotype> genotype(generateGenotype(numSnps, numSubjects, random));
    const std::unique_ptr<Gwas::Vorq::Score> score(generateScore(*genotype, random));
    const boost::shared_array<unsigned int> order = Gwas::Vorq::createShuffleMap(*score);

    Gwas::Vorq::RegularVorqCoreCpu core;
    core.numPartitions_ = 10;
    core.data_ = boost::make_shared<Gwas::Vorq::ComputeCoreData>(
        Gwas::Vorq::ComputeCoreData{genotype.get(), score.get(), order.get()});

    const TrainingFigures pairs = timeTraining(core, 2);
    std::printf("2-SNP training: %u SNPs x %u subjects, %.0f combinations, 10 partitions\n", numSnps, numSubjects,
                pairs.combinations);
    std::printf("  %.2f s, %.3g subject-combinations per second\n", pairs.seconds,
                pairs.combinations * numSubjects / pairs.seconds);

    std::vector<SnpCombination> candidates;
    for (const Gwas::Vorq::CvcMap::value_type& entry : pairs.cvcs) {
        if (candidates.size() < 4) {
            candidates.push_back(entry.first);
        }
    }
    const double permutations = static_cast<double>(candidates.size()) * (core.numPermutations_ + 1);
    const double shuffledSeconds = timeTesting(core, candidates);
    std::printf("2-SNP testing: %zu candidates x %u permutations\n", candidates.size(), core.numPermutations_);
    std::printf("  shuffled: %.2f s, %.3g subject-permutations per second\n", shuffledSeconds,
                permutations * numSubjects / shuffledSeconds);
    core.isPairwise_ = true;
    const double pairwiseSeconds = timeTesting(core, candidates);
    std::printf("  pairwise: %.2f s, %.3g subject-permutations per second\n", pairwiseSeconds,
                permutations * numSubjects / pairwiseSeconds);

    const std::uint32_t numTripleSnps = 200;
    boost::dynamic_bitset<unsigned int> firstSnps(numSnps);
    for (std::uint32_t snp = 0; snp < numTripleSnps; ++snp) {
        firstSnps.set(snp);
    }
    const std::unique_ptr<Gwas::Genotype> fewerSnps(genotype->subset(firstSnps));
    core.data_ = boost::make_shared<Gwas::Vorq::ComputeCoreData>(
        Gwas::Vorq::ComputeCoreData{fewerSnps.get(), score.get(), order.get()});
    const TrainingFigures triples = timeTraining(core, 3);
    std::printf("3-SNP training: %u SNPs x %u subjects, %.0f combinations, 10 partitions\n", numTripleSnps,
                numSubjects, triples.combinations);
    std::printf("  %.2f s, %.3g subject-combinations per second\n", triples.seconds,
                triples.combinations * numSubjects / triples.seconds);
    return 0;
}
