#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/Genotype.h"

namespace Gwas {
namespace Vorq {

// The genotype codes of a scan in the subject order, two bits per genotype
// like the packed matrix, SNP by SNP, so that a combination's codes are read
// from consecutive memory and the copy costs no more than the matrix.
//
// Each SNP's codes come in groups of 64 positions held by 16 bytes: bits
// 2j, 2j + 1 of byte m hold position 16j + m of the group, so that one
// shift and mask of the 16 bytes gives 16 consecutive positions.
class SubjectOrderedGenotype {
public:
    static constexpr std::size_t groupPositions = 64;
    static constexpr std::size_t groupBytes = 16;

    SubjectOrderedGenotype(const Genotype& genotype, const std::uint32_t* order, std::uint32_t numSubjects);

    std::uint32_t numPositions() const { return numPositions_; }
    // Positions rounded up to whole groups: the length of a decoded SNP.
    std::size_t paddedPositions() const { return numGroups_ * groupPositions; }

    // out[i] = weight times the code of the SNP at position i, for every
    // position, and 0 in the padding after the last position.
    template <class T>
    void decode(std::uint32_t snp, T weight, T* out) const;
    // The same for four SNPs at once, interleaved: out[4 * i + k] is that
    // of snps[k] at position i, so that a pass over the positions reads the
    // four codes of a position together.
    template <class T>
    void decodeFour(const std::uint32_t* snps, T weight, T* out) const;

private:
    std::uint32_t numPositions_;
    std::size_t numGroups_;
    std::vector<std::uint8_t> bits_;
};

// Sixteen positions at a time in vector registers.
template <class T>
void SubjectOrderedGenotype::decode(std::uint32_t snp, T weight, T* out) const {
    typedef std::uint8_t Bytes __attribute__((vector_size(groupBytes)));
    typedef T Decoded __attribute__((vector_size(groupBytes * sizeof(T))));
    const std::uint8_t* bytes = &bits_[snp * numGroups_ * groupBytes];
    for (std::size_t group = 0; group < numGroups_; ++group) {
        Bytes packed;
        std::memcpy(&packed, bytes, sizeof packed);
        for (unsigned int j = 0; j < 4; ++j) {
            const Bytes codes = (packed >> (2 * j)) & 3;
            const Decoded decoded = __builtin_convertvector(codes, Decoded) * weight;
            std::memcpy(out + j * groupBytes, &decoded, sizeof decoded);
        }
        bytes += groupBytes;
        out += groupPositions;
    }
}

namespace Interleave {

typedef std::uint8_t Bytes __attribute__((vector_size(16)));
typedef std::uint16_t Shorts __attribute__((vector_size(16)));
typedef std::uint32_t Words __attribute__((vector_size(16)));

// The first (low) or last (high) halves of a and b, element by element
// alternately: what the unpack instructions do.
inline Bytes low(Bytes a, Bytes b) {
    return __builtin_shuffle(a, b, Bytes{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23});
}
inline Bytes high(Bytes a, Bytes b) {
    return __builtin_shuffle(a, b, Bytes{8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31});
}
inline Shorts low(Shorts a, Shorts b) { return __builtin_shuffle(a, b, Shorts{0, 8, 1, 9, 2, 10, 3, 11}); }
inline Shorts high(Shorts a, Shorts b) { return __builtin_shuffle(a, b, Shorts{4, 12, 5, 13, 6, 14, 7, 15}); }
inline Words low(Words a, Words b) { return __builtin_shuffle(a, b, Words{0, 4, 1, 5}); }
inline Words high(Words a, Words b) { return __builtin_shuffle(a, b, Words{2, 6, 3, 7}); }

// Four vectors of one code per element, of the same positions, into four
// vectors holding the four codes of each position in turn.
template <class Vector, class Wider>
void interleaveFour(const Vector (&codes)[4], Vector* out) {
    const Vector lowPairs[2] = {low(codes[0], codes[1]), low(codes[2], codes[3])};
    const Vector highPairs[2] = {high(codes[0], codes[1]), high(codes[2], codes[3])};
    out[0] = (Vector)low((Wider)lowPairs[0], (Wider)lowPairs[1]);
    out[1] = (Vector)high((Wider)lowPairs[0], (Wider)lowPairs[1]);
    out[2] = (Vector)low((Wider)highPairs[0], (Wider)highPairs[1]);
    out[3] = (Vector)high((Wider)highPairs[0], (Wider)highPairs[1]);
}

} // namespace Interleave

template <class T>
void SubjectOrderedGenotype::decodeFour(const std::uint32_t* snps, T weight, T* out) const {
    using namespace Interleave;
    const std::uint8_t* bytes[4];
    for (unsigned int k = 0; k < 4; ++k) {
        bytes[k] = &bits_[snps[k] * numGroups_ * groupBytes];
    }
    for (std::size_t group = 0; group < numGroups_; ++group) {
        Bytes packed[4];
        for (unsigned int k = 0; k < 4; ++k) {
            std::memcpy(&packed[k], bytes[k] + group * groupBytes, sizeof(Bytes));
        }
#pragma GCC unroll 4
        for (unsigned int j = 0; j < 4; ++j) {
            // Shifted as 16-bit lanes: the mask then drops what came from
            // the neighbouring byte.
            Bytes codes[4];
#pragma GCC unroll 4
            for (unsigned int k = 0; k < 4; ++k) {
                codes[k] = (Bytes)((Shorts)packed[k] >> (2 * j)) & 3;
            }
            T* positions = out + 4 * (group * groupPositions + j * groupBytes);
            if constexpr (sizeof(T) == 1) {
                // Multiplied as 16-bit lanes too: code times weight stays
                // within its byte.
#pragma GCC unroll 4
                for (unsigned int k = 0; k < 4; ++k) {
                    codes[k] = (Bytes)((Shorts)codes[k] * static_cast<std::uint16_t>(weight));
                }
                Bytes interleaved[4];
                interleaveFour<Bytes, Shorts>(codes, interleaved);
                std::memcpy(positions, interleaved, sizeof interleaved);
            } else if constexpr (sizeof(T) == 2) {
                // Each half of the 16 positions widened to two bytes a code.
#pragma GCC unroll 2
                for (unsigned int half = 0; half < 2; ++half) {
                    Shorts wide[4];
#pragma GCC unroll 4
                    for (unsigned int k = 0; k < 4; ++k) {
                        const Bytes zero = {};
                        wide[k] = (Shorts)(half == 0 ? low(codes[k], zero) : high(codes[k], zero)) * weight;
                    }
                    Shorts interleaved[4];
                    interleaveFour<Shorts, Words>(wide, interleaved);
                    std::memcpy(positions + 32 * half, interleaved, sizeof interleaved);
                }
            } else {
                for (unsigned int m = 0; m < groupBytes; ++m) {
                    for (unsigned int k = 0; k < 4; ++k) {
                        positions[4 * m + k] = static_cast<T>(codes[k][m] * weight);
                    }
                }
            }
        }
    }
}

} // namespace Vorq
} // namespace Gwas
