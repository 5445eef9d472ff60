#include "QualityControl.h"

#include <algorithm>

#include "CompletedOutputFile.h"
#include "HweExactTest.h"
#include "SnpMask.h"

namespace Gwas {
namespace Filter {

QualityControl::QualityControl(const Genotype& genotype) : genotype_(genotype), counts_(countGenotypes(genotype)) {}

template <class Fails>
void QualityControl::kick_(const std::string& fileName, Fails fails) {
    const FileRole file{fileName, "quality control result"};
    CompletedOutputFile written(file);
    std::ostream& out = written.stream();
    for (unsigned int snp = 0; snp < counts_.size(); ++snp) {
        if (fails(snp)) {
            snpMask.reset(snp);
            out << genotype_.snpName(snp) << '\n';
        }
    }
    written.complete();
}

void QualityControl::kickByMissing(double bound, const std::string& prefix) {
    const double numSubjects = genotype_.numSubjects();
    kick_(prefix + missingResultSuffix, [this, bound, numSubjects](unsigned int snp) {
        return static_cast<double>(counts_[snp].missing) / numSubjects > bound;
    });
}

void QualityControl::kickByMaf(double bound, const std::string& prefix) {
    kick_(prefix + mafResultSuffix, [this, bound](unsigned int snp) {
        const GenotypeCounts& counts = counts_[snp];
        const std::uint64_t first = 2 * counts.firstHomozygotes + counts.heterozygotes;
        const std::uint64_t second = 2 * counts.secondHomozygotes + counts.heterozygotes;
        const double maf = static_cast<double>(std::min(first, second)) / static_cast<double>(first + second);
        return maf < bound;
    });
}

void QualityControl::kickByHwe(double bound, const std::string& prefix) {
    const std::vector<double> pValues = calcHwePValues(counts_);
    kick_(prefix + hweResultSuffix, [bound, &pValues](unsigned int snp) { return pValues[snp] < bound; });
}

} // namespace Filter
} // namespace Gwas
