#include "HweExactTest.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>

#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Filter {

namespace {

// What the probabilities of the heterozygote counts depend on: the number of
// called genotypes and the copies of the rarer allele. SNPs alike in both
// share one table.
struct AlleleCounts {
    std::uint64_t genotypes;
    std::uint64_t rare;

    explicit AlleleCounts(const GenotypeCounts& snp)
        : genotypes(snp.heterozygotes + snp.firstHomozygotes + snp.secondHomozygotes),
          rare(2 * std::min(snp.firstHomozygotes, snp.secondHomozygotes) + snp.heterozygotes) {}

    bool operator<(const AlleleCounts& other) const {
        return std::tie(genotypes, rare) < std::tie(other.genotypes, other.rare);
    }
    bool operator==(const AlleleCounts& other) const {
        return genotypes == other.genotypes && rare == other.rare;
    }
};

// The probabilities of the heterozygote counts given the allele counts,
// built by walking from a count near the most probable one down to the
// fewest heterozygotes and then up to the most, each probability from its
// neighbour's, and normalised by their sum. Only counts of the parity of
// the rare-allele copies are possible; the table holds those alone, count c
// at entry c / 2 (the others are 0 and change no sum). The walk keeps its
// counts in doubles, where they are exact, as the arithmetic of a step needs
// them there.
class HetProbabilities {
public:
    // Starts the walk: the middle count gets 1, the sum of the table is 1.
    void start(const AlleleCounts& counts) {
        const std::uint64_t rare = counts.rare;
        const std::uint64_t genotypes = counts.genotypes;
        try {
            table_.resize(rare / 2 + 1);
        } catch (const std::bad_alloc&) {
            NoHostMemoryException e;
            BOOST_THROW_EXCEPTION(e);
        }
        rare_ = static_cast<double>(rare);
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

    // Once both walks are done. The divisions, one per entry, are done two
    // at a time, side by side: each is the same division as alone.
    void normalise() {
        typedef double Pair __attribute__((vector_size(16)));
        const Pair sums = {sum_, sum_};
        std::size_t j = 0;
        for (; j + 2 <= table_.size(); j += 2) {
            Pair pair;
            std::memcpy(&pair, &table_[j], sizeof pair);
            pair /= sums;
            std::memcpy(&table_[j], &pair, sizeof pair);
        }
        for (; j < table_.size(); ++j) {
            table_[j] /= sum_;
        }
    }

    // The sum, over the counts in ascending order, of the probabilities not
    // greater than that of the observed count.
    double pValue(std::uint64_t hets) const {
        const double observed = table_[hets / 2];
        double p = 0.0;
        for (const double probability : table_) {
            if (probability <= observed) {
                p += probability;
            }
        }
        return std::min(p, 1.0);
    }

private:
    std::vector<double> table_;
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
// walk alone leaves the processor idle most of the time; the walks of this
// many tables are interleaved step by step. Each table is still computed
// exactly as it would be alone.
const std::size_t interleavedTables = 8;

// Steps every table in turn until none has a step left.
template <class Step>
void stepAll(HetProbabilities* tables, std::size_t count, Step step) {
    for (bool stepped = true; stepped;) {
        stepped = false;
        for (std::size_t t = 0; t < count; ++t) {
            stepped = step(tables[t]) || stepped;
        }
    }
}

void walk(HetProbabilities* tables, std::size_t count) {
    stepAll(tables, count, [](HetProbabilities& table) { return table.stepDown(); });
    for (std::size_t t = 0; t < count; ++t) {
        tables[t].turnAtMiddle();
    }
    stepAll(tables, count, [](HetProbabilities& table) { return table.stepUp(); });
    for (std::size_t t = 0; t < count; ++t) {
        tables[t].normalise();
    }
}

} // namespace

double calcHwePValue(std::uint64_t hets, std::uint64_t hom1, std::uint64_t hom2) {
    GenotypeCounts snp;
    snp.heterozygotes = hets;
    snp.firstHomozygotes = hom1;
    snp.secondHomozygotes = hom2;
    return calcHwePValues({snp}).front();
}

std::vector<double> calcHwePValues(const std::vector<GenotypeCounts>& snps) {
    std::vector<double> pValues(snps.size(), std::numeric_limits<double>::quiet_NaN());
    // The SNPs with called genotypes, ordered by their allele counts.
    struct Snp {
        AlleleCounts counts;
        std::uint64_t hets;
        std::size_t index;
    };
    std::vector<Snp> order;
    order.reserve(snps.size());
    for (std::size_t i = 0; i < snps.size(); ++i) {
        const AlleleCounts counts(snps[i]);
        if (counts.genotypes > 0) {
            order.push_back(Snp{counts, snps[i].heterozygotes, i});
        }
    }
    std::sort(order.begin(), order.end(), [](const Snp& a, const Snp& b) { return a.counts < b.counts; });

    HetProbabilities tables[interleavedTables];
    std::size_t next = 0;
    while (next < order.size()) {
        // Where the SNPs of each table begin in order, and where they end.
        std::size_t begins[interleavedTables + 1];
        std::size_t count = 0;
        for (; count < interleavedTables && next < order.size(); ++count) {
            begins[count] = next;
            tables[count].start(order[next].counts);
            while (next < order.size() && order[next].counts == order[begins[count]].counts) {
                ++next;
            }
        }
        begins[count] = next;
        walk(tables, count);
        for (std::size_t t = 0; t < count; ++t) {
            for (std::size_t k = begins[t]; k < begins[t + 1]; ++k) {
                pValues[order[k].index] = tables[t].pValue(order[k].hets);
            }
        }
    }
    return pValues;
}

} // namespace Filter
} // namespace Gwas
