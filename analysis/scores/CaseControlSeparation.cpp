#include "CaseControlSeparation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "LogisticRegression.h"

namespace Gwas {
namespace Vorq {

namespace {

double largestMagnitude(const Vector& v) {
    double largest = 0.0;
    for (double x : v) {
        largest = std::max(largest, std::fabs(x));
    }
    return largest;
}

// With a_i the design row of subject i, negated for a control, a direction b
// separates the groups when a_i . b >= 0 for every subject and b is not 0 (the
// design has full rank, so some a_i . b is then positive). By Gordan's
// alternative there is no such direction exactly when weights y_i > 0 balance
// the rows, sum_i y_i a_i = 0; scaled, when weights y_i = 1 + z_i with z_i >= 0
// do. So the groups overlap exactly when z >= 0 solves sum_i z_i a_i = t with
// t = -sum_i a_i: the first phase of the simplex method tells whether it can,
// starting from one artificial column +-e_r per row that is driven out.
class BalanceSearch {
  public:
    BalanceSearch(const DesignMatrix& x, const Vector& isCase, std::uint64_t numSubjects, std::uint64_t numParams)
        : x_(x), numSubjects_(numSubjects), numParams_(numParams), sign_(numSubjects), target_(numParams, 0.0),
          magnitude_(numParams, 0.0), artificialSign_(numParams), basis_(numParams), inBasis_(numSubjects, false),
          inverse_(numParams, Vector(numParams)), values_(numParams), prices_(numParams) {
        for (std::uint64_t i = 0; i < numSubjects; ++i) {
            sign_[i] = isCase[i] > 0.5 ? 1.0 : -1.0;
            for (std::uint64_t r = 0; r < numParams; ++r) {
                target_[r] -= entry_(i, r);
                magnitude_[r] += std::fabs(entry_(i, r));
            }
        }
        for (std::uint64_t r = 0; r < numParams; ++r) {
            artificialSign_[r] = target_[r] < 0.0 ? -1.0 : 1.0;
            basis_[r] = numSubjects + r;
        }
    }

    // True when weights of at least 1 balance the rows, up to rounding.
    bool balances() {
        // Bland's rule cannot cycle; the steepest reduced cost reaches the
        // end in far fewer steps, so it leads while the steps make progress.
        std::uint64_t stalledSteps = 0;
        const std::uint64_t maxSteps = 50 * (numSubjects_ + numParams_);
        for (std::uint64_t step = 0; step < maxSteps; ++step) {
            factorBasis_();
            if (balanceHolds_()) {
                return true;
            }
            const std::uint64_t entering = enteringSubject_(stalledSteps > numParams_);
            if (entering == none_) {
                return false;
            }
            const Vector direction = solve_(entering);
            const std::uint64_t leaving = leavingPosition_(direction);
            if (leaving == none_) {
                return false;
            }
            stalledSteps = values_[leaving] > 0.0 ? 0 : stalledSteps + 1;
            if (basis_[leaving] < numSubjects_) {
                inBasis_[basis_[leaving]] = false;
            }
            basis_[leaving] = entering;
            inBasis_[entering] = true;
        }
        TooManyIterationsException e;
        e << TagMathOperation("logistic regression");
        BOOST_THROW_EXCEPTION(e);
    }

  private:
    static constexpr std::uint64_t none_ = std::numeric_limits<std::uint64_t>::max();

    // Entry r of column j: subject j's signed design row, or beyond the
    // subjects the artificial column of a row.
    double entry_(std::uint64_t j, std::uint64_t r) const {
        if (j < numSubjects_) {
            return sign_[j] * x_.at(j, r);
        }
        return j - numSubjects_ == r ? artificialSign_[r] : 0.0;
    }

    // The inverse of the basis by Gauss-Jordan elimination with partial
    // pivoting, anew at every step (the basis has only as many columns as
    // the design), the values of the basic columns and the prices of the
    // rows.
    void factorBasis_() {
        Matrix work(numParams_, Vector(2 * numParams_, 0.0));
        for (std::uint64_t r = 0; r < numParams_; ++r) {
            for (std::uint64_t k = 0; k < numParams_; ++k) {
                work[r][k] = entry_(basis_[k], r);
            }
            work[r][numParams_ + r] = 1.0;
        }
        for (std::uint64_t k = 0; k < numParams_; ++k) {
            std::uint64_t pivotRow = k;
            for (std::uint64_t r = k + 1; r < numParams_; ++r) {
                if (std::fabs(work[r][k]) > std::fabs(work[pivotRow][k])) {
                    pivotRow = r;
                }
            }
            std::swap(work[k], work[pivotRow]);
            const double pivot = work[k][k];
            for (double& v : work[k]) {
                v /= pivot;
            }
            for (std::uint64_t r = 0; r < numParams_; ++r) {
                const double f = work[r][k];
                if (r == k || f == 0.0) {
                    continue;
                }
                for (std::uint64_t c = 0; c < 2 * numParams_; ++c) {
                    work[r][c] -= f * work[k][c];
                }
            }
        }
        for (std::uint64_t k = 0; k < numParams_; ++k) {
            std::copy(work[k].begin() + numParams_, work[k].end(), inverse_[k].begin());
        }
        for (std::uint64_t k = 0; k < numParams_; ++k) {
            values_[k] = 0.0;
            for (std::uint64_t r = 0; r < numParams_; ++r) {
                values_[k] += inverse_[k][r] * target_[r];
            }
        }
        // Artificial columns cost 1, the subjects' nothing.
        for (std::uint64_t r = 0; r < numParams_; ++r) {
            prices_[r] = 0.0;
            for (std::uint64_t k = 0; k < numParams_; ++k) {
                if (basis_[k] >= numSubjects_) {
                    prices_[r] += inverse_[k][r];
                }
            }
        }
    }

    // The subject whose column lowers the artificials' sum: the steepest
    // reduced cost per unit of the column's size, or the first one (Bland).
    std::uint64_t enteringSubject_(bool first) const {
        const double largestPrice = largestMagnitude(prices_);
        std::uint64_t entering = none_;
        double steepest = 0.0;
        for (std::uint64_t j = 0; j < numSubjects_; ++j) {
            if (inBasis_[j]) {
                continue;
            }
            double cost = 0.0;
            double size = 0.0;
            for (std::uint64_t r = 0; r < numParams_; ++r) {
                const double a = entry_(j, r);
                cost -= prices_[r] * a;
                size += std::fabs(a);
            }
            if (!(cost < -reducedCostTolerance_ * largestPrice * size)) {
                continue;
            }
            if (first) {
                return j;
            }
            if (cost / size < steepest) {
                steepest = cost / size;
                entering = j;
            }
        }
        return entering;
    }

    Vector solve_(std::uint64_t j) const {
        Vector direction(numParams_, 0.0);
        for (std::uint64_t k = 0; k < numParams_; ++k) {
            for (std::uint64_t r = 0; r < numParams_; ++r) {
                direction[k] += inverse_[k][r] * entry_(j, r);
            }
        }
        return direction;
    }

    // The basic column that the step drives to 0 first; artificial columns
    // leave first among ties, and larger pivots are steadier.
    std::uint64_t leavingPosition_(const Vector& direction) const {
        const double largest = largestMagnitude(direction);
        std::uint64_t leaving = none_;
        double smallestRatio = 0.0;
        for (std::uint64_t k = 0; k < numParams_; ++k) {
            if (!(direction[k] > pivotTolerance_ * largest)) {
                continue;
            }
            const double ratio = std::max(values_[k], 0.0) / direction[k];
            if (leaving == none_ || ratio < smallestRatio || (ratio == smallestRatio && prefers_(k, leaving, direction))) {
                leaving = k;
                smallestRatio = ratio;
            }
        }
        return leaving;
    }

    bool prefers_(std::uint64_t k, std::uint64_t other, const Vector& direction) const {
        const bool artificial = basis_[k] >= numSubjects_;
        const bool otherArtificial = basis_[other] >= numSubjects_;
        if (artificial != otherArtificial) {
            return artificial;
        }
        return direction[k] > direction[other];
    }

    // Whether the weights 1 + z of the current basis balance every row to
    // within rounding of the terms summed. Every subject's weight is at
    // least 1, so the sums over all subjects at weight 1, taken once, need
    // only the basic subjects' extra weight added.
    bool balanceHolds_() const {
        for (std::uint64_t r = 0; r < numParams_; ++r) {
            double sum = -target_[r];
            double magnitude = magnitude_[r];
            for (std::uint64_t k = 0; k < numParams_; ++k) {
                if (basis_[k] < numSubjects_) {
                    const double term = std::max(values_[k], 0.0) * entry_(basis_[k], r);
                    sum += term;
                    magnitude += std::fabs(term);
                }
            }
            if (!(std::fabs(sum) <= balanceTolerance_ * magnitude)) {
                return false;
            }
        }
        return true;
    }

    // A column enters only when it lowers the artificials' sum by more than
    // rounding of its prices would; a basic entry is a pivot only when it is
    // more than rounding beside the largest one. The balance is judged on
    // the standardised rows, whose sums lose about 1e-16 of their terms'
    // magnitude to rounding: far below the share that separated data leave
    // unbalanced, which is that of the subjects beyond the separating
    // boundary, at their distances from it, among all.
    static constexpr double reducedCostTolerance_ = 1e-12;
    static constexpr double pivotTolerance_ = 1e-9;
    static constexpr double balanceTolerance_ = 1e-10;

    const DesignMatrix& x_;
    std::uint64_t numSubjects_;
    std::uint64_t numParams_;
    Vector sign_;
    Vector target_;
    // Per row, the sum of the magnitudes of the subjects' entries.
    Vector magnitude_;
    Vector artificialSign_;
    // Column of each basic position: a subject, or numSubjects + row for an
    // artificial column, which never enters again once it has left.
    std::vector<std::uint64_t> basis_;
    std::vector<bool> inBasis_;
    Matrix inverse_;
    Vector values_;
    Vector prices_;
};

} // namespace

bool separatesCasesFromControls(const DesignMatrix& x, const Vector& isCase, std::uint64_t numSubjects,
                                std::uint64_t numParams) {
    return !BalanceSearch(x, isCase, numSubjects, numParams).balances();
}

} // namespace Vorq
} // namespace Gwas
