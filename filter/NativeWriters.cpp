#include "NativeWriters.h"

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "BlockWriter.h"
#include "OutputFiles.h"
#include "SnpMask.h"

namespace Gwas {
namespace Filter {

namespace {

const char* const terminator = "\t;";

// The four fields that write codes 0 to 3 of one SNP, each with its
// leading tab; made once per SNP, not once per genotype.
typedef std::array<std::string, 4> SnpFields;

SnpFields snpFields(const GenotypeText& text, unsigned int snp) {
    SnpFields fields;
    for (unsigned char code = 0; code < fields.size(); ++code) {
        fields[code] = '\t' + text.text(code, snp);
    }
    return fields;
}

unsigned char codeInRow(const unsigned char* row, unsigned int snp) {
    return (row[snp / 4] >> (2 * (snp % 4))) & 3;
}

bool isAlleleForm(const GenotypeText& text) {
    return dynamic_cast<const AlleleFormGenotypeText*>(&text) != nullptr;
}

bool hasSubjectRows(const GenotypeText& text) {
    if (const NonAlleleFormGenotypeText* codes = dynamic_cast<const NonAlleleFormGenotypeText*>(&text)) {
        return codes->subjectRows();
    }
    return dynamic_cast<const SnpRowAlleleFormGenotypeText*>(&text) == nullptr;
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

std::vector<std::string> keptSnpNames(const Genotype& genotype, const std::vector<unsigned int>& kept) {
    const std::vector<std::string> names = DataInternal::namesInIndexOrder(*genotype.snps());
    std::vector<std::string> keptNames;
    keptNames.reserve(kept.size());
    for (const unsigned int snp : kept) {
        keptNames.push_back(names[snp]);
    }
    return keptNames;
}

} // namespace

void writeNativeMapFile(const Genotype& genotype, const char* fileName) {
    const FileRole file{fileName, "map"};
    std::ofstream out;
    createWritten(out, file);
    const std::vector<unsigned int> kept = keptSnps();
    const std::vector<std::string> names = keptSnpNames(genotype, kept);
    const SnpLocations& locations = genotype.snpLocations();
    for (std::size_t k = 0; k < kept.size(); ++k) {
        out << names[k] << '\t' << static_cast<unsigned int>(locations.chrs[kept[k]]) << '\t'
            << locations.bps[kept[k]] << '\n';
    }
    closeWritten(out, file);
}

void writeNativeGenotypeFile(const GenotypeText& text, const Genotype& genotype, const char* fileName) {
    const FileRole file{fileName, "genotype"};
    std::ofstream out;
    createWritten(out, file);
    if (hasSubjectRows(text)) {
        writeSubjectRowGenotypes(text, genotype, false, out);
    } else {
        writeSnpRowGenotypes(text, genotype, false, out);
    }
    closeWritten(out, file);
}

void writeSubjectRowGenotypes(const GenotypeText& text, const Genotype& genotype, bool terminators,
                              std::ostream& out) {
    const std::vector<unsigned int> kept = keptSnps();
    std::vector<SnpFields> fields;
    fields.reserve(kept.size());
    for (const unsigned int snp : kept) {
        fields.push_back(snpFields(text, snp));
    }
    BlockWriter writer(out);
    writeHeader("#Ind", text, keptSnpNames(genotype, kept), terminators, writer);
    const std::vector<std::string> subjects = DataInternal::namesInIndexOrder(*genotype.subjects());
    const unsigned char* matrix = genotype.genotypes().get();
    const std::size_t rowBytes = genotype.bytesPerSubject();
    for (std::size_t subject = 0; subject < subjects.size(); ++subject) {
        writer.append(subjects[subject]);
        const unsigned char* row = matrix + subject * rowBytes;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            writer.append(fields[k][codeInRow(row, kept[k])]);
        }
        endRow(terminators, writer);
    }
    writer.flush();
}

void writeSnpRowGenotypes(const GenotypeText& text, const Genotype& genotype, bool terminators, std::ostream& out) {
    const std::vector<unsigned int> kept = keptSnps();
    const std::vector<std::string> names = keptSnpNames(genotype, kept);
    BlockWriter writer(out);
    writeHeader("#Mk", text, DataInternal::namesInIndexOrder(*genotype.subjects()), terminators, writer);
    const unsigned char* matrix = genotype.genotypes().get();
    const std::size_t rowBytes = genotype.bytesPerSubject();
    const unsigned int numSubjects = genotype.numSubjects();
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const SnpFields fields = snpFields(text, kept[k]);
        writer.append(names[k]);
        for (std::size_t subject = 0; subject < numSubjects; ++subject) {
            writer.append(fields[codeInRow(matrix + subject * rowBytes, kept[k])]);
        }
        endRow(terminators, writer);
    }
    writer.flush();
}

} // namespace Filter
} // namespace Gwas
