#include "NativeWriters.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "BlockWriter.h"
#include "CompletedOutputFile.h"
#include "SnpMask.h"

namespace Gwas {
namespace Filter {

namespace {

const char* const terminator = "\t;";

// The code of the SNP's first genotype that is not missing, in subject
// order; 3 when every genotype is missing.
unsigned char firstKnownCode(const Genotype& genotype, unsigned int snp) {
    const unsigned int numSubjects = genotype.numSubjects();
    for (unsigned int subject = 0; subject < numSubjects; ++subject) {
        const unsigned char code = genotype.code(subject, snp);
        if (code != 3) {
            return code;
        }
    }
    return 3;
}

// A SNP's tokens: of codes 0 to 3, then of the first subject's genotype when
// it is missing.
const std::size_t tokensPerSnp = 5;
const unsigned char firstSubjectMissing = 4;

// Read back, an allele form learns a SNP's alleles in the order it meets
// them: the subjects' order, which is the order read. The SNP's first called
// genotype must then name its first allele first, or codes 0 and 2 would
// swap. A heterozygote does so when written in the order met rather than in
// character order. A homozygote of the second allele cannot: its first allele
// was taught by a half-missing genotype before it, so the first subject's
// genotype, missing then, is written naming that allele.
std::array<std::string, tokensPerSnp> snpTokens(const GenotypeText& text, const Genotype& genotype,
                                                unsigned int snp) {
    std::array<std::string, tokensPerSnp> tokens;
    for (unsigned char code = 0; code < 4; ++code) {
        tokens[code] = text.text(code, snp);
    }
    tokens[firstSubjectMissing] = tokens[3];
    const AlleleFormGenotypeText* alleleForm = dynamic_cast<const AlleleFormGenotypeText*>(&text);
    if (!alleleForm) {
        return tokens;
    }
    const std::pair<char, char>& alleles = alleleForm->allelesInOrderMet(snp);
    switch (firstKnownCode(genotype, snp)) {
    case 1:
        tokens[1] = std::string{alleles.first, alleles.second};
        break;
    case 2:
        tokens[firstSubjectMissing] = std::string{'0', alleles.first};
        break;
    default:
        break;
    }
    return tokens;
}

// The fields that write the genotypes of every SNP written, each with its
// leading tab, made once, not once per genotype. Every field has the same
// room, enough for the longest, in whole 8-byte words.
class SnpFields {
public:
    SnpFields(const GenotypeText& text, const Genotype& genotype, const std::vector<unsigned int>& snps) : room_(8) {
        std::vector<std::string> fields;
        fields.reserve(tokensPerSnp * snps.size());
        for (const unsigned int snp : snps) {
            for (const std::string& token : snpTokens(text, genotype, snp)) {
                fields.push_back('\t' + token);
                room_ = std::max(room_, (fields.back().size() + 7) / 8 * 8);
            }
        }
        texts_.resize(fields.size() * room_);
        lengths_.reserve(fields.size());
        for (std::size_t f = 0; f < fields.size(); ++f) {
            fields[f].copy(&texts_[f * room_], fields[f].size());
            lengths_.push_back(fields[f].size());
        }
    }

    // The field of the code of the k-th SNP, at the first subject or another.
    void append(std::size_t k, unsigned char code, bool firstSubject, BlockWriter& writer) const {
        const std::size_t field = tokensPerSnp * k + (firstSubject && code == 3 ? firstSubjectMissing : code);
        writer.appendPadded(&texts_[field * room_], room_, lengths_[field]);
    }

private:
    std::size_t room_;
    std::vector<char> texts_;
    std::vector<std::size_t> lengths_;
};

bool isAlleleForm(const GenotypeText& text) {
    return dynamic_cast<const AlleleFormGenotypeText*>(&text) != nullptr;
}

void writeHeader(const char* layout, const GenotypeText& text, const std::vector<std::string>& names,
                 bool terminators, BlockWriter& writer) {
    writer.append(layout);
    if (isAlleleForm(text)) {
        writer.append("-Allele");
    }
    for (const std::string& name : names) {
        writer.append('\t');
        writer.append(name);
    }
    if (terminators) {
        writer.append(terminator);
    }
    writer.append('\n');
}

void endRow(bool terminators, BlockWriter& writer) {
    if (terminators) {
        writer.append(terminator);
    }
    writer.append('\n');
}

// Codes read with other texts (a Muldavre-like data file's) are written with
// the native ones, in the same layout, so that they read back as the same
// codes.
NonAlleleFormGenotypeText nativeCodeForm(const NonAlleleFormGenotypeText& codes) {
    NonAlleleFormGenotypeText native(nativeCodes());
    native.setSubjectRows(codes.subjectRows());
    return native;
}

std::vector<std::string> keptSnpNames(const Genotype& genotype, const std::vector<unsigned int>& kept) {
    const std::vector<std::string> names = Gwas::namesInIndexOrder(*genotype.snps());
    std::vector<std::string> keptNames;
    keptNames.reserve(kept.size());
    for (const unsigned int snp : kept) {
        keptNames.push_back(names[snp]);
    }
    return keptNames;
}

} // namespace

MarkerCodes nativeCodes() {
    return MarkerCodes("0", "1", "2");
}

void writeNativeMapFile(const Genotype& genotype, const char* fileName) {
    const FileRole file{fileName, "map"};
    CompletedOutputFile written(file);
    std::ostream& out = written.stream();
    const std::vector<unsigned int> kept = keptSnps();
    const std::vector<std::string> names = keptSnpNames(genotype, kept);
    const SnpLocations& locations = genotype.snpLocations();
    for (std::size_t k = 0; k < kept.size(); ++k) {
        out << names[k] << '\t' << static_cast<unsigned int>(locations.chrs[kept[k]]) << '\t'
            << locations.bps[kept[k]] << '\n';
    }
    written.complete();
}

void writeNativeGenotypeFile(const GenotypeText& text, const Genotype& genotype, const char* fileName) {
    const FileRole file{fileName, "genotype"};
    CompletedOutputFile written(file);
    std::ostream& out = written.stream();
    if (const NonAlleleFormGenotypeText* codes = dynamic_cast<const NonAlleleFormGenotypeText*>(&text)) {
        writeGenotypeBody(nativeCodeForm(*codes), genotype, false, out);
    } else {
        writeGenotypeBody(text, genotype, false, out);
    }
    written.complete();
}

bool hasSubjectRows(const GenotypeText& text) {
    if (const NonAlleleFormGenotypeText* codes = dynamic_cast<const NonAlleleFormGenotypeText*>(&text)) {
        return codes->subjectRows();
    }
    return dynamic_cast<const SnpRowAlleleFormGenotypeText*>(&text) == nullptr;
}

void writeGenotypeBody(const GenotypeText& text, const Genotype& genotype, bool terminators, std::ostream& out) {
    if (hasSubjectRows(text)) {
        writeSubjectRowGenotypes(text, genotype, terminators, out);
    } else {
        writeSnpRowGenotypes(text, genotype, terminators, out);
    }
}

void writeSubjectRowGenotypes(const GenotypeText& text, const Genotype& genotype, bool terminators,
                              std::ostream& out) {
    const std::vector<unsigned int> kept = keptSnps();
    const SnpFields fields(text, genotype, kept);
    BlockWriter writer(out);
    writeHeader("#Ind", text, keptSnpNames(genotype, kept), terminators, writer);
    const std::vector<std::string> subjects = Gwas::namesInIndexOrder(*genotype.subjects());
    for (unsigned int subject = 0; subject < subjects.size(); ++subject) {
        writer.append(subjects[subject]);
        for (std::size_t k = 0; k < kept.size(); ++k) {
            fields.append(k, genotype.code(subject, kept[k]), subject == 0, writer);
        }
        endRow(terminators, writer);
    }
    writer.flush();
}

void writeSnpRowGenotypes(const GenotypeText& text, const Genotype& genotype, bool terminators, std::ostream& out) {
    const std::vector<unsigned int> kept = keptSnps();
    const std::vector<std::string> names = keptSnpNames(genotype, kept);
    const SnpFields fields(text, genotype, kept);
    BlockWriter writer(out);
    writeHeader("#Mk", text, Gwas::namesInIndexOrder(*genotype.subjects()), terminators, writer);
    const unsigned int numSubjects = genotype.numSubjects();
    for (std::size_t k = 0; k < kept.size(); ++k) {
        writer.append(names[k]);
        for (unsigned int subject = 0; subject < numSubjects; ++subject) {
            fields.append(k, genotype.code(subject, kept[k]), subject == 0, writer);
        }
        endRow(terminators, writer);
    }
    writer.flush();
}

} // namespace Filter
} // namespace Gwas
