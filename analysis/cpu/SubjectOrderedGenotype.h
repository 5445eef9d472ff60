#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SubjectOrderCodes.h"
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
class SubjectOrderedGenotype : public SubjectOrderCodes {
public:
    static constexpr std::size_t groupBytes = 16;

    SubjectOrderedGenotype(const Genotype& genotype, const std::uint32_t* order, std::uint32_t numSubjects);

    std::size_t paddedPositions() const override { return numGroups_ * groupPositions; }
    void codes(std::uint32_t snp, std::uint8_t* out) const override { decode(snp, std::uint8_t{1}, out); }

    // out[i] = weight times the code of the SNP at position i, for every
    // position, and 0 in the padding after the last position.
    template <class T>
    void decode(std::uint32_t snp, T weight, T* out) const {
        decode_<false>(snp, weight, static_cast<const T*>(nullptr), out);
    }
    // The same added to offsets: out[i] = offsets[i] + weight times the code,
    // for every position and the padding.
    template <class T>
    void decodeOnto(std::uint32_t snp, T weight, const T* offsets, T* out) const {
        decode_<true>(snp, weight, offsets, out);
    }

private:
    template <bool Offset, class T>
    void decode_(std::uint32_t snp, T weight, const T* offsets, T* out) const;

    std::size_t numGroups_;
    std::vector<std::uint8_t> bits_;
};

// Sixteen positions at a time in vector registers.
template <bool Offset, class T>
void SubjectOrderedGenotype::decode_(std::uint32_t snp, T weight, const T* offsets, T* out) const {
    typedef std::uint8_t Bytes __attribute__((vector_size(groupBytes)));
    typedef T Decoded __attribute__((vector_size(groupBytes * sizeof(T))));
    const std::uint8_t* bytes = &bits_[snp * numGroups_ * groupBytes];
    for (std::size_t group = 0; group < numGroups_; ++group) {
        Bytes packed;
        std::memcpy(&packed, bytes, sizeof packed);
        for (unsigned int j = 0; j < 4; ++j) {
            const Bytes codes = (packed >> (2 * j)) & 3;
            Decoded decoded = __builtin_convertvector(codes, Decoded) * weight;
            if constexpr (Offset) {
                Decoded offset;
                std::memcpy(&offset, offsets + j * groupBytes, sizeof offset);
                decoded += offset;
            }
            std::memcpy(out + j * groupBytes, &decoded, sizeof decoded);
        }
        bytes += groupBytes;
        if constexpr (Offset) {
            offsets += groupPositions;
        }
        out += groupPositions;
    }
}

} // namespace Vorq
} // namespace Gwas
