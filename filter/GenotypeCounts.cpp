#include "GenotypeCounts.h"

#include <cstring>

namespace Gwas {
namespace Filter {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "byte b of a row word must sit in bits 8 (b % 8) to 8 (b % 8) + 7 of its element b / 8");

// The matrix is walked 16 bytes of a row at a time, 4 codes a byte, 64 SNPs.
// Counting them one by one costs a table update per genotype; here each byte
// of a word owns an 8-bit lane of a counter word, so one addition counts 16
// SNPs. A word is a pair of 64-bit integers that the processor adds, shifts
// and masks side by side.
typedef std::uint64_t Word __attribute__((vector_size(16)));
const std::size_t snpsPerByte = 4;
const std::size_t bytesPerWord = sizeof(Word);
const std::size_t snpsPerWord = snpsPerByte * bytesPerWord;
const std::uint64_t lowBitOfEveryCode = 0x5555555555555555u;
const std::uint64_t lowBitOfEveryLane = 0x0101010101010101u;
// An 8-bit lane holds at most 255 before it must be emptied.
const unsigned int rowsPerFlush = 255;

// Lane b (byte b of the word) of heterozygotes[t] counts the subjects whose genotype of SNP t of
// byte b of the word is code 1; likewise for codes 2 and 3.
struct WordTallies {
    Word heterozygotes[snpsPerByte] = {};
    Word secondHomozygotes[snpsPerByte] = {};
    Word missing[snpsPerByte] = {};
};

// Adds one row word: the 2-bit codes become one flag bit per code at the low
// bit of each code, and the flags of SNP t of every byte are shifted to the
// lowest bit of their lane.
inline void tallyWord(Word word, WordTallies& tallies) {
    const Word low = word & lowBitOfEveryCode;
    const Word high = (word >> 1) & lowBitOfEveryCode;
    const Word heterozygote = low & ~high;
    const Word secondHomozygote = high & ~low;
    const Word missing = low & high;
    for (std::size_t t = 0; t < snpsPerByte; ++t) {
        tallies.heterozygotes[t] += (heterozygote >> (2 * t)) & lowBitOfEveryLane;
        tallies.secondHomozygotes[t] += (secondHomozygote >> (2 * t)) & lowBitOfEveryLane;
        tallies.missing[t] += (missing >> (2 * t)) & lowBitOfEveryLane;
    }
}

inline std::uint64_t lane(const Word& tally, std::size_t b) {
    return (tally[b / 8] >> (8 * (b % 8))) & 0xff;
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
    std::vector<Word> rowWords(numWords, Word{});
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
