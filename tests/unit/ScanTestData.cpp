/*
 * Builds scan inputs in memory. It packs each SNP's code column into a genotype matrix, names SNPs
 * rs0, rs1, ... and subjects s0, s1, ..., and wraps the scores in a Score with no subject missing;
 * the genotype and the score share one subjects map. bundle stores the subject order in the object
 * and returns core data pointing at the genotype, the score and that order, so the object must
 * outlive the bundle.
 */
#include "ScanTestData.h"

#include <string>

#include <boost/make_shared.hpp>

#include "data/GenotypeInternal.h"
#include "data/NameIdxMap.h"
#include "data/NameIdxMapInternal.h"

namespace {

boost::shared_ptr<Gwas::NameIdxMap> namedItems(const char* prefix, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return DataInternal::buildNameIdxMap(names, "item");
}

} // namespace

// Every codes[snp] needs one entry per score, and chrs and bps, when given, need one entry per
// SNP; when they are empty, every chromosome and position is 0. Each subject's row is (numSnps +
// 3) / 4 bytes long, e.g. 2 bytes for 5 SNPs.
ScanTestData::ScanTestData(const std::vector<std::vector<int>>& codes, const std::vector<float>& scores,
                           const std::vector<unsigned char>& chrs, const std::vector<unsigned int>& bps) {
    const std::size_t numSnps = codes.size();
    const std::size_t numSubjects = scores.size();
    boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(numSnps, numSubjects);
    Gwas::SnpLocations locations(numSnps);
    for (std::size_t snp = 0; snp < numSnps; ++snp) {
        locations.chrs[snp] = chrs.empty() ? 0 : chrs[snp];
        locations.bps[snp] = bps.empty() ? 0 : bps[snp];
        for (std::size_t subject = 0; subject < numSubjects; ++subject) {
            DataInternal::storeGenotype(&matrix[subject * ((numSnps + 3) / 4)], snp,
                                        static_cast<unsigned char>(codes[snp][subject]));
        }
    }
    const boost::shared_ptr<Gwas::NameIdxMap> subjects = namedItems("s", numSubjects);
    genotype.reset(new Gwas::Genotype(namedItems("rs", numSnps), subjects, locations, matrix));
    boost::shared_array<float> values(new float[numSubjects]);
    std::copy(scores.begin(), scores.end(), values.get());
    // The all-false bitset of numSubjects bits leaves no subject's score missing.
    score.reset(new Gwas::Vorq::Score("trait", subjects, values, boost::dynamic_bitset<>(numSubjects)));
}

boost::shared_ptr<Gwas::Vorq::ComputeCoreData> ScanTestData::bundle(const std::vector<unsigned int>& subjectOrder) {
    order = subjectOrder;
    return boost::make_shared<Gwas::Vorq::ComputeCoreData>(
        Gwas::Vorq::ComputeCoreData{genotype.get(), score.get(), order.data()});
}

// Draws the chromosome, then the position, then each subject's code for one SNP after another, so
// one seed always gives the same data. A code is missing (3) when a draw below 100 falls under
// missingPercent. Otherwise a second draw picks 0 to 2, so a present code uses two draws and a
// missing one uses one.
RandomGenotypeInputs::RandomGenotypeInputs(TestRandom& random, std::uint32_t numSnps, std::uint32_t numSubjects,
                                           std::uint32_t missingPercent)
    : codes(numSnps, std::vector<int>(numSubjects)), chrs(numSnps), bps(numSnps) {
    for (std::uint32_t snp = 0; snp < numSnps; ++snp) {
        chrs[snp] = static_cast<unsigned char>(random.next(3));
        bps[snp] = random.next(3000);
        for (int& code : codes[snp]) {
            code = random.next(100) < missingPercent ? 3 : static_cast<int>(random.next(3));
        }
    }
}
