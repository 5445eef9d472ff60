#include "MuldavreWriters.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include <boost/format.hpp>

#include "BlockWriter.h"
#include "CompletedOutputFile.h"
#include "NativeWriters.h"
#include "SnpMask.h"
#include "data/GenotypeText.h"
#include "data/MuldavreBodyEnds.h"

namespace Gwas {
namespace Filter {

namespace {

// Stands for a position in a column that has none left.
const char* const noPosition = "     ";

// Kept SNPs first to last (indices into the list of kept SNPs) on one
// chromosome.
struct Run {
    unsigned char chr;
    std::size_t first;
    std::size_t last;

    std::size_t size() const { return last - first; }
};

std::vector<Run> keptRuns(const Genotype& genotype, const std::vector<unsigned int>& kept) {
    const unsigned char* chrs = genotype.snpLocations().chrs.get();
    std::vector<Run> runs;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const unsigned char chr = chrs[kept[k]];
        if (runs.empty() || runs.back().chr != chr) {
            runs.push_back(Run{chr, k, k});
        }
        ++runs.back().last;
    }
    return runs;
}

void appendNumber(std::uint64_t number, BlockWriter& writer) {
    char digits[20];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    writer.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

// The shortest text that reads back as the same float, in the stream's
// general notation: six significant digits would change values of seven or
// more digits.
void appendValue(float value, BlockWriter& writer) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
    writer.append(text, static_cast<std::size_t>(end.ptr - text));
}

void appendPhenotypeValue(const Phenotype& phenotype, std::size_t subject, BlockWriter& writer) {
    if (phenotype.missing()[subject]) {
        writer.append('.');
    } else {
        appendValue(phenotype.values()[subject], writer);
    }
}

// The texts of the genotype that the file is read with. The marker body's
// are the codes it was read with, or the numbers that --out-geno-as-num asks
// for, so that the line always agrees with the body, even when the line was
// read after the body; an allele form uses no code text, and the line then
// stays as read. A native genotype file that filter writes always has the
// native texts, whatever form it is written in. The input's native genotype
// file is in the texts of the input's own line.
MarkerCodes writtenMarkerCodes(const Data& data, GenotypeReadWith genotype) {
    if (genotype == GenotypeReadWith::writtenGenotypeFile) {
        return nativeCodes();
    }
    const auto* codes = dynamic_cast<const NonAlleleFormGenotypeText*>(data.genotypeText.get());
    if (genotype == GenotypeReadWith::markerBody && codes) {
        return MarkerCodes(codes->text(0, 0), codes->text(1, 0), codes->text(2, 0));
    }
    return *data.markerCodes;
}

void writeMarkerCodes(std::ostream& out, const MarkerCodes& codes) {
    out << "_MarkerCode\tP1=" << codes.get<0>() << "\tF1=" << codes.get<1>() << "\tP2=" << codes.get<2>() << '\n';
}

// What a name ends when read back from a body row: the body itself (its end
// marker, as a row's first token) or the row (its closing ";", anywhere in it).
[[noreturn]] void throwNameEndsBody(const std::string& itemType, const std::string& name, const std::string& ended,
                                     const FileRole& file) {
    NameEndsBodyException e;
    e << TagItemType(itemType) << TagItem(name) << TagBodyName(ended) << TagFileType(file.type)
      << TagFileName(file.name);
    BOOST_THROW_EXCEPTION(e);
}

void refuseSubjectName(const Genotype& genotype, const char* name, const std::string& ended, const FileRole& file) {
    for (unsigned int subject = 0; subject < genotype.numSubjects(); ++subject) {
        if (genotype.subjectName(subject) == name) {
            throwNameEndsBody("subject", name, ended, file);
        }
    }
}

void refuseKeptSnpName(const Genotype& genotype, const char* name, const std::string& ended, const FileRole& file) {
    for (const unsigned int snp : keptSnps()) {
        if (genotype.snpName(snp) == name) {
            throwNameEndsBody("SNP", name, ended, file);
        }
    }
}

// Refuses a row name of a body that would end the body (at a row's start) or
// its row (anywhere).
void refuseRowNames(const Genotype& genotype, bool snpRows, bool atRowStart, const char* endMarker,
                    const std::string& body, const FileRole& file) {
    const auto refuse = snpRows ? refuseKeptSnpName : refuseSubjectName;
    if (atRowStart) {
        refuse(genotype, endMarker, body + " body", file);
    }
    refuse(genotype, bodyLineEnd, "row of the " + body + " body", file);
}

} // namespace

std::string NameEndsBodyException::message_() const {
    return (boost::format("The %1% name '%2%' cannot be written to the %3% file '%4%': read back, it would end the "
                          "%5% there. Please rename the %1%.") %
            required<TagItemType>() % required<TagItem>() % required<TagFileType>() % required<TagFileName>() %
            required<TagBodyName>())
        .str();
}

void refuseNamesEndingBodies(const Data& data, const FileRole& file, bool withMarkerBody) {
    const Genotype& genotype = *data.genotype;
    // Without covariates, a trait row begins with the subject's name.
    if (!data.phenotypes.empty()) {
        refuseRowNames(genotype, false, data.numCovariates == 0, traitBodyEnd, "trait", file);
    }
    if (withMarkerBody) {
        refuseRowNames(genotype, !hasSubjectRows(*data.genotypeText), true, markerBodyEnd, "marker", file);
    }
}

void writeMuldavreMapFile(const Genotype& genotype, const char* fileName) {
    const std::vector<unsigned int> kept = keptSnps();
    const std::vector<Run> runs = keptRuns(genotype, kept);
    // Without any kept SNP, one empty column still gives the counts and the
    // rows their single field.
    std::vector<std::size_t> columnSizes(1, 0);
    if (!runs.empty()) {
        columnSizes.clear();
        for (const Run& run : runs) {
            columnSizes.push_back(run.size());
        }
    }
    const FileRole file{fileName, "map"};
    CompletedOutputFile written(file);
    std::ostream& out = written.stream();
    BlockWriter writer(out);
    writer.append("_DistanceUnit\tbp\n_Chromosomes\t");
    appendNumber(runs.size(), writer);
    writer.append("\n_MarkerNumbers");
    for (const std::size_t size : columnSizes) {
        writer.append('\t');
        appendNumber(size, writer);
    }
    writer.append("\n\n*MapBegin*\n#Marker");
    for (const Run& run : runs) {
        writer.append("\tCh");
        appendNumber(run.chr, writer);
    }
    writer.append('\n');
    const unsigned int* bps = genotype.snpLocations().bps.get();
    const std::size_t numRows = std::max<std::size_t>(*std::max_element(columnSizes.begin(), columnSizes.end()), 1);
    for (std::size_t row = 0; row < numRows; ++row) {
        appendNumber(row + 1, writer);
        for (std::size_t c = 0; c < runs.size(); ++c) {
            writer.append('\t');
            if (row < runs[c].size()) {
                appendNumber(bps[kept[runs[c].first + row]], writer);
            } else {
                writer.append(noPosition);
            }
        }
        if (runs.empty()) {
            writer.append('\t');
            writer.append(noPosition);
        }
        writer.append('\n');
    }
    writer.append("*MapEnd*\n");
    writer.flush();
    written.complete();
}

void writeMuldavreDataFile(const Data& data, const char* fileName) {
    const FileRole file{fileName, "Muldavre-like format data"};
    CompletedOutputFile written(file);
    std::ostream& out = written.stream();
    writeDataHeaders(out, data, GenotypeReadWith::markerBody);
    if (!data.phenotypes.empty()) {
        writeTraitBody(data.phenotypes, data.numCovariates, out);
    }
    out << "\n*MarkerBegin*\n";
    writeGenotypeBody(*data.genotypeText, *data.genotype, true, out);
    out << markerBodyEnd << '\n';
    written.complete();
}

void writeMuldavreTraitFile(const Data& data, const char* fileName, GenotypeReadWith genotype) {
    const FileRole file{fileName, "Muldavre-like format trait"};
    CompletedOutputFile written(file);
    std::ostream& out = written.stream();
    writeDataHeaders(out, data, genotype);
    writeTraitBody(data.phenotypes, data.numCovariates, out);
    written.complete();
}

void writeDataHeaders(std::ostream& out, const Data& data, GenotypeReadWith genotype) {
    for (const std::string& line : data.otherLines) {
        out << line << '\n';
    }
    if (!data.chromosomes.empty()) {
        writeChrsHeaders(out, *data.genotype);
    }
    if (data.markerCodes) {
        writeMarkerCodes(out, writtenMarkerCodes(data, genotype));
    }
    if (!data.phenotypes.empty()) {
        out << "_TraitNumber\t" << data.phenotypes.size() - data.numCovariates << '\n';
    }
    out << '\n';
}

void writeChrsHeaders(std::ostream& out, const Genotype& genotype) {
    const std::vector<unsigned int> kept = keptSnps();
    if (kept.empty()) {
        return;
    }
    const std::vector<Run> runs = keptRuns(genotype, kept);
    out << "_Chromosomes\t" << runs.size();
    for (const Run& run : runs) {
        out << "\tChr" << static_cast<unsigned int>(run.chr);
    }
    out << "\n_TotalSnps\t" << kept.size();
    for (const Run& run : runs) {
        out << '\t' << run.size();
    }
    out << '\n';
}

void writeTraitBody(const std::vector<boost::shared_ptr<Phenotype>>& phenotypes, std::size_t numCovariates,
                    std::ostream& out) {
    BlockWriter writer(out);
    writer.append("*TraitBegin*\n");
    for (std::size_t p = 0; p < numCovariates; ++p) {
        writer.append(phenotypes[p]->name());
        writer.append('\t');
    }
    writer.append("SubjectId");
    for (std::size_t p = numCovariates; p < phenotypes.size(); ++p) {
        writer.append('\t');
        writer.append(phenotypes[p]->name());
    }
    writer.append("\t;\n");
    const Phenotype& first = *phenotypes.front();
    const std::size_t numSubjects = first.missing().size();
    for (std::size_t subject = 0; subject < numSubjects; ++subject) {
        for (std::size_t p = 0; p < numCovariates; ++p) {
            appendPhenotypeValue(*phenotypes[p], subject, writer);
            writer.append('\t');
        }
        writer.append(first.subjectName(subject));
        for (std::size_t p = numCovariates; p < phenotypes.size(); ++p) {
            writer.append('\t');
            appendPhenotypeValue(*phenotypes[p], subject, writer);
        }
        writer.append("\t;\n");
    }
    writer.append(traitBodyEnd);
    writer.append('\n');
    writer.flush();
}

} // namespace Filter
} // namespace Gwas
