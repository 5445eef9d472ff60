/*
 * Reads a native phenotype file in three stages. First come the header names after the corner
 * token; then the subject column, peeked so its size is known; then create_ reads each subject's
 * row. makePhenotype turns each column into a case/control phenotype when it holds at most two
 * distinct values, and fills the gaps with the more frequent one. Otherwise it fills them with the
 * mean. readPhenotypeFile then moves covariates, whose names start with '#', ahead of the traits.
 */
#include "PhenotypeFactory.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "DataFileExceptions.h"
#include "DecimalNumberInternal.h"
#include "GeneralExceptions.h"
#include "InputFileOptions.h"
#include "NameIdxMapInternal.h"
#include "PhenotypeFactoryInternal.h"
#include "PhenotypeSymbolsInternal.h"
#include "Utility.h"

using Gwas::Phenotype;
namespace InputOption = Gwas::InputOption;

namespace {

bool isMissingSymbol(std::string_view token) {
    // Exact, case-sensitive comparison: "n/a" or "NA" is not missing and goes on to be parsed as a
    // number.
    for (const std::string_view symbol : DataInternal::missingPhenoSymbols) {
        if (token == symbol) {
            return true;
        }
    }
    return false;
}

// A finite number written as a whole token; "nan" and "inf" would turn every
// score and sum they reach into nonsense, so they are bad values too, as is a
// number beyond the range of a float.
float parsePhenoValue(std::string_view token, unsigned int lineNo) {
    float value = 0;
    if (!DataInternal::parseDecimalFloat(token, value)) {
        Gwas::BadPhenoValException e;
        e << Gwas::TagPhenoVal(std::string(token)) << Gwas::TagLineNo(lineNo);
        BOOST_THROW_EXCEPTION(e);
    }
    return value;
}

// Values closer than 1e-6 count as one.
bool sameValue(float a, float b) {
    const float difference = a - b;
    // An absolute tolerance, the same for small and large values.
    return std::fabs(static_cast<double>(difference)) < 1e-6;
}

} // namespace

namespace Gwas {

std::vector<boost::shared_ptr<Phenotype>> PhenotypeFactory::createByNative(const char* fileName) {
    try {
        Utility::TextFile file(fileName);
        file.skipSpaces();
        // An empty first token after the spaces means there is nothing to read.
        if (Utility::readToken(file.stream).empty()) {
            FileEmptyException e;
            BOOST_THROW_EXCEPTION(e);
        }
        const std::vector<std::string> names =
            Gwas::namesInIndexOrder(*DataInternal::readNameIdxMap(file, "phenotype name", false));
        // The whole subject column is read, and checked, before any value.
        const boost::shared_ptr<const NameIdxMap> subjects = DataInternal::peekNameIdxMap(file, "subject", nullptr, 0);
        return create_(file, names, subjects, 0);
    } catch (Exception& e) {
        e << TagFileType("phenotype") << TagFileName(fileName);
        throw;
    }
}

std::vector<boost::shared_ptr<Phenotype>> PhenotypeFactory::create_(Utility::TextFile& file,
                                                                    const std::vector<std::string>& names,
                                                                    boost::shared_ptr<const NameIdxMap> subjects,
                                                                    std::uint64_t subjectCol) {
    const std::size_t numPhenotypes = names.size();
    const std::size_t numSubjects = subjects->size();
    std::vector<boost::shared_array<float>> values;
    // Each flag set starts with all subjects not missing.
    std::vector<boost::dynamic_bitset<>> missing(numPhenotypes, boost::dynamic_bitset<>(numSubjects));
    for (std::size_t c = 0; c < numPhenotypes; ++c) {
        values.emplace_back(new float[numSubjects]);
    }
    std::string_view token;
    for (std::size_t r = 0; r < numSubjects; ++r) {
        file.skipSpaces();
        // A row holds numPhenotypes + 1 tokens, one of them the subject. With subjectCol 2, tokens
        // 0 and 1 are columns 0 and 1, and token 3 is column 2.
        for (std::uint64_t i = 0; i <= numPhenotypes; ++i) {
            file.stream.readTokenView(token);
            if (i == subjectCol) {
                // The name itself is not compared here: row r is taken to be the subject at index
                // r of the peeked map.
                if (token.empty()) {
                    NoItemException e;
                    e << TagItemType("subject name") << TagLineNo(file.lineNo);
                    BOOST_THROW_EXCEPTION(e);
                }
                continue;
            }
            const std::size_t c = i < subjectCol ? i : i - 1;
            // An empty token means the line ended before this column.
            if (token.empty()) {
                NoPhenoValException e;
                e << TagSubjectName(subjects->right.at(r)) << TagPhenoName(names[c]) << TagLineNo(file.lineNo);
                BOOST_THROW_EXCEPTION(e);
            }
            if (isMissingSymbol(token)) {
                // The 0 is a placeholder; makePhenotype replaces it.
                values[c][r] = 0;
                missing[c].set(r);
            } else {
                values[c][r] = parsePhenoValue(token, file.lineNo);
            }
        }
        // Tokens after the last value column are passed over.
        file.skipRestOfLine();
    }
    std::vector<boost::shared_ptr<Phenotype>> phenotypes;
    for (std::size_t c = 0; c < numPhenotypes; ++c) {
        // The shared pointer takes ownership of the raw pointer that makePhenotype returns.
        phenotypes.emplace_back(DataInternal::makePhenotype(names[c], subjects, values[c], missing[c]));
    }
    return phenotypes;
}

} // namespace Gwas

namespace DataInternal {

void readPhenotypeFile(Gwas::Data& data, const boost::program_options::variables_map& options) {
    if (!options.count(InputOption::pheno)) {
        return;
    }
    const std::string& fileName = options[InputOption::pheno].as<std::string>();
    data.phenotypes = Gwas::PhenotypeFactory::createByNative(fileName.c_str());
    data.numCovariates = sortCovariatesFirst(data.phenotypes);
    // A file with no phenotype names also throws here, since 0 equals 0.
    if (data.numCovariates == data.phenotypes.size()) {
        Gwas::AllAreCovException e;
        e << Gwas::TagFileName(fileName);
        BOOST_THROW_EXCEPTION(e);
    }
}

Phenotype* makePhenotype(const std::string& name, boost::shared_ptr<const Gwas::NameIdxMap> subjects,
                         boost::shared_array<float> values, const boost::dynamic_bitset<>& missing) {
    float high = 0;
    float low = 0;
    std::uint32_t highCount = 0;
    std::uint32_t lowCount = 0;
    // With one distinct value v, low stays 0 with count 0, so gaps take v and the threshold is v /
    // 2. With every value missing, both are 0 and so is the threshold.
    if (findTwoValues(values.get(), missing, high, highCount, low, lowCount)) {
        // The more frequent value fills the gaps; a tie takes the lower one.
        const float fill = highCount > lowCount ? high : low;
        for (std::size_t i = missing.find_first(); i != missing.npos; i = missing.find_next(i)) {
            values[i] = fill;
        }
        // The threshold lies midway: values 1 and 2 give 1.5.
        return new Gwas::CaseCtrlPhenotype(name, subjects, values, missing, (low + high) * 0.5f);
    }
    imputeByMean(values.get(), missing);
    return new Phenotype(name, subjects, values, missing);
}

bool findTwoValues(const float* values, const boost::dynamic_bitset<>& missing, float& high,
                   std::uint32_t& highCount, float& low, std::uint32_t& lowCount) {
    // At most two distinct values are tracked; each keeps the first value seen within 1e-6 of it.
    float entries[2] = {0, 0};
    std::uint32_t counts[2] = {0, 0};
    std::size_t numEntries = 0;
    const std::size_t numSubjects = missing.size();
    for (std::size_t i = 0; i < numSubjects; ++i) {
        if (missing[i]) {
            continue;
        }
        std::size_t e = 0;
        while (e < numEntries && !sameValue(entries[e], values[i])) {
            ++e;
        }
        // A third distinct value ends the search at once, leaving the outputs unset.
        if (e == 2) {
            return false;
        }
        if (e == numEntries) {
            entries[e] = values[i];
            ++numEntries;
        }
        ++counts[e];
    }
    // Values 2, 1, 2 give entries {2, 1} and counts {2, 1}: no swap, so high is 2 twice and low is
    // 1 once.
    const bool swap = numEntries == 2 && entries[1] > entries[0];
    high = entries[swap ? 1 : 0];
    highCount = counts[swap ? 1 : 0];
    low = entries[swap ? 0 : 1];
    lowCount = counts[swap ? 0 : 1];
    return true;
}

void imputeByMean(float* values, const boost::dynamic_bitset<>& missing) {
    float sum = 0;
    std::uint64_t count = 0;
    const std::size_t numSubjects = missing.size();
    for (std::size_t i = 0; i < numSubjects; ++i) {
        if (!missing[i]) {
            sum += values[i];
            ++count;
        }
    }
    // With every value missing there is no mean, and the gaps get 0.
    const float mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    for (std::size_t i = missing.find_first(); i != missing.npos; i = missing.find_next(i)) {
        values[i] = mean;
    }
}

std::size_t sortCovariatesFirst(std::vector<boost::shared_ptr<Phenotype>>& phenotypes) {
    // A stable sort with a comparator that only puts covariates before non-covariates keeps each
    // group in header order.
    std::stable_sort(phenotypes.begin(), phenotypes.end(), covariateFirst);
    // The first non-covariate's position is the number of covariates.
    return static_cast<std::size_t>(
        std::find_if_not(phenotypes.begin(), phenotypes.end(), isCovariate) - phenotypes.begin());
}

bool isCovariate(const boost::shared_ptr<Phenotype>& phenotype) {
    const std::string name = phenotype->name();
    // An empty name is not a covariate.
    return !name.empty() && name[0] == '#';
}

bool covariateFirst(const boost::shared_ptr<Phenotype>& a, const boost::shared_ptr<Phenotype>& b) {
    return isCovariate(a) && !isCovariate(b);
}

} // namespace DataInternal
