/*
 * Whole-number draws, each reserving one step of its stream atomically.
 */
#include "core/generator.h"

uint32_t seed[GENERATOR_STREAMS];

uint32_t Rand32(int i)
{
    return generator_step(generator_reserve(i, 1));
}

int32_t Randm(int32_t m, int i)
{
    return static_cast<int32_t>(m * Ranf(i));
}
