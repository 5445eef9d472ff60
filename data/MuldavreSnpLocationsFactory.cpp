/*
 * Builds the SNP locations of the genotype from a Muldavre-like map file. It reads the first
 * "_MarkerNumbers" line with counts, checks that they add up to the genotype's SNP count, then
 * finds "*MapBegin*", reads the row of chromosome column headers and then the rows of positions.
 * Column k covers the SNP indices starting at the sum of the counts before it, so chromosomes and
 * positions are written straight into the SNP-indexed arrays. Every error gets the type "map" and
 * the file name, which the data file reader then leaves as they are.
 */
#include "MuldavreSnpLocationsFactory.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "DataFileExceptions.h"
#include "GeneralExceptions.h"
#include "MuldavreSnpLocationsFactoryInternal.h"
#include "UnsignedNumberInternal.h"
#include "Utility.h"

using Gwas::Utility::TextFile;

namespace Gwas {

SnpLocations MuldavreSnpLocationsFactory::create(const NameIdxMap& snps) {
    try {
        const std::uint64_t numSnps = snps.size();
        SnpLocations locations(numSnps);
        TextFile file(fileName_);
        const std::vector<std::uint32_t> counts = MuldavreInternal::readMarkerNumbers(file);
        // Summed in 64 bits, so many 32-bit counts cannot wrap around.
        const std::uint64_t sum = std::accumulate(counts.begin(), counts.end(), std::uint64_t(0));
        // Checked before the body is read, because the arrays below hold exactly numSnps entries
        // and the columns write by index.
        if (sum != numSnps) {
            NumItemsException e;
            e << TagItemType("SNP") << TagItemTypePlural("SNPs") << TagExpectedItemsSrc("The genotype data")
              << TagExpectedNumItems(numSnps) << TagActualItemsSrc(std::string("the map file '") + fileName_ + "'")
              << TagActualNumItems(sum) << TagLineNo(file.lineNo);
            BOOST_THROW_EXCEPTION(e);
        }
        MuldavreInternal::readSnpLocations(file, counts, locations);
        return locations;
    } catch (Exception& e) {
        e << TagFileType("map") << TagFileName(fileName_);
        throw;
    }
}

} // namespace Gwas

namespace MuldavreInternal {

std::vector<std::uint32_t> readMarkerNumbers(TextFile& file) {
    std::vector<std::uint32_t> counts;
    std::vector<std::string> tokens;
    // Lines with another keyword, or with no count, are passed over; the loop stops after the
    // first line that yields counts, and a bad count stops it with that line's number.
    while (counts.empty() && file.readLine(tokens)) {
        if (tokens.size() < 2 || tokens[0] != "_MarkerNumbers") {
            continue;
        }
        try {
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                counts.push_back(parseNumMarkers(tokens[i]));
            }
        } catch (Gwas::Exception& e) {
            e << Gwas::TagLineNo(file.lineNo);
            throw;
        }
    }
    if (counts.empty()) {
        Gwas::NoMarkerNumbersException e;
        BOOST_THROW_EXCEPTION(e);
    }
    return counts;
}

std::uint32_t parseNumMarkers(const std::string& token) {
    return DataInternal::parseUnsignedToken<std::uint32_t, Gwas::BadNumMarkersException, Gwas::TagNumMarkers>(token);
}

void readSnpLocations(TextFile& file, const std::vector<std::uint32_t>& counts, Gwas::SnpLocations& locations) {
    std::vector<std::string> tokens;
    while (file.readLine(tokens) && tokens[0] != "*MapBegin*") {
    }
    // Also a "*MapBegin*" that ends the file: no body follows it.
    if (!file.stream.good()) {
        Gwas::NoMapBodyException e;
        BOOST_THROW_EXCEPTION(e);
    }
    // Chromosomes are filled first so that a position error can be tagged with the chromosome of
    // its SNP.
    readChrNos(file, counts, locations.chrs.get());
    try {
        readBps(file, counts, locations.bps.get());
    } catch (Gwas::Exception& e) {
        if (const std::uint64_t* snp = boost::get_error_info<Gwas::TagSnpIdx>(e)) {
            e << Gwas::TagChrNo(locations.chrs[*snp]);
        }
        throw;
    }
}

void readChrNos(TextFile& file, const std::vector<std::uint32_t>& counts, unsigned char* chrs) {
    std::vector<std::string> tokens;
    file.readTokens(tokens, counts.size() + 1);
    for (std::size_t k = 0; k < counts.size(); ++k) {
        // The first token labels the row and is skipped. Example: counts {3, 0, 2} with "label Ch1
        // Ch2 Ch5" give SNPs 0 to 2 chromosome 1 and SNPs 3 and 4 chromosome 5; Ch2 is still
        // parsed but fills nothing.
        const unsigned char chr = parseChrNo_Map(tokens[k + 1]);
        std::fill(chrs, chrs + counts[k], chr);
        chrs += counts[k];
    }
}

unsigned char parseChrNo_Map(const std::string& token) {
    std::uint64_t chr = 0;
    if (!DataInternal::parsePrefixedUnsigned(token, "Ch", chr) || chr > Gwas::maxChrNo) {
        Gwas::BadMuldavreChrException e;
        e << Gwas::TagChrString(token);
        BOOST_THROW_EXCEPTION(e);
    }
    return static_cast<unsigned char>(chr);
}

void readBps(TextFile& file, const std::vector<std::uint32_t>& counts, unsigned int* bps) {
    // The columns that still have SNPs, in column order, with the index of
    // their next SNP: a row costs only the tokens it holds, however many
    // columns were used up before it.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> columns; // next SNP, end
    // Example: counts {2, 0, 1} give the columns (0, 2) and (2, 3); the empty column gets none.
    std::uint64_t snp = 0;
    for (const std::uint32_t count : counts) {
        if (count > 0) {
            columns.emplace_back(snp, snp + count);
        }
        snp += count;
    }
    std::vector<std::string> tokens;
    while (!columns.empty()) {
        try {
            file.readLine(tokens);
            // A row needs its label and at least one position.
            if (tokens.size() < 2) {
                Gwas::LtMinNumColsException e;
                e << Gwas::TagMinNumCols(2);
                BOOST_THROW_EXCEPTION(e);
            }
            // Token 0 labels the row; positions start at 1, and tokens past the open columns are
            // ignored.
            std::size_t cursor = 1;
            for (auto& column : columns) {
                const std::uint64_t idx = column.first++;
                // A row shorter than the open columns names the first SNP left without a position.
                if (cursor == tokens.size()) {
                    Gwas::NoBpException e;
                    e << Gwas::TagSnpIdx(idx);
                    BOOST_THROW_EXCEPTION(e);
                }
                bps[idx] = DataInternal::parseUnsignedToken<std::uint32_t, Gwas::BadBpException, Gwas::TagBpString>(
                    tokens[cursor++]);
            }
        } catch (Gwas::Exception& e) {
            e << Gwas::TagLineNo(file.lineNo);
            throw;
        }
        // Runs after each row. In the example, row 1 sets SNPs 0 and 2, column (2, 3) is used up
        // and removed, and row 2 needs only a position for SNP 1.
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [](const std::pair<std::uint64_t, std::uint64_t>& column) {
                                         return column.first == column.second;
                                     }),
                      columns.end());
    }
}

} // namespace MuldavreInternal
