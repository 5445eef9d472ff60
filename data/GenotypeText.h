#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/tuple/tuple.hpp>

#include "Utility.h"

namespace Gwas {

// Converts between the genotype tokens of a file and the 2-bit codes.
class GenotypeText {
public:
    virtual ~GenotypeText() = default;
    // Called at the start of each genotype row, after the row's name.
    virtual void newRow() {}
    // The code 0 to 3 of the next genotype of the current row.
    virtual unsigned char nextVal(Utility::TextFile& file) = 0;
    // The token that writes this code for this SNP.
    virtual std::string text(unsigned char code, unsigned int snpIdx) const = 0;
};

// Pairs of allele characters; learns each SNP's two alleles in the order met.
class AlleleFormGenotypeText : public GenotypeText {
public:
    std::string text(unsigned char code, unsigned int snpIdx) const override;
    // The SNP's first and second allele in the order met ('0' for one not
    // known): text gives a heterozygote in character order.
    const std::pair<char, char>& allelesInOrderMet(unsigned int snpIdx) const { return alleles_[snpIdx]; }

protected:
    // Per SNP index its first and second allele; '0' is not yet known.
    std::vector<std::pair<char, char>> alleles_;
};

// One row per SNP: each row teaches one SNP's alleles.
class SnpRowAlleleFormGenotypeText final : public AlleleFormGenotypeText {
public:
    void newRow() override;
    unsigned char nextVal(Utility::TextFile& file) override;
};

// One row per subject: every row walks the whole allele list.
class SubjectRowAlleleFormGenotypeText final : public AlleleFormGenotypeText {
public:
    SubjectRowAlleleFormGenotypeText() : cursor_(0) {}
    void newRow() override;
    unsigned char nextVal(Utility::TextFile& file) override;

private:
    std::size_t cursor_;
};

// Three code texts; any other token is a missing genotype.
class NonAlleleFormGenotypeText final : public GenotypeText {
public:
    explicit NonAlleleFormGenotypeText(const boost::tuple<std::string, std::string, std::string>& codes);
    unsigned char nextVal(Utility::TextFile& file) override {
        std::string_view token;
        if (!file.stream.readTokenView(token)) {
            throwNoGenotype();
        }
        return code(token);
    }
    std::string text(unsigned char code, unsigned int snpIdx) const override;

    // The code of a genotype token: the first code text it equals, else 3.
    // Inline, with a table for one-character tokens: the genotype readers
    // call it for every genotype of a file.
    unsigned char code(std::string_view token) const {
        if (token.size() == 1) {
            return oneCharCodes_[static_cast<unsigned char>(token[0])];
        }
        return longTokenCode_(token);
    }
    [[noreturn]] static void throwNoGenotype();

    bool subjectRows() const { return subjectRows_; }
    void setSubjectRows(bool subjectRows) { subjectRows_ = subjectRows; }

private:
    unsigned char longTokenCode_(std::string_view token) const;

    boost::tuple<std::string, std::string, std::string> codes_;
    // The code of every one-character token: the first code text it equals,
    // else 3.
    unsigned char oneCharCodes_[256];
    bool subjectRows_;
};

} // namespace Gwas
