#include "AlignSubjectsInternal.h"

#include <boost/shared_ptr.hpp>

#include "NameIdxMapInternal.h"
#include "Phenotype.h"

namespace DataInternal {

void alignSubjects(Gwas::Data& data) {
    if (!data.genotype || data.phenotypes.empty()) {
        return;
    }
    const boost::shared_ptr<const Gwas::NameIdxMap> subjects = data.genotype->subjects();
    checkConsistency(nameSet(*subjects), "The genotype data", nameSet(*data.phenotypes.front()->subjects()),
                     "the phenotype data", "subject", "subjects");
    for (const boost::shared_ptr<Gwas::Phenotype>& phenotype : data.phenotypes) {
        phenotype->reorderSubjects(subjects);
    }
}

} // namespace DataInternal
