#!/usr/bin/env python3
"""Writes the result file that vorq --cpu must write for a data set made by
generate_data (native "#Mk" code genotype file, map file, phenotype file).

Written for the tests only, apart from the program's code and from its test
helpers: it reads the three files, fills missing trait values in, computes the
scores (deviation from the mean; the logistic or least-squares residual on the
covariates; the trait values with --score), orders the subjects, scans every
dimension with cross-validation and the permutation test, and writes the
result file. Single-precision steps are rounded to single precision one
operation at a time; the random numbers are the C library's rand(), called
through ctypes, so the script must run where the program runs (glibc).

The result files of the end-to-end cases tests/e2e/vorq/independent-*/ come
from it: in a directory where a case's cmd has run, give it --prefix g and the
vorq options of the cmd other than the file names, for example:
  python3 independent_scan.py --prefix g --seed 5 --from-dim 1 --to-dim 3 \
      -m 3 --partitions 7 --perm-pow 2 --out result.txt
"""
import argparse
import ctypes
import math
import struct

libc = ctypes.CDLL("libc.so.6")
MISSING_PHENO = ('.', '?', '-', 'N/A')


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


# ---------------- input files ----------------

def read_genotypes(path):
    rows = [line.split() for line in open(path) if line.split()]
    assert rows[0][0] == '#Mk'
    subjects = rows[0][1:]
    names = [row[0] for row in rows[1:]]
    codes = [[int(t) if t in ('0', '1', '2') else 3 for t in row[1:]] for row in rows[1:]]
    return names, subjects, codes  # codes[snp][subject], 3 = missing


def read_map(path, names):
    locations = {}
    for line in open(path):
        t = line.split()
        if t:
            locations[t[0]] = (int(t[1]), int(t[2]))
    return [locations[n] for n in names]


def fill_column(tokens):
    """The values of one phenotype column, missing ones filled in, and its
    case threshold (None for a quantitative column)."""
    missing = [t in MISSING_PHENO for t in tokens]
    values = [0.0 if m else f32(float(t)) for t, m in zip(tokens, missing)]
    entries = []
    for v, m in zip(values, missing):
        if m:
            continue
        for e in entries:
            if abs(f32(v - e[0])) < 1e-6:
                e[1] += 1
                break
        else:
            if len(entries) == 2:
                break
            entries.append([v, 1])
    else:
        while len(entries) < 2:
            entries.append([0.0, 0])
        high, low = entries
        if low[0] > high[0]:
            high, low = low, high
        fill = high[0] if high[1] > low[1] else low[0]
        return [fill if m else v for v, m in zip(values, missing)], f32(f32(low[0] + high[0]) * f32(0.5))
    total, count = 0.0, 0
    for v, m in zip(values, missing):
        if not m:
            total = f32(total + v)
            count += 1
    mean = f32(total / count) if count else 0.0
    return [mean if m else v for v, m in zip(values, missing)], None


def read_phenotypes(path, subjects):
    rows = [line.split() for line in open(path) if line.split()]
    names = rows[0][1:]
    by_subject = {row[0]: row[1:] for row in rows[1:]}
    columns = []
    for k, name in enumerate(names):
        values, threshold = fill_column([by_subject[s][k] for s in subjects])
        columns.append((name, values, threshold))
    covariates = [c[1] for c in columns if c[0].startswith('#')]
    traits = [c for c in columns if not c[0].startswith('#')]
    return covariates, traits


# ---------------- scores ----------------

def deviations_from_mean(values):
    total = 0.0
    for v in values:
        total = f32(total + v)
    mean = f32(total / f32(len(values)))
    return [f32(v - mean) for v in values]


def logistic_residuals(y, covariates):
    n, m = len(y), len(covariates)
    p = m + 1
    x = [[1.0] + [covariates[k][i] for k in range(m)] for i in range(n)]
    case = [1.0 if v > 0.5 else 0.0 for v in y]
    num_cases = int(sum(case))
    mean, sd = [0.0] * p, [1.0] * p
    for k in range(1, p):
        s = ss = 0.0
        for i in range(n):
            s += x[i][k]
            ss += x[i][k] * x[i][k]
        mean[k] = s / n
        sd[k] = math.sqrt(abs(ss / n - mean[k] * mean[k]))
        for i in range(n):
            x[i][k] = (x[i][k] - mean[k]) / sd[k]
    beta = [math.log(num_cases / (n - num_cases))] + [0.0] * m
    previous = 1e10
    for _ in range(20000):
        system = [[0.0] * (p + 1) for _ in range(p)]
        deviance = 0.0
        for i in range(n):
            eta = beta[0]
            for k in range(1, p):
                eta += x[i][k] * beta[k]
            if eta > 15:
                w = math.exp(-eta)
                log_p = -w
                prob = math.exp(log_p)
                log_q = -eta
            elif eta < -15:
                w = math.exp(eta)
                prob = w
                log_p = eta
                log_q = -w
            else:
                prob = 1.0 / (math.exp(-eta) + 1.0)
                log_p = math.log(prob)
                log_q = math.log(1.0 - prob)
                w = (1.0 - prob) * prob
            deviance = deviance - 2 * case[i] * log_p - 2 * (1 - case[i]) * log_q
            for k in range(p):
                system[k][p] += (case[i] - prob) * x[i][k]
                for j in range(k, p):
                    system[k][j] += x[i][k] * x[i][j] * w
        for k in range(p):
            for j in range(k):
                system[k][j] = system[j][k]
        for r in range(p):
            pivot = system[r][r]
            system[r][r] = 1.0
            system[r] = [e / pivot for e in system[r]]
            for s in range(p):
                if s != r:
                    f = system[s][r]
                    system[s][r] = 0.0
                    system[s] = [system[s][j] - f * system[r][j] for j in range(p + 1)]
        beta = [beta[k] + system[k][p] for k in range(p)]
        if not abs(previous - deviance) > 1e-7:
            break
        previous = deviance
    else:
        raise RuntimeError('the logistic regression does not converge')
    for k in range(1, p):
        beta[k] = beta[k] / sd[k]
        beta[0] = beta[0] - beta[k] * mean[k]
    residuals = []
    for i in range(n):
        eta = beta[0]
        for k in range(1, p):
            eta += covariates[k - 1][i] * beta[k]
        e = math.exp(eta)
        residuals.append(f32(y[i] - e / (e + 1)))
    return residuals


def hypotenuse(a, b):
    a, b = abs(a), abs(b)
    if a > b:
        return a * math.sqrt(1.0 + (b / a) * (b / a))
    if b < 1e-8:
        return 0.0
    return b * math.sqrt(1.0 + (a / b) * (a / b))


def with_sign_of(a, b):
    return abs(a) if b >= 0.0 else -abs(a)


def rotate(matrix, first, second, c, s):
    for row in matrix:
        y, z = row[first], row[second]
        row[first] = y * c + z * s
        row[second] = z * c - y * s


def svd(a, eps):
    """Golub-Reinsch: a (m x n) becomes U; returns w and V. Zero tests are
    magnitudes below 1e-8, negligibility is the absolute eps, at most 30
    sweeps per singular value."""
    m, n = len(a), len(a[0])
    w, r = [0.0] * n, [0.0] * n
    v = [[0.0] * n for _ in range(n)]
    g = scale = 0.0
    for i in range(n):
        l = i + 1
        r[i] = scale * g
        g = s = scale = 0.0
        if i < m:
            scale = sum(abs(a[k][i]) for k in range(i, m))
            if abs(scale) >= 1e-8:
                for k in range(i, m):
                    a[k][i] /= scale
                    s += a[k][i] * a[k][i]
                f = a[i][i]
                g = -with_sign_of(math.sqrt(s), f)
                h = f * g - s
                a[i][i] = f - g
                for j in range(l, n):
                    s = 0.0
                    for k in range(i, m):
                        s += a[k][i] * a[k][j]
                    f = s / h
                    for k in range(i, m):
                        a[k][j] += f * a[k][i]
                for k in range(i, m):
                    a[k][i] *= scale
        w[i] = scale * g
        g = s = scale = 0.0
        if i < m and i != n - 1:
            for k in range(l, n):
                scale += abs(a[i][k])
            if abs(scale) >= 1e-8:
                for k in range(l, n):
                    a[i][k] /= scale
                    s += a[i][k] * a[i][k]
                f = a[i][l]
                g = -with_sign_of(math.sqrt(s), f)
                h = f * g - s
                a[i][l] = f - g
                for k in range(l, n):
                    r[k] = a[i][k] / h
                for j in range(l, m):
                    s = 0.0
                    for k in range(l, n):
                        s += a[j][k] * a[i][k]
                    for k in range(l, n):
                        a[j][k] += s * r[k]
                for k in range(l, n):
                    a[i][k] *= scale
    l = n
    for i in range(n - 1, -1, -1):
        if i < n - 1:
            if abs(g) >= 1e-8:
                for j in range(l, n):
                    v[j][i] = (a[i][j] / a[i][l]) / g
                for j in range(l, n):
                    s = 0.0
                    for k in range(l, n):
                        s += a[i][k] * v[k][j]
                    for k in range(l, n):
                        v[k][j] += s * v[k][i]
            for j in range(l, n):
                v[i][j] = v[j][i] = 0.0
        v[i][i] = 1.0
        g = r[i]
        l = i
    for i in range(min(m, n) - 1, -1, -1):
        l = i + 1
        g = w[i]
        for j in range(l, n):
            a[i][j] = 0.0
        if abs(g) >= 1e-8:
            g = 1.0 / g
            for j in range(l, n):
                s = 0.0
                for k in range(l, m):
                    s += a[k][i] * a[k][j]
                f = (s / a[i][i]) * g
                for k in range(i, m):
                    a[k][j] += f * a[k][i]
            for j in range(i, m):
                a[j][i] *= g
        else:
            for j in range(i, m):
                a[j][i] = 0.0
        a[i][i] += 1.0
    for k in range(n - 1, -1, -1):
        for _ in range(30):
            l = k
            while abs(r[l]) >= eps and abs(w[l - 1]) >= eps:
                l -= 1
            if abs(r[l]) >= eps:
                c, s = 0.0, 1.0
                for i in range(l, k + 1):
                    f = s * r[i]
                    r[i] = c * r[i]
                    if abs(f) < eps:
                        break
                    g = w[i]
                    h = hypotenuse(f, g)
                    w[i] = h
                    h = 1.0 / h
                    c, s = g * h, -f * h
                    rotate(a, l - 1, i, c, s)
            z = w[k]
            if l == k:
                if z < 0.0:
                    w[k] = -z
                    for row in v:
                        row[k] = -row[k]
                break
            x, y, g, h = w[l], w[k - 1], r[k - 1], r[k]
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y)
            g = hypotenuse(f, 1.0)
            f = ((x - z) * (x + z) + h * ((y / (f + with_sign_of(g, f))) - h)) / x
            c = s = 1.0
            for j in range(l, k):
                i = j + 1
                g, y = r[i], w[i]
                h, g = s * g, c * g
                z = hypotenuse(f, h)
                r[j] = z
                if z != 0.0:
                    c, s = f / z, h / z
                f = x * c + g * s
                g = g * c - x * s
                h = y * s
                y *= c
                rotate(v, j, i, c, s)
                z = hypotenuse(f, h)
                w[j] = z
                if z != 0.0:
                    z = 1.0 / z
                    c, s = f * z, h * z
                f = c * g + s * y
                x = c * y - s * g
                rotate(a, j, i, c, s)
            r[l] = 0.0
            r[k] = f
            w[k] = x
    return w, v


def pseudo_inverse(a, eps):
    size = len(a)
    u = [row[:] for row in a]
    w, v = svd(u, eps)
    for j in range(size):
        for k in range(size):
            total = 0.0
            for l in range(size):
                if abs(w[l]) > eps:
                    total += v[j][l] * u[k][l] / w[l]
            a[j][k] = total


def least_squares_residuals(values, covariates):
    n, p = len(values), len(covariates) + 1
    x = [[1.0] + [c[i] for c in covariates] for i in range(n)]
    a = [[0.0] * p for _ in range(p)]
    for r in range(p):
        for c in range(r, p):
            total = 0.0
            for i in range(n):
                total += x[i][r] * x[i][c]
            a[r][c] = a[c][r] = total
    pseudo_inverse(a, 1e-8)
    xty = [0.0] * p
    for j in range(p):
        for i in range(n):
            xty[j] += x[i][j] * values[i]
    b = [0.0] * p
    for r in range(p):
        for j in range(p):
            b[r] += a[r][j] * xty[j]
    residuals = []
    for i in range(n):
        fitted = 0.0
        for j in range(p):
            fitted = f32(fitted + f32(x[i][j] * b[j]))
        residuals.append(f32(values[i] - fitted))
    return residuals


# ---------------- the scan ----------------

def shuffle(items):
    for i in range(1, len(items)):
        j = libc.rand() % (i + 1)
        if i != j:
            items[i], items[j] = items[j], items[i]


def subject_order(scores):
    order = list(range(len(scores)))
    j, i = 0, len(order) - 1
    while j < i:
        if scores[order[i]] >= 0.0:
            order[j], order[i] = order[i], order[j]
            j += 1
        else:
            i -= 1
    cases = sum(1 for s in scores if s >= 0.0)
    head, tail = order[:cases], order[cases:]
    if head:
        shuffle(head)
    if tail:
        shuffle(tail)
    return head + tail


def score_ratio(scores):
    positive = negative = 0.0
    for s in scores:
        if s >= 0.0:
            positive = f32(positive + s)
        else:
            negative = f32(negative + s)
    if abs(positive) < 1e-6 or abs(negative) < 1e-6:
        raise RuntimeError('the scores lack polymorphism')
    return f32(positive / negative)


class Scan:
    def __init__(self, codes, order, scores, num_partitions):
        self.codes, self.order, self.scores, self.k = codes, order, scores, num_partitions
        self.known_ratio = None

    def ratio(self):
        if self.known_ratio is None:
            self.known_ratio = score_ratio(self.scores)
        return self.known_ratio

    def sums(self, scores, combination):
        cells = 3 ** len(combination)
        case = [[0.0] * cells for _ in range(self.k)]
        ctrl = [[0.0] * cells for _ in range(self.k)]
        for position, subject in enumerate(self.order):
            cell, weight = 0, 1
            for snp in combination:
                code = self.codes[snp][subject]
                if code == 3:
                    break
                cell += code * weight
                weight *= 3
            else:
                x = scores[subject]
                side = case if x >= 0.0 else ctrl
                p = position % self.k
                side[p][cell] = f32(side[p][cell] + x)
        case_total, ctrl_total = [0.0] * cells, [0.0] * cells
        for p in range(self.k):
            for c in range(cells):
                case_total[c] = f32(case_total[c] + case[p][c])
                ctrl_total[c] = f32(ctrl_total[c] + ctrl[p][c])
        train_case = [[f32(case_total[c] - case[p][c]) for c in range(cells)] for p in range(self.k)]
        train_ctrl = [[f32(ctrl_total[c] - ctrl[p][c]) for c in range(cells)] for p in range(self.k)]
        return train_case, train_ctrl, case, ctrl

    def training_values(self, combination):
        train_case, train_ctrl, _, _ = self.sums(self.scores, combination)
        values = []
        for p in range(self.k):
            value = 0.0
            for tc, tn in zip(train_case[p], train_ctrl[p]):
                if tn > -1e-6 or self.ratio() >= f32(tc / tn):
                    value = f32(value + tc)
                else:
                    value = f32(value - tn)
            values.append(value)
        return values

    def testing_accuracy(self, scores, combination):
        train_case, train_ctrl, case, ctrl = self.sums(scores, combination)
        accuracy = 0.0
        for p in range(self.k):
            correct = mass = 0.0
            for tc, tn, sc, sn in zip(train_case[p], train_ctrl[p], case[p], ctrl[p]):
                if tn > -1e-6:
                    if tc > 1e-6:
                        correct = f32(correct + sc)
                elif self.ratio() >= f32(tc / tn):
                    correct = f32(correct + sc)
                else:
                    correct = f32(correct - sn)
                mass = f32(mass + f32(sc - sn))
            if mass > 1e-6:
                accuracy = f32(accuracy + f32(correct / mass))
        return f32(accuracy / f32(self.k))


def all_combinations(n, k):
    a = list(range(k))
    while True:
        yield list(a)
        i = k - 1
        while i >= 0 and a[i] == n - k + i:
            i -= 1
        if i < 0:
            return
        a[i] += 1
        for j in range(i + 1, k):
            a[j] = a[j - 1] + 1


def combinations_with_seeds(seeds, n, k):
    for index, seed in enumerate(seeds):
        if len(seed) > k:
            continue
        rests = [[]] if len(seed) == k else all_combinations(n, k - len(seed))
        for rest in rests:
            if set(rest) & seed:
                continue
            combination = seed | set(rest)
            if not any(earlier <= combination for earlier in seeds[:index]):
                yield sorted(combination)


def too_close(combination, locations, distance):
    for i, a in enumerate(combination):
        for b in combination[i + 1:]:
            if locations[a][0] != 0 and locations[a][0] == locations[b][0] and \
                    abs(locations[a][1] - locations[b][1]) < distance:
                return True
    return False


def scan_dimension(scan, combinations, names, locations, args, lines):
    selected = [[] for _ in range(scan.k)]
    for combination in combinations:
        if too_close(combination, locations, args.dist):
            continue
        values = scan.training_values(combination)
        for p, best in enumerate(selected):
            at = next((q for q, entry in enumerate(best) if values[p] >= entry[1]), len(best))
            best.insert(at, (tuple(combination), values[p]))
            del best[args.m:]
    cvc = {}
    for best in selected:
        for combination, _ in best:
            cvc[combination] = cvc.get(combination, 0) + 1
    threshold = args.cvc if args.cvc is not None else (2 * scan.k + 2) // 3
    candidates = sorted(c for c, n in cvc.items() if n >= threshold)
    permutations = 10 ** args.perm_pow
    permuted = list(scan.scores)
    for candidate in candidates:
        observed = scan.testing_accuracy(scan.scores, candidate)
        reached = 0
        for _ in range(permutations):
            if args.pair:
                for j in range(0, len(permuted), 2):
                    if libc.rand() % 2 != 0:
                        permuted[j], permuted[j + 1] = permuted[j + 1], permuted[j]
            else:
                shuffle(permuted)
            if scan.testing_accuracy(permuted, candidate) >= observed:
                reached += 1
        p_value = reached / permutations
        line = ''.join('%d\t%s\t' % (locations[s][0], names[s]) for s in candidate)
        line += '%d/%d\t%.4f%%\t' % (cvc[candidate], scan.k, f32(observed * f32(100.0)))
        line += ('<%.4e' % (1.0 / permutations)) if p_value == 0 else '%.4e' % p_value
        lines.append(line)
    lines.extend([] if candidates else ['(None)'])
    lines.append('')
    return {s for c in candidates for s in c}


def scan_dimensions(scan, dims, names, locations, seeds, args, lines, cut):
    union = set()
    for d in dims:
        lines.append('1D Association(s): ' if d < 2 else '%dD Joint Association(s): ' % d)
        lines.append('')
        header = 'Chr\tSNP\t' if d == 1 else ''.join('Chr[%d]\tSNP[%d]\t' % (i, i) for i in range(1, d + 1))
        lines.extend([header + 'CVC\tAccuracy\tP-value', ''])
        if len(names) < d:
            lines.extend(['(None, because the %sdata just contains %d SNP(s))' % ('cut ' if cut else '', len(names)),
                          ''])
            continue
        if seeds is None:
            combinations = all_combinations(len(names), d)
        else:
            index = {name: i for i, name in enumerate(names)}
            carried = [{index[n] for n in seed} for seed in seeds if all(n in index for n in seed)]
            combinations = combinations_with_seeds(carried, len(names), d)
        union |= scan_dimension(scan, combinations, names, locations, args, lines)
    return union


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--prefix', required=True)
    parser.add_argument('--seed', type=int, required=True)
    parser.add_argument('--from-dim', type=int, required=True)
    parser.add_argument('--to-dim', type=int, required=True)
    parser.add_argument('--cut', type=int)
    parser.add_argument('--partitions', type=int, default=10)
    parser.add_argument('--cvc', type=int)
    parser.add_argument('-m', type=int, default=1)
    parser.add_argument('--perm-pow', type=int, default=3)
    parser.add_argument('--dist', type=int, default=0)
    parser.add_argument('--pair', action='store_true')
    parser.add_argument('--score', action='store_true')
    parser.add_argument('--snpcombs')
    parser.add_argument('--out', required=True)
    args = parser.parse_args()

    libc.srand(args.seed)
    names, subjects, codes = read_genotypes(args.prefix + '-genotype.txt')
    locations = read_map(args.prefix + '-map.txt', names)
    covariates, traits = read_phenotypes(args.prefix + '-phenotype.txt', subjects)
    seeds = None
    if args.snpcombs:
        seeds = [line.split() for line in open(args.snpcombs) if line.split()]
    lines = []
    for name, values, threshold in traits:
        if args.score:
            scores = values
        elif not covariates:
            scores = deviations_from_mean(values)
        elif threshold is not None:
            scores = logistic_residuals([1.0 if v >= threshold else 0.0 for v in values], covariates)
        else:
            scores = least_squares_residuals(values, covariates)
        scan = Scan(codes, subject_order(scores), scores, args.partitions)
        lines.extend(['Trait\t' + name, ''])
        upper = min(args.to_dim, args.cut - 1) if args.cut else args.to_dim
        union = scan_dimensions(scan, range(args.from_dim, upper + 1), names, locations, seeds, args, lines, False)
        if args.cut and upper < args.to_dim:
            kept = sorted(union)
            scan.codes = [codes[s] for s in kept]
            scan_dimensions(scan, range(upper + 1, args.to_dim + 1), [names[s] for s in kept],
                            [locations[s] for s in kept], seeds, args, lines, True)
        lines.append('')
    with open(args.out, 'w') as out:
        out.write(''.join(line + '\n' for line in lines))


main()
