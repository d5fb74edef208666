#include "core/generator.h"

uint32_t seed[GENERATOR_STREAMS];

namespace {

constexpr double TWO_TO_MINUS_31 = 1.0 / 2147483648.0;

// The low 31 bits of the new state; kept as a signed value so the conversion
// to double is exact and needs no helper.
int32_t step(int i)
{
    seed[i] = generator_step(seed[i]);
    return static_cast<int32_t>(seed[i] & 0x7fffffffu);
}

}  // namespace

uint32_t Rand32(int i)
{
    step(i);
    return seed[i];
}

// Held as a double: narrowing to float would round values near 1 up to 1.0.
double Ranf(int i)
{
    return step(i) * TWO_TO_MINUS_31;
}

int32_t Randm(int32_t m, int i)
{
    return static_cast<int32_t>(m * (step(i) * TWO_TO_MINUS_31));
}
