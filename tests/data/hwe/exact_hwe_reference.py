#!/usr/bin/env python3
"""Prints exact Hardy-Weinberg P values for the unit tests, one case a line:
heterozygotes, homozygotes of the first allele, homozygotes of the second
allele, P value (the closest double, as repr prints it).

Written for the tests only, apart from the program's code: it enumerates every
heterozygote count k of the same parity as the rare-allele copies, weighs it by
the exact integer N! / (homr! k! homc!) * 2^k, proportional to its probability
given the allele counts, and sums, in exact rational arithmetic, the weights that
are not greater than the observed one (the exact test of Wigginton, Cutler and
Abecasis, 2005; not the mid-p variant).

Run: python3 exact_hwe_reference.py > exact_hwe_reference.txt
"""
import math
import random
from fractions import Fraction


def exact_hwe_p(hets, hom1, hom2):
    homr, homc = min(hom1, hom2), max(hom1, hom2)
    n = hets + homr + homc
    rare = 2 * homr + hets
    k = rare % 2
    r = (rare - k) // 2
    c = n - k - r
    weight = math.factorial(n) // (math.factorial(r) * math.factorial(k) * math.factorial(c)) * 2 ** k
    weights = {k: weight}
    while k + 2 <= rare:
        weight = weight * 4 * r * c // ((k + 1) * (k + 2))
        r -= 1
        c -= 1
        k += 2
        weights[k] = weight
    observed = weights[hets]
    total = sum(weights.values())
    tail = sum(w for w in weights.values() if w <= observed)
    return Fraction(tail, total)


def cases():
    fixed = [
        # The worked examples, and the first with its homozygotes swapped.
        (0, 5, 5), (2, 4, 4), (40, 50, 10), (40, 10, 50),
        # Monomorphic, single genotypes, and a few small ones.
        (0, 0, 5), (0, 7, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 1), (3, 0, 0), (2, 1, 3),
        (0, 100, 0), (57, 21, 22), (100, 0, 0), (6, 1, 3), (10, 20, 30), (30, 20, 10),
        (500, 400, 100), (400, 500, 100), (1000, 999, 1), (0, 1000, 1000), (2000, 0, 0),
        # Tens of thousands of called genotypes: rare * (2N - rare) no longer fits
        # 32 bits. Near equilibrium (P values of every size) and far from it.
        (25200, 29400, 5400), (25000, 29500, 5500), (24800, 29600, 5600), (24600, 29700, 5700),
        (25600, 29200, 5200), (5400, 25200, 29400), (29400, 5400, 25200),
        (32000, 64000, 4000), (31500, 64250, 4250), (31000, 64500, 4500), (33000, 63500, 3500),
        (50000, 25000, 25000), (49500, 25250, 25250), (50600, 24700, 24700),
        (12600, 14700, 2700), (12450, 14775, 2775), (25000, 5500, 29500), (24000, 30000, 6000), (6000, 30000, 24000),
        (20150, 24900, 4950), (45000, 5000, 50000), (49000, 2000, 49000),
    ]
    rng = random.Random(20240607)
    drawn = []
    for _ in range(150):
        n = rng.randint(1, 60)
        hets = rng.randint(0, n)
        hom1 = rng.randint(0, n - hets)
        drawn.append((hets, hom1, n - hets - hom1))
    return fixed + drawn


def main():
    for hets, hom1, hom2 in cases():
        print(hets, hom1, hom2, repr(float(exact_hwe_p(hets, hom1, hom2))))


if __name__ == "__main__":
    main()
