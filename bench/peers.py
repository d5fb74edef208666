"""What a user might run instead of the object: the same crossover of two
32-element parents at 50 %, timed in this process. Prints one CSV line a row,
`peer,length,microseconds per crossover` (median of 5 runs).

Run by bench/run with Debian's /usr/bin/python3 (python3-deap, python3-numpy).
"""
import random
import statistics
import sys
import timeit

import numpy
from deap import tools

PARENT_LENGTH = 32
PROBABILITY = 0.5
LENGTHS = (1, 4, 16)
BATCH = 10_000
REPEATS = 5


def segment_crossover(a, b, length, probability=PROBABILITY, draw=random.random):
    """Children of a and b: each segment of `length` exchanged with the probability."""
    child_a, child_b = list(a), list(b)
    common = min(len(a), len(b))
    for start in range(0, common, length):
        if draw() < probability:
            end = min(start + length, common)
            child_a[start:end], child_b[start:end] = b[start:end], a[start:end]
    return child_a, child_b


def numpy_crossover(a, b, length, rng, probability=PROBABILITY):
    """The same on arrays whose last axis is the parent: one pair, or a batch of pairs."""
    n = a.shape[-1]
    segments = -(-n // length)
    exchanged = rng.random(a.shape[:-1] + (segments,)) < probability
    mask = numpy.repeat(exchanged, length, axis=-1)[..., :n]
    return numpy.where(mask, b, a), numpy.where(mask, a, b)


def microseconds(call, per_call=1):
    """Median over REPEATS runs of the time of one call, divided by per_call."""
    timer = timeit.Timer(call)
    number, _ = timer.autorange()
    runs = timer.repeat(repeat=REPEATS, number=number)
    return statistics.median(runs) / number / per_call * 1e6


def main():
    random.seed(1)
    rng = numpy.random.default_rng(1)
    a = list(range(1, PARENT_LENGTH + 1))
    b = list(range(101, PARENT_LENGTH + 101))
    pair_a, pair_b = numpy.array(a, dtype=numpy.int32), numpy.array(b, dtype=numpy.int32)
    batch_a, batch_b = numpy.tile(pair_a, (BATCH, 1)), numpy.tile(pair_b, (BATCH, 1))

    # The peers do the whole work: at probability 1 every segment is exchanged, at 0 none.
    for length in LENGTHS:
        assert segment_crossover(a, b, length, 1.0) == (b, a)
        assert segment_crossover(a, b, length, 0.0) == (a, b)
        for x, y in ((pair_a, pair_b), (batch_a, batch_b)):
            for probability, want_a, want_b in ((1.0, y, x), (0.0, x, y)):
                child_a, child_b = numpy_crossover(x, y, length, rng, probability)
                assert (child_a == want_a).all() and (child_b == want_b).all()

    # cxUniform exchanges in place, element by element: segment length 1.
    ind_a, ind_b = list(a), list(b)
    rows = [("deap-cxUniform", 1, microseconds(lambda: tools.cxUniform(ind_a, ind_b, PROBABILITY)))]
    for length in LENGTHS:
        rows.append(("python-segments", length, microseconds(lambda: segment_crossover(a, b, length))))
    for length in LENGTHS:
        rows.append(("numpy-pair", length,
                     microseconds(lambda: numpy_crossover(pair_a, pair_b, length, rng))))
    for length in LENGTHS:
        rows.append(("numpy-batch", length,
                     microseconds(lambda: numpy_crossover(batch_a, batch_b, length, rng), BATCH)))

    for peer, length, us in rows:
        print(f"{peer},{length},{us:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
