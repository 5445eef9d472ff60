#include "GenotypeCounts.h"

#include <cstring>

namespace Gwas {
namespace Filter {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte b of a row word must sit in its bits 8b to 8b+7");

// The matrix is walked a 64-bit word at a time: 8 bytes of a row, 4 codes
// each, 32 SNPs. Counting them one by one costs a table update per genotype;
// here each of the 8 bytes of a word owns an 8-bit lane of a counter word,
// so one addition counts 8 SNPs.
const std::size_t snpsPerByte = 4;
const std::size_t bytesPerWord = 8;
const std::size_t snpsPerWord = snpsPerByte * bytesPerWord;
const std::uint64_t lowBitOfEveryCode = 0x5555555555555555u;
const std::uint64_t lowBitOfEveryLane = 0x0101010101010101u;
// An 8-bit lane holds at most 255 before it must be emptied.
const unsigned int rowsPerFlush = 255;

// Lane b of heterozygotes[t] counts the subjects whose genotype of SNP t of
// byte b of the word is code 1; likewise for codes 2 and 3.
struct WordTallies {
    std::uint64_t heterozygotes[snpsPerByte] = {};
    std::uint64_t secondHomozygotes[snpsPerByte] = {};
    std::uint64_t missing[snpsPerByte] = {};
};

// Adds one row word: the 2-bit codes become one flag bit per code at the low
// bit of each code, and the flags of SNP t of every byte are shifted to the
// lowest bit of their lane.
inline void tallyWord(std::uint64_t word, WordTallies& tallies) {
    const std::uint64_t low = word & lowBitOfEveryCode;
    const std::uint64_t high = (word >> 1) & lowBitOfEveryCode;
    const std::uint64_t heterozygote = low & ~high;
    const std::uint64_t secondHomozygote = high & ~low;
    const std::uint64_t missing = low & high;
    for (std::size_t t = 0; t < snpsPerByte; ++t) {
        tallies.heterozygotes[t] += (heterozygote >> (2 * t)) & lowBitOfEveryLane;
        tallies.secondHomozygotes[t] += (secondHomozygote >> (2 * t)) & lowBitOfEveryLane;
        tallies.missing[t] += (missing >> (2 * t)) & lowBitOfEveryLane;
    }
}

inline std::uint64_t lane(std::uint64_t tally, std::size_t b) {
    return (tally >> (8 * b)) & 0xff;
}

// Moves the lanes into the per-SNP counts and empties them.
void flushTallies(std::vector<WordTallies>& tallies, std::vector<GenotypeCounts>& counts) {
    for (std::size_t w = 0; w < tallies.size(); ++w) {
        for (std::size_t b = 0; b < bytesPerWord; ++b) {
            for (std::size_t t = 0; t < snpsPerByte; ++t) {
                const std::size_t snp = w * snpsPerWord + b * snpsPerByte + t;
                if (snp < counts.size()) {
                    counts[snp].heterozygotes += lane(tallies[w].heterozygotes[t], b);
                    counts[snp].secondHomozygotes += lane(tallies[w].secondHomozygotes[t], b);
                    counts[snp].missing += lane(tallies[w].missing[t], b);
                }
            }
        }
        tallies[w] = WordTallies();
    }
}

} // namespace

std::vector<GenotypeCounts> countGenotypes(const Genotype& genotype) {
    const std::size_t numSnps = genotype.numSnps();
    const unsigned int numSubjects = genotype.numSubjects();
    const std::size_t rowBytes = genotype.bytesPerSubject();
    const std::size_t numWords = (rowBytes + bytesPerWord - 1) / bytesPerWord;
    std::vector<GenotypeCounts> counts(numSnps);
    std::vector<WordTallies> tallies(numWords);
    // A row copied into whole words; the padding reads as code 0 of SNPs that
    // do not exist and is never moved into the counts.
    std::vector<std::uint64_t> rowWords(numWords, 0);
    const unsigned char* matrix = genotype.genotypes().get();
    for (unsigned int subject = 0; subject < numSubjects; ++subject) {
        std::memcpy(rowWords.data(), matrix + subject * rowBytes, rowBytes);
        for (std::size_t w = 0; w < numWords; ++w) {
            tallyWord(rowWords[w], tallies[w]);
        }
        if ((subject + 1) % rowsPerFlush == 0) {
            flushTallies(tallies, counts);
        }
    }
    flushTallies(tallies, counts);
    for (GenotypeCounts& snp : counts) {
        snp.firstHomozygotes = numSubjects - snp.heterozygotes - snp.secondHomozygotes - snp.missing;
    }
    return counts;
}

} // namespace Filter
} // namespace Gwas
