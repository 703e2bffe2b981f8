#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes inputs for seriove-calc on which two builds of it must agree byte
for byte (scripts/cross-test.sh compares a cross-built tool with the native
one on them). One value a line on standard output.

  agreement-inputs.py values SEED COUNT     mixed typed values: whole
      numbers, decimals, letters (4k7), exponents, long texts near the
      midpoints of singles, refused and overflowing texts
  agreement-inputs.py midpoints SEED COUNT  texts of 20 to 38 significant
      digits next to the midpoint between two neighbouring singles, where
      a reader that rounds differently anywhere gives another single
  agreement-inputs.py voltages SEED COUNT   output voltages for the divider
      modes, good and bad
"""
import random
import struct
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 400


def single(bits):
    return struct.unpack('<f', struct.pack('<I', bits))[0]


def bits_of(value):
    return struct.unpack('<I', struct.pack('<f', value))[0]


def near_midpoint(rng, bits):
    """A decimal text within a unit of its last digit of the exact midpoint
    between the single with these bits and the next one up."""
    midpoint = (Fraction(single(bits)) + Fraction(single(bits + 1))) / 2
    exact = format(Decimal(midpoint.numerator) / Decimal(midpoint.denominator), 'e')
    mantissa, exponent = exact.split('e')
    digits = mantissa.replace('.', '')[:rng.randint(20, 38)]
    digits = str(max(1, int(digits) + rng.choice([-1, 0, 0, 1])))
    exponent = int(exponent)
    if rng.random() < 0.5:
        return digits[0] + '.' + digits[1:] + 'E' + str(exponent)
    return digits + 'e' + str(exponent - (len(digits) - 1))


def midpoint(rng):
    if rng.random() < 0.7:  # where resistances lie
        low, high = bits_of(0.01), bits_of(1e9)
    else:  # anywhere in the single range, denormals included
        low, high = 1, 0x7F7FFFFE
    return near_midpoint(rng, rng.randint(low, high))


ODD_TEXTS = ['', ' ', '-5', '0', '-0', '1E4932', '1E0500', '1E-4999', 'abc', '1,5', '3.4028236E38',
             '3.4028235E38', '1e38', '1e-46', '1E5000', ' 12 ', '1.2.3', '+4.7', '9' * 40, '1' + '0' * 30,
             '1.8E-4951', '4E-4951', '2147483647', '99999999.5', '1.1E4932', '-1E-4951']
LETTER_TEXTS = ['4k7', '2M2', 'R47', '470R', '4.7k', '1k', '33K', '0R1', '1M', '10k5', '4m7', '5x', '12kk']


def value(rng):
    r = rng.random()
    if r < 0.25:
        return str(rng.randint(1, 20000000))
    if r < 0.45:
        return '%.*f' % (rng.randint(0, 4), rng.uniform(0, 100000))
    if r < 0.55:
        return rng.choice(LETTER_TEXTS)
    if r < 0.65:
        return '%de%d' % (rng.randint(1, 9999), rng.randint(-45, 40))
    if r < 0.75:
        return midpoint(rng)
    if r < 0.8:
        return rng.choice(ODD_TEXTS)
    if r < 0.9:
        return '%.*g' % (rng.randint(5, 25), rng.uniform(0.5, 2e7))
    return repr(rng.uniform(-1000, 1000))


def voltage(rng):
    if rng.random() < 0.8:
        return '%.*f' % (rng.randint(0, 3), rng.uniform(0.01, 11.99))
    return rng.choice(['0', '12', '-1', '5V', '3.3', '1e-3', 'abc', '11.999', '0.0001', '6'])


def main():
    kinds = {'values': value, 'midpoints': midpoint, 'voltages': voltage}
    if len(sys.argv) != 4 or sys.argv[1] not in kinds:
        sys.exit(__doc__)
    rng = random.Random(int(sys.argv[2]))
    make = kinds[sys.argv[1]]
    sys.stdout.write(''.join(make(rng) + '\n' for _ in range(int(sys.argv[3]))))


if __name__ == '__main__':
    main()
