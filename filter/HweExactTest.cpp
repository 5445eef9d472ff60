#include "HweExactTest.h"

#include <algorithm>
#include <limits>
#include <new>

#include "GeneralExceptions.h"

namespace Gwas {
namespace Filter {

namespace {

// The probabilities of the heterozygote counts of one SNP given its allele
// counts, built by walking from a count near the most probable one down to
// the fewest heterozygotes and then up to the most, each probability from its
// neighbour's. Only counts of the parity of the rare-allele copies are
// possible; the table holds those alone, count c at entry c / 2 (the others
// are 0 and change no sum). The walk keeps its counts in doubles, where they
// are exact, as the arithmetic of a step needs them there.
class HetProbabilities {
public:
    // Starts the walk: the middle count gets 1, the sum of the table is 1.
    void start(std::uint64_t hets, std::uint64_t hom1, std::uint64_t hom2) {
        const std::uint64_t homr = std::min(hom1, hom2);
        const std::uint64_t homc = std::max(hom1, hom2);
        const std::uint64_t rare = 2 * homr + hets;
        const std::uint64_t genotypes = hets + homc + homr;
        observed_ = hets;
        rare_ = static_cast<double>(rare);
        hasGenotypes_ = genotypes > 0;
        if (!hasGenotypes_) {
            // No table: both walks end at once.
            midHets_ = curHets_ = 0.0;
            rare_ = 0.0;
            return;
        }
        try {
            table_.resize(rare / 2 + 1);
        } catch (const std::bad_alloc&) {
            NoHostMemoryException e;
            BOOST_THROW_EXCEPTION(e);
        }
        // rare <= genotypes, so the product is at most genotypes squared.
        std::uint64_t mid = rare * (2 * genotypes - rare) / (2 * genotypes);
        if ((mid ^ rare) & 1) {
            ++mid;
        }
        midEntry_ = &table_[mid / 2];
        midHets_ = static_cast<double>(mid);
        midHomr_ = static_cast<double>((rare - mid) / 2);
        midHomc_ = static_cast<double>(genotypes) - midHets_ - midHomr_;
        *midEntry_ = 1.0;
        sum_ = 1.0;
        turnAtMiddle();
    }

    // One step towards fewer heterozygotes; false when none is left.
    bool stepDown() {
        if (curHets_ <= 1.0) {
            return false;
        }
        cur_[-1] = cur_[0] * curHets_ * (curHets_ - 1.0) / (4.0 * (curHomr_ + 1.0) * (curHomc_ + 1.0));
        sum_ += cur_[-1];
        --cur_;
        curHets_ -= 2.0;
        curHomr_ += 1.0;
        curHomc_ += 1.0;
        return true;
    }

    // Goes back to the middle count, to walk up from there.
    void turnAtMiddle() {
        cur_ = midEntry_;
        curHets_ = midHets_;
        curHomr_ = midHomr_;
        curHomc_ = midHomc_;
    }

    // One step towards more heterozygotes; false when none is left.
    bool stepUp() {
        if (curHets_ > rare_ - 2.0) {
            return false;
        }
        cur_[1] = cur_[0] * 4.0 * curHomr_ * curHomc_ / ((curHets_ + 2.0) * (curHets_ + 1.0));
        sum_ += cur_[1];
        ++cur_;
        curHets_ += 2.0;
        curHomr_ -= 1.0;
        curHomc_ -= 1.0;
        return true;
    }

    // Once both walks are done: the sum, over the counts in ascending order,
    // of the normalised probabilities not greater than the observed one's.
    double pValue() const {
        if (!hasGenotypes_) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        const double observed = table_[observed_ / 2] / sum_;
        double p = 0.0;
        for (const double entry : table_) {
            const double probability = entry / sum_;
            if (probability <= observed) {
                p += probability;
            }
        }
        return std::min(p, 1.0);
    }

private:
    std::vector<double> table_;
    std::uint64_t observed_ = 0;
    bool hasGenotypes_ = false;
    double rare_ = 0.0;
    double* midEntry_ = nullptr;
    double midHets_ = 0.0;
    double midHomr_ = 0.0;
    double midHomc_ = 0.0;
    double sum_ = 0.0;
    double* cur_ = nullptr;
    double curHets_ = 0.0;
    double curHomr_ = 0.0;
    double curHomc_ = 0.0;
};

// Every step of a walk waits for the division of the step before, so one
// walk alone leaves the processor idle most of the time; walks of this many
// SNPs are interleaved step by step. Each table is still computed exactly as
// it would be alone.
const std::size_t interleavedSnps = 8;

} // namespace

double calcHwePValue(std::uint64_t hets, std::uint64_t hom1, std::uint64_t hom2) {
    GenotypeCounts snp;
    snp.heterozygotes = hets;
    snp.firstHomozygotes = hom1;
    snp.secondHomozygotes = hom2;
    return calcHwePValues({snp}).front();
}

std::vector<double> calcHwePValues(const std::vector<GenotypeCounts>& snps) {
    std::vector<double> pValues(snps.size());
    HetProbabilities walks[interleavedSnps];
    for (std::size_t first = 0; first < snps.size(); first += interleavedSnps) {
        const std::size_t count = std::min(interleavedSnps, snps.size() - first);
        for (std::size_t w = 0; w < count; ++w) {
            const GenotypeCounts& snp = snps[first + w];
            walks[w].start(snp.heterozygotes, snp.firstHomozygotes, snp.secondHomozygotes);
        }
        for (bool stepped = true; stepped;) {
            stepped = false;
            for (std::size_t w = 0; w < count; ++w) {
                stepped = walks[w].stepDown() || stepped;
            }
        }
        for (std::size_t w = 0; w < count; ++w) {
            walks[w].turnAtMiddle();
        }
        for (bool stepped = true; stepped;) {
            stepped = false;
            for (std::size_t w = 0; w < count; ++w) {
                stepped = walks[w].stepUp() || stepped;
            }
        }
        for (std::size_t w = 0; w < count; ++w) {
            pValues[first + w] = walks[w].pValue();
        }
    }
    return pValues;
}

} // namespace Filter
} // namespace Gwas
