// Measures what a trait with many subjects and covariates costs before any
// scan: the reading of its native phenotype file and the least-squares scores
// of its quantitative trait on every covariate, beside a plain loop that forms
// X^T X for the same design (the intercept and the covariates, in double), the
// least that any least-squares method must do. Prints the seconds of each.
// Make the file with generate_data, for example
//   generate_data --snps 2 --subjects 1000000 --covariates 20 --significant-digits 9 --prefix big
//   covariate_bench big-phenotype.txt quantitative
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <boost/format.hpp>
#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include "analysis/scores/LinearRegression.h"
#include "analysis/scores/Score.h"
#include "data/PhenotypeFactory.h"

namespace {

typedef std::chrono::steady_clock Clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times X^T X of the intercept and the covariates, row by row as they lie in
// the file; prints its trace, so that the work cannot be left out.
void plainCrossProduct(const Gwas::Vorq::Covariate& covariates, std::uint64_t numSubjects) {
    const std::size_t numCols = covariates.covariates.size() + 1;
    std::vector<double> x(numSubjects * numCols);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        x[i * numCols] = 1.0;
        for (std::size_t k = 1; k < numCols; ++k) {
            x[i * numCols + k] = covariates.covariates[k - 1]->values()[i];
        }
    }
    const Clock::time_point start = Clock::now();
    std::vector<double> product(numCols * numCols, 0.0);
    for (std::uint64_t i = 0; i < numSubjects; ++i) {
        const double* row = &x[i * numCols];
        for (std::size_t j = 0; j < numCols; ++j) {
            for (std::size_t k = 0; k < numCols; ++k) {
                product[j * numCols + k] += row[j] * row[k];
            }
        }
    }
    const double seconds = secondsSince(start);
    double trace = 0.0;
    for (std::size_t j = 0; j < numCols; ++j) {
        trace += product[j * numCols + j];
    }
    std::cout << boost::format("X^T X loop        %10.3f s (trace %.6g)\n") % seconds % trace;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: covariate_bench PHENOTYPE_FILE TRAIT" << std::endl;
        return 1;
    }
    try {
        Clock::time_point start = Clock::now();
        const std::vector<boost::shared_ptr<Gwas::Phenotype>> phenotypes =
            Gwas::PhenotypeFactory::createByNative(argv[1]);
        std::cout << boost::format("reading           %10.3f s\n") % secondsSince(start);

        Gwas::Vorq::Covariate covariates;
        boost::shared_ptr<Gwas::Phenotype> trait;
        for (const boost::shared_ptr<Gwas::Phenotype>& phenotype : phenotypes) {
            if (phenotype->name()[0] == '#') {
                covariates.covariates.push_back(phenotype);
            } else if (phenotype->name() == argv[2]) {
                trait = phenotype;
            }
        }
        if (!trait) {
            std::cerr << "No trait " << argv[2] << " in " << argv[1] << std::endl;
            return 1;
        }
        const std::uint64_t numSubjects = trait->missing().size();
        std::cout << boost::format("subjects %u, covariates %u\n") % numSubjects % covariates.covariates.size();

        boost::shared_array<float> scores(new float[numSubjects]);
        start = Clock::now();
        Gwas::Vorq::calcLinearScores(trait->values().get(), covariates, scores.get(), numSubjects,
                                     covariates.covariates.size());
        std::cout << boost::format("least squares     %10.3f s (first score %.9g)\n") % secondsSince(start) %
                         scores[0];
        plainCrossProduct(covariates, numSubjects);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
