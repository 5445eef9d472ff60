#include "GenotypeCounts.h"

#include <algorithm>
#include <cstring>

#include <xmmintrin.h>

namespace Gwas {
namespace Filter {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "byte b of a row word must sit in bits 8 (b % 8) to 8 (b % 8) + 7 of its element b / 8");

// The matrix is walked 16 bytes of a row at a time, 4 codes a byte, 64 SNPs.
// A word is a pair of 64-bit integers that the processor adds, shifts and
// masks side by side. Of every 2-bit code, three flags are counted: its low
// bit (codes 1 and 3), its high bit (codes 2 and 3) and both (code 3). A
// flag is first added in place, in its 2-bit field, which holds 3 rows; then
// into 4-bit fields, which hold 15; then into 8-bit lanes, which hold 255;
// then into the counts of the SNPs. Each level is emptied before it is full.
typedef std::uint64_t Word __attribute__((vector_size(16)));
const std::size_t snpsPerByte = 4;
const std::size_t bytesPerWord = sizeof(Word);
const std::size_t snpsPerWord = snpsPerByte * bytesPerWord;
const std::uint64_t lowBitOfEveryCode = 0x5555555555555555u;
const std::uint64_t twoBitFieldsOfEveryNibble = 0x3333333333333333u;
const std::uint64_t lowNibbleOfEveryByte = 0x0f0f0f0f0f0f0f0fu;
const unsigned int rowsPerTwoBitField = 3;
const unsigned int rowsPerNibble = 15;
const unsigned int rowsPerLane = 255;
// Words counted together: their tallies stay in the fastest cache while all
// subjects go by.
const std::size_t wordsPerBlock = 64;
// The block of a row is fetched from memory this many rows before it is
// counted: the rows of a block lie a whole row apart, too far for the
// processor to foresee.
const unsigned int rowsAhead = 8;
const std::size_t cacheLineBytes = 64;

enum Flag { lowBit, highBit, bothBits, numFlags };

// The flags of the words of one block at each level. Lane b (byte b of the
// word) of lanes[f][t] counts the subjects whose SNP t of byte b has flag f;
// nibbles[f][0] holds SNPs 0 and 2 of each byte, nibbles[f][1] SNPs 1 and 3.
struct WordTallies {
    Word fields[numFlags] = {};
    Word nibbles[numFlags][2] = {};
    Word lanes[numFlags][snpsPerByte] = {};
};

inline void addFlags(Word word, WordTallies& tallies) {
    const Word low = word & lowBitOfEveryCode;
    const Word high = (word >> 1) & lowBitOfEveryCode;
    tallies.fields[lowBit] += low;
    tallies.fields[highBit] += high;
    tallies.fields[bothBits] += low & high;
}

inline void fieldsIntoNibbles(WordTallies& tallies) {
    for (std::size_t f = 0; f < numFlags; ++f) {
        tallies.nibbles[f][0] += tallies.fields[f] & twoBitFieldsOfEveryNibble;
        tallies.nibbles[f][1] += (tallies.fields[f] >> 2) & twoBitFieldsOfEveryNibble;
        tallies.fields[f] = Word{};
    }
}

inline void nibblesIntoLanes(WordTallies& tallies) {
    for (std::size_t f = 0; f < numFlags; ++f) {
        for (std::size_t odd = 0; odd < 2; ++odd) {
            tallies.lanes[f][odd] += tallies.nibbles[f][odd] & lowNibbleOfEveryByte;
            tallies.lanes[f][odd + 2] += (tallies.nibbles[f][odd] >> 4) & lowNibbleOfEveryByte;
            tallies.nibbles[f][odd] = Word{};
        }
    }
}

inline std::uint64_t lane(const Word& tally, std::size_t b) {
    return (tally[b / 8] >> (8 * (b % 8))) & 0xff;
}

// The flag counts of every SNP, in SNP index order.
struct FlagCounts {
    std::vector<std::uint64_t> ofFlag[numFlags];
};

// Moves the lanes of the words from firstWord on into the flag counts of
// their SNPs and empties them.
void lanesIntoCounts(std::vector<WordTallies>& tallies, std::size_t firstWord, FlagCounts& counts) {
    const std::size_t numSnps = counts.ofFlag[0].size();
    for (std::size_t w = 0; w < tallies.size(); ++w) {
        for (std::size_t b = 0; b < bytesPerWord; ++b) {
            for (std::size_t t = 0; t < snpsPerByte; ++t) {
                const std::size_t snp = (firstWord + w) * snpsPerWord + b * snpsPerByte + t;
                for (std::size_t f = 0; f < numFlags && snp < numSnps; ++f) {
                    counts.ofFlag[f][snp] += lane(tallies[w].lanes[f][t], b);
                }
            }
        }
        tallies[w] = WordTallies();
    }
}

// Adds the flags of rows first to end - 1 to the tallies of the block's
// words. The bytes past a row's end read as code 0 of SNPs that do not
// exist, whose counts are never kept.
void addRows(const unsigned char* matrix, std::size_t rowBytes, unsigned int numSubjects, std::size_t firstWord,
             unsigned int first, unsigned int end, std::vector<WordTallies>& tallies) {
    const std::size_t wordsOfRow = rowBytes / bytesPerWord;
    const std::size_t wholeWords = firstWord < wordsOfRow ? std::min(tallies.size(), wordsOfRow - firstWord) : 0;
    for (unsigned int subject = first; subject < end; ++subject) {
        const unsigned char* words = matrix + subject * rowBytes + firstWord * bytesPerWord;
        if (subject + rowsAhead < numSubjects) {
            for (std::size_t line = 0; line < wholeWords * bytesPerWord; line += cacheLineBytes) {
                _mm_prefetch(reinterpret_cast<const char*>(words + rowsAhead * rowBytes + line), _MM_HINT_T0);
            }
        }
        Word word;
        for (std::size_t w = 0; w < wholeWords; ++w) {
            std::memcpy(&word, words + w * bytesPerWord, bytesPerWord);
            addFlags(word, tallies[w]);
        }
        if (wholeWords < tallies.size()) {
            word = Word{};
            std::memcpy(&word, words + wholeWords * bytesPerWord, rowBytes % bytesPerWord);
            addFlags(word, tallies[wholeWords]);
        }
    }
}

// Counts the flags of one block of words over every subject.
void countBlock(const Genotype& genotype, std::size_t firstWord, std::vector<WordTallies>& tallies,
                FlagCounts& counts) {
    const unsigned char* matrix = genotype.genotypes().get();
    const std::size_t rowBytes = genotype.bytesPerSubject();
    const unsigned int numSubjects = genotype.numSubjects();
    for (unsigned int laneStart = 0; laneStart < numSubjects; laneStart += rowsPerLane) {
        const unsigned int laneEnd = std::min(numSubjects, laneStart + rowsPerLane);
        for (unsigned int nibbleStart = laneStart; nibbleStart < laneEnd; nibbleStart += rowsPerNibble) {
            const unsigned int nibbleEnd = std::min(laneEnd, nibbleStart + rowsPerNibble);
            for (unsigned int fieldStart = nibbleStart; fieldStart < nibbleEnd; fieldStart += rowsPerTwoBitField) {
                addRows(matrix, rowBytes, numSubjects, firstWord, fieldStart, std::min(nibbleEnd, fieldStart + rowsPerTwoBitField),
                        tallies);
                for (WordTallies& word : tallies) {
                    fieldsIntoNibbles(word);
                }
            }
            for (WordTallies& word : tallies) {
                nibblesIntoLanes(word);
            }
        }
        lanesIntoCounts(tallies, firstWord, counts);
    }
}

} // namespace

std::vector<GenotypeCounts> countGenotypes(const Genotype& genotype) {
    const std::size_t numSnps = genotype.numSnps();
    const std::size_t numWords = (genotype.bytesPerSubject() + bytesPerWord - 1) / bytesPerWord;
    FlagCounts flags;
    for (std::vector<std::uint64_t>& ofFlag : flags.ofFlag) {
        ofFlag.assign(numSnps, 0);
    }
    std::vector<WordTallies> tallies;
    for (std::size_t firstWord = 0; firstWord < numWords; firstWord += wordsPerBlock) {
        tallies.assign(std::min(wordsPerBlock, numWords - firstWord), WordTallies());
        countBlock(genotype, firstWord, tallies, flags);
    }
    std::vector<GenotypeCounts> counts(numSnps);
    for (std::size_t snp = 0; snp < numSnps; ++snp) {
        GenotypeCounts& snpCounts = counts[snp];
        snpCounts.missing = flags.ofFlag[bothBits][snp];
        snpCounts.heterozygotes = flags.ofFlag[lowBit][snp] - snpCounts.missing;
        snpCounts.secondHomozygotes = flags.ofFlag[highBit][snp] - snpCounts.missing;
        snpCounts.firstHomozygotes =
            genotype.numSubjects() - snpCounts.heterozygotes - snpCounts.secondHomozygotes - snpCounts.missing;
    }
    return counts;
}

} // namespace Filter
} // namespace Gwas
