#!/usr/bin/env python3
"""Expected residuals of logistic case files, computed exactly:
    cd tests/data/scores && python3 exact-reference.py logistic-....txt ...

Rewrites the last column of each named case file (see reference.R for the
format) with the residuals y - p of the maximum-likelihood fit of its trait
on its covariates, with an intercept. The values are the single-precision
numbers that the files hold, taken exactly; the fit is Newton's method in
60-digit arithmetic (mpmath), each step halved until the deviance falls, to
a gradient below 1e-25 of the columns' magnitudes. For designs that double precision
cannot fit as R's glm does: covariates far out beside ordinary ones, nearly
equal covariates. Needs python3-mpmath.
"""
import struct
import sys

from mpmath import mp, mpf, exp, log, matrix, lu_solve

mp.dps = 60


def single(text):
    return struct.unpack("f", struct.pack("f", float(text)))[0]


def read_case(path):
    with open(path) as f:
        header = f.readline().split()
        rows = [line.split() for line in f if line.strip()]
    kind, num_covariates = header[0], int(header[1])
    assert kind == "logistic", path
    y = [1 if single(r[0]) > 0.5 else 0 for r in rows]
    x = [[mpf(1)] + [mpf(single(v)) for v in r[1:1 + num_covariates]] for r in rows]
    return header, rows, y, x


def deviance(y, x, beta):
    total = mpf(0)
    for yi, xi in zip(y, x):
        eta = sum(b * v for b, v in zip(beta, xi))
        margin = eta if yi else -eta
        total += 2 * (log(1 + exp(-margin)) if margin > 0 else -margin + log(1 + exp(margin)))
    return total


def fit(y, x):
    """Newton's method from the intercept-only fit; a step is halved until the
    deviance falls, and the fit ends when no step lowers it any more, its
    gradient then below 1e-25 of the sums of the columns' magnitudes."""
    p = len(x[0])
    cases = sum(y)
    beta = [log(mpf(cases) / (len(y) - cases))] + [mpf(0)] * (p - 1)
    size = [sum(abs(xi[k]) for xi in x) for k in range(p)]
    current = deviance(y, x, beta)
    while True:
        gradient = [mpf(0)] * p
        information = matrix(p, p)
        for yi, xi in zip(y, x):
            prob = 1 / (1 + exp(-sum(b * v for b, v in zip(beta, xi))))
            for k in range(p):
                gradient[k] += (yi - prob) * xi[k]
                for l in range(p):
                    information[k, l] += prob * (1 - prob) * xi[k] * xi[l]
        step = lu_solve(information, matrix(gradient))
        factor = mpf(1)
        while factor > mpf("1e-30"):
            trial = [b + factor * step[k] for k, b in enumerate(beta)]
            reached = deviance(y, x, trial)
            if reached < current:
                break
            factor /= 2
        else:
            if all(abs(g) <= mpf("1e-25") * s for g, s in zip(gradient, size)):
                return beta
            raise RuntimeError("no convergence")
        beta, current = trial, reached


def main():
    for path in sys.argv[1:]:
        header, rows, y, x = read_case(path)
        beta = fit(y, x)
        with open(path, "w") as f:
            f.write(" ".join(header) + "\n")
            for r, yi, xi in zip(rows, y, x):
                prob = 1 / (1 + exp(-sum(b * v for b, v in zip(beta, xi))))
                # Below the range of double precision a residual is 0.
                residual = mp.nstr(yi - prob, 17) if abs(yi - prob) > mpf("1e-300") else "0"
                f.write(" ".join(r[:-1] + [residual]) + "\n")


if __name__ == "__main__":
    main()
