#pragma once

#include <cstdint>
#include <vector>

#include "Genotype.h"
#include "GenotypeInternal.h"

namespace DataInternal {

// The writers of a genotype body's codes into the packed matrix, one per
// layout of the body's rows. Both take store(row, column, code) for every
// genotype of a row, then endRow(row).

// Subject rows are the matrix's own rows: each code goes straight into place.
class SubjectRowCells {
public:
    static const bool snpRows = false;

    SubjectRowCells(unsigned char* matrix, std::uint64_t numSnps, std::uint64_t)
        : matrix_(matrix), rowBytes_((numSnps + 3) / 4) {}

    void store(std::uint64_t subject, std::uint64_t snp, unsigned char code) {
        storeGenotype(matrix_ + subject * rowBytes_, snp, code);
    }
    void endRow(std::uint64_t) {}

private:
    unsigned char* matrix_;
    std::uint64_t rowBytes_;
};

// A SNP row holds one genotype for each matrix row, so storing it in place
// would touch a distant byte (and page) per genotype. The codes of a block of
// consecutive SNPs are packed subject by subject first, and each subject's
// run of bytes is copied into the matrix once the block is complete.
class SnpRowCells {
public:
    static const bool snpRows = true;

    SnpRowCells(unsigned char* matrix, std::uint64_t numSnps, std::uint64_t numSubjects);

    void store(std::uint64_t snp, std::uint64_t subject, unsigned char code) {
        storeGenotype(&block_[subject * blockBytes], snp % blockSnps, code);
    }
    void endRow(std::uint64_t snp) {
        if ((snp + 1) % blockSnps == 0 || snp + 1 == numSnps_) {
            flush_(snp - snp % blockSnps, snp % blockSnps + 1);
        }
    }

private:
    static const std::uint64_t blockSnps = 256;
    static const std::uint64_t blockBytes = blockSnps / 4;

    void flush_(std::uint64_t firstSnp, std::uint64_t count);

    unsigned char* matrix_;
    std::uint64_t rowBytes_;
    std::uint64_t numSnps_;
    std::uint64_t numSubjects_;
    std::vector<unsigned char> block_;
};

} // namespace DataInternal
