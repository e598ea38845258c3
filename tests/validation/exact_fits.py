#!/usr/bin/env python3
"""Computes the figures of the problems `regressions-batch verifie` runs, exactly: the
least-squares fit of the values as written, in rational arithmetic, square roots to 60 digits.

    tests/validation/exact_fits.py certifies/*.txt     # rewrites each file's figures
    tests/validation/exact_fits.py --hard tests/validation/data/precision

The first form keeps each file's title, model and data (the public linear problems of the NIST
StRD, reference data in the public domain); the second writes the hard cases of the accuracy
tests.
"""
import sys
from decimal import Decimal, getcontext
from fractions import Fraction as Fr
from pathlib import Path

getcontext().prec = 60


def exact_fit(rows, kind, degree, origin):
    design, ys = [], []
    for xs, y in rows:
        if kind == "polynomial":
            x = Fr(xs[0])
            columns = [x**k for k in range(1, degree + 1)]
        else:
            columns = [Fr(v) for v in xs]
        design.append(columns if origin else [Fr(1)] + columns)
        ys.append(Fr(y))
    n, p = len(design), len(design[0])
    gram = [[sum(r[a] * r[b] for r in design) for b in range(p)] for a in range(p)]
    right = [sum(r[a] * y for r, y in zip(design, ys)) for a in range(p)]
    m = [gram[a][:] + [Fr(int(a == b)) for b in range(p)] for a in range(p)]
    for k in range(p):
        pivot = next(r for r in range(k, p) if m[r][k] != 0)
        m[k], m[pivot] = m[pivot], m[k]
        m[k] = [v / m[k][k] for v in m[k]]
        for r in range(p):
            if r != k and m[r][k] != 0:
                f = m[r][k]
                m[r] = [a - f * b for a, b in zip(m[r], m[k])]
    inverse = [row[p:] for row in m]
    b = [sum(inverse[a][k] * right[k] for k in range(p)) for a in range(p)]
    rss = sum((y - sum(r[a] * b[a] for a in range(p))) ** 2 for r, y in zip(design, ys))
    df = n - p
    mean = sum(ys) / n
    tss = sum(y * y for y in ys) if origin else sum((y - mean) ** 2 for y in ys)
    s2 = rss / df
    dec = lambda f: Decimal(f.numerator) / Decimal(f.denominator)
    fit = {"coefficient": [dec(v) for v in b],
           "ecart": [dec(s2 * inverse[a][a]).sqrt() for a in range(p)],
           "ecart_residuel": dec(s2).sqrt(), "r2": dec(1 - rss / tss)}
    explained = p if origin else p - 1
    fit["f"] = dec((tss - rss) / explained / s2) if rss != 0 else None
    return fit


def text(v):
    return "sans_objet" if v is None else format(v, ".25g")


def write(folder, name, description, kind, degree, origin, rows):
    fit = exact_fit(rows, kind, degree, origin)
    first = 1 if origin else 0
    lines = [f"# {name} : {description}",
             f"modele {kind} {degree}" + (" sans_constante" if origin else "")]
    for i, (c, e) in enumerate(zip(fit["coefficient"], fit["ecart"])):
        lines.append(f"coefficient {i + first} {text(c)} {text(e)}")
    for key in ("ecart_residuel", "r2", "f"):
        lines.append(f"{key} {text(fit[key])}")
    lines.append("donnees")
    lines += [" ".join(xs + [y]) for xs, y in rows]
    Path(folder, name + ".txt").write_text("\n".join(lines) + "\n")


def decimal(f):
    return str(Decimal(f.numerator) / Decimal(f.denominator))


def hard_cases():
    noise = lambda k, m, d: Fr((k * 37) % m - m // 2, d)
    yield ("Degre6X1e6", "degré 6 sur X de 1000000 à 1000010", "polynomial", 6, False,
           [([decimal(1000000 + Fr(k, 4))],
             decimal(3 + 2 * Fr(k, 4) - Fr(k, 4) ** 2 / 2 + Fr(k, 4) ** 3 / 100 + noise(k, 11, 10)))
            for k in range(41)])
    yield ("QuadratiqueX1e8", "parabole sur X de 100000000 à 100000024", "polynomial", 2, False,
           [([str(100000000 + k)], decimal(5 + Fr(3, 10) * k + Fr(10365, 1000000) * k * k
                                           + Fr((k * 7) % 5 - 2, 10))) for k in range(25)])
    yield ("DecalageY1e8", "droite de Y autour de 100000000, bruit de 0,3", "polynomial", 1,
           False, [([str(k)], decimal(100000000 + 3 * k + noise(k, 11, 10))) for k in range(1, 31)])
    yield ("DroiteR2", "droite dont 1 - R² vaut environ 1E-14", "polynomial", 1, False,
           [([str(k)], decimal(1000 + 50 * k + noise(k, 11, 100000))) for k in range(1, 31)])
    yield ("Y1e12", "droite de Y autour de 1E12", "polynomial", 1, False,
           [([str(k)], decimal(10**12 + 3 * k + Fr((k * 7) % 5 - 2, 10))) for k in range(1, 31)])


def read(path):
    lines = Path(path).read_text().splitlines()
    name, description = lines[0][2:].split(" : ", 1)
    model = lines[1].split()
    data = lines[lines.index("donnees") + 1:]
    rows = [(line.split()[:-1], line.split()[-1]) for line in data if line.strip()]
    return (name, description, model[1], int(model[2]), len(model) > 3, rows)


if __name__ == "__main__":
    if sys.argv[1] == "--hard":
        for case in hard_cases():
            write(sys.argv[2], *case)
    else:
        for path in sys.argv[1:]:
            write(Path(path).parent, *read(path))
