/*
 * Turns genotype tokens into 2-bit codes and back. The allele forms read each genotype as a pair
 * of characters through readAllelePair. genotypeInt then maps the pair to a code and learns the
 * SNP's two alleles into the per-SNP pair that the text form keeps, and text later writes a code
 * back from those learnt alleles. The non-allele form maps a token by equality with three code
 * texts, using a 256-entry table for one-character tokens. A missing allele is '0', and code 3 is
 * a missing genotype.
 */
#include "GenotypeText.h"

#include <algorithm>

#include "DataFileExceptions.h"
#include "GenotypeTextInternal.h"
#include "Utility.h"

namespace {

const char missingAllele = '0';

[[noreturn]] void throwNoGenotype() {
    Gwas::NoGenotypeException e;
    BOOST_THROW_EXCEPTION(e);
}

// Records an allele met beside a missing one by filling the first free slot; a repeat of the first
// allele leaves the second unknown, and a '0' fills nothing new.
void learnAllele(char allele, std::pair<char, char>& alleles) {
    if (alleles.first == missingAllele) {
        alleles.first = allele;
    } else if (alleles.second == missingAllele && allele != alleles.first) {
        alleles.second = allele;
    }
}

} // namespace

namespace Gwas {

std::string AlleleFormGenotypeText::text(unsigned char code, unsigned int snpIdx) const {
    const char first = alleles_[snpIdx].first;
    const char second = alleles_[snpIdx].second;
    switch (code) {
    case 0:
        return std::string(2, first);
    case 1:
        // A heterozygote is written in character order: alleles met as ('G','A') give "AG".
        return first >= second ? std::string{second, first} : std::string{first, second};
    case 2:
        return std::string(2, second);
    case 3:
        return "00";
    default:
        return std::string();
    }
}

void SnpRowAlleleFormGenotypeText::newRow() {
    alleles_.emplace_back(missingAllele, missingAllele);
}

unsigned char SnpRowAlleleFormGenotypeText::nextVal(Utility::TextFile& file) {
    return DataInternal::genotypeInt(DataInternal::readAllelePair(file), alleles_.back());
}

void SubjectRowAlleleFormGenotypeText::newRow() {
    cursor_ = 0;
}

unsigned char SubjectRowAlleleFormGenotypeText::nextVal(Utility::TextFile& file) {
    // Only the first subject row grows the list, one SNP per genotype; later rows reuse the
    // entries already learnt.
    if (cursor_ == alleles_.size()) {
        alleles_.emplace_back(missingAllele, missingAllele);
    }
    std::pair<char, char>& alleles = alleles_[cursor_++];
    return DataInternal::genotypeInt(DataInternal::readAllelePair(file), alleles);
}

NonAlleleFormGenotypeText::NonAlleleFormGenotypeText(const boost::tuple<std::string, std::string, std::string>& codes)
    : codes_(codes), subjectRows_(true) {
    // Every character that equals no code text maps to 3, a missing genotype.
    std::fill(oneCharCodes_, oneCharCodes_ + 256, 3);
    const std::string* texts[] = {&codes_.get<0>(), &codes_.get<1>(), &codes_.get<2>()};
    // Runs over codes 2, 1, 0, so that when two code texts are the same character the lowest code
    // wins, as in longTokenCode_'s first-match order.
    for (unsigned char code = 3; code-- > 0;) {
        if (texts[code]->size() == 1) {
            oneCharCodes_[static_cast<unsigned char>((*texts[code])[0])] = code;
        }
    }
}

void NonAlleleFormGenotypeText::throwNoGenotype() {
    ::throwNoGenotype();
}

unsigned char NonAlleleFormGenotypeText::longTokenCode_(std::string_view token) const {
    if (token == codes_.get<0>()) {
        return 0;
    }
    if (token == codes_.get<1>()) {
        return 1;
    }
    if (token == codes_.get<2>()) {
        return 2;
    }
    return 3;
}

std::string NonAlleleFormGenotypeText::text(unsigned char code, unsigned int) const {
    switch (code) {
    case 0:
        return codes_.get<0>();
    case 1:
        return codes_.get<1>();
    case 2:
        return codes_.get<2>();
    case 3:
        return ".";
    default:
        return std::string();
    }
}

} // namespace Gwas

namespace DataInternal {

std::pair<char, char> readAllelePair(Gwas::Utility::TextFile& file) {
    std::string_view token;
    if (!file.stream.readTokenView(token)) {
        throwNoGenotype();
    }
    // One two-character token gives the pair, for example "AG" gives ('A','G'); a one-character
    // token takes the next token as its second allele, so "A G" also gives ('A','G').
    if (token.size() == 2) {
        return std::make_pair(token[0], token[1]);
    }
    if (token.size() > 2) {
        Gwas::GenotypeNotBiallelicException e;
        e << Gwas::TagGenoString(std::string(token));
        BOOST_THROW_EXCEPTION(e);
    }
    const char first = token[0];
    if (!file.stream.readTokenView(token)) {
        throwNoGenotype();
    }
    if (token.size() != 1) {
        Gwas::AlleleNotACharException e;
        e << Gwas::TagAlleleStr(std::string(token));
        BOOST_THROW_EXCEPTION(e);
    }
    return std::make_pair(first, token[0]);
}

void throwUnexpectedAllele(char allele, char expected1, char expected2) {
    Gwas::UnexpectedAlleleCharException e;
    e << Gwas::TagUnexpAlleleChar(allele) << Gwas::TagExpAlleleChar1(expected1) << Gwas::TagExpAlleleChar2(expected2);
    BOOST_THROW_EXCEPTION(e);
}

unsigned char genotypeInt(const std::pair<char, char>& genotype, std::pair<char, char>& alleles) {
    const char a = genotype.first;
    const char b = genotype.second;
    // Once both alleles are known, any non-missing allele must be one of them.
    const bool bothKnown = alleles.first != missingAllele && alleles.second != missingAllele;
    if (bothKnown) {
        for (const char x : {a, b}) {
            if (x != missingAllele && x != alleles.first && x != alleles.second) {
                throwUnexpectedAllele(x, alleles.first, alleles.second);
            }
        }
    } else if (alleles.first != missingAllele && a != b && a != missingAllele && b != missingAllele &&
               a != alleles.first && b != alleles.first) {
        // A heterozygote of two new alleles on a SNP that knows one: the first
        // new allele would be the SNP's second, so the other is a third.
        throwUnexpectedAllele(b, alleles.first, a);
    }
    // One missing allele makes the whole genotype missing (code 3), but the known allele still
    // teaches the SNP.
    if (a == missingAllele) {
        learnAllele(b, alleles);
        return 3;
    }
    if (b == missingAllele) {
        learnAllele(a, alleles);
        return 3;
    }
    // A homozygote of the first allele gives 0; one of another allele makes that allele the second
    // and gives 2, for example alleles ('A','0') with "GG" become ('A','G') and give 2.
    if (a == b) {
        if (alleles.first != missingAllele && alleles.first != a) {
            alleles.second = a;
            return 2;
        }
        alleles.first = a;
        return 0;
    }
    // A heterozygote on a new SNP sets both alleles in token order; otherwise the allele that is
    // not the first becomes the second, so ('G','0') with "AG" becomes ('G','A').
    if (alleles.first == missingAllele) {
        alleles.first = a;
        alleles.second = b;
    } else {
        alleles.second = a == alleles.first ? b : a;
    }
    return 1;
}

} // namespace DataInternal
