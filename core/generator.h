// Module-wide table of linear congruential generator states, one stream each.
// Nothing seeds it: every stream starts at 0 when the module is loaded.
#pragma once

#include <cstdint>

constexpr int GENERATOR_STREAMS = 256;

extern uint32_t seed[GENERATOR_STREAMS];

// The step that begins every draw: a stream's next state.
constexpr uint32_t generator_step(uint32_t state)
{
    return state * 1103515245u + 12345u;
}

// Each draw advances stream i by one step and leaves the others alone.
uint32_t Rand32(int i);
int32_t Randm(int32_t m, int i);  // m * Ranf(i), truncated toward zero

// [0, 1): the low 31 bits of the new state times 2^-31, exact. Held as a
// double: narrowing to float would round values near 1 up to 1.0. The
// exchange makes the same draw through an integer threshold.
inline double Ranf(int i)
{
    seed[i] = generator_step(seed[i]);
    return static_cast<int32_t>(seed[i] & 0x7fffffffu) * (1.0 / 2147483648.0);
}
