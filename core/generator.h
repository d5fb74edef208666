// Module-wide table of linear congruential generator states, one stream each.
// Nothing seeds it: every stream starts at 0 when the module is loaded.
//
// Hosts may run objects on several threads at once (libpd instances, Max's
// scheduler and main threads), all drawing from one stream. A draw reserves
// its states with one atomic read-modify-write and steps from what it
// reserved: each state goes to one draw only, and one thread's draws are the
// same numbers, in the same order, as without threads. The compiler's own
// atomics, relaxed (a stream publishes no other data): <atomic> needs a C
// library that not every build of the module has.
#pragma once

#include <cstdint>

constexpr int GENERATOR_STREAMS = 256;

extern uint32_t seed[GENERATOR_STREAMS];

static_assert(__atomic_always_lock_free(sizeof(uint32_t), nullptr),
              "a stream is reserved without a lock or a helper library");

// The step that begins every draw: a stream's next state.
constexpr uint32_t generator_step(uint32_t state)
{
    return state * 1103515245u + 12345u;
}

// n steps at once: state * multiply + add.
struct generator_jump {
    uint32_t multiply;
    uint32_t add;
};

// The most draws one reservation takes: one for each element of a list.
constexpr int GENERATOR_MAX_RESERVE = 32;

struct generator_jumps {
    generator_jump n[GENERATOR_MAX_RESERVE + 1];
};

constexpr generator_jumps make_generator_jumps()
{
    generator_jumps t{};
    t.n[0] = {1u, 0u};
    for (int i = 1; i <= GENERATOR_MAX_RESERVE; ++i)
        t.n[i] = {t.n[i - 1].multiply * 1103515245u, generator_step(t.n[i - 1].add)};
    return t;
}

constexpr generator_jumps GENERATOR_JUMPS = make_generator_jumps();

constexpr bool generator_jumps_step(uint32_t state)
{
    uint32_t stepped = state;
    for (const generator_jump& jump : GENERATOR_JUMPS.n) {
        if (state * jump.multiply + jump.add != stepped)
            return false;
        stepped = generator_step(stepped);
    }
    return true;
}
static_assert(generator_jumps_step(0u) && generator_jumps_step(0x9e3779b9u), "a jump of n is n steps");

// Reserves the next n (0 to GENERATOR_MAX_RESERVE) draws of stream i: the
// stream moves n steps on from the state returned, and the draws are that
// state's next n steps.
inline uint32_t generator_reserve(int i, int n)
{
    const generator_jump jump = GENERATOR_JUMPS.n[n];
    uint32_t state = __atomic_load_n(&seed[i], __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(&seed[i], &state, state * jump.multiply + jump.add, true,
                                        __ATOMIC_RELAXED, __ATOMIC_RELAXED))
        continue;
    return state;
}

// Each draw advances stream i by one step and leaves the others alone.
uint32_t Rand32(int i);
int32_t Randm(int32_t m, int i);  // m * Ranf(i), truncated toward zero

// [0, 1): the low 31 bits of the new state times 2^-31, exact. Held as a
// double: narrowing to float would round values near 1 up to 1.0. The
// exchange makes the same draw through an integer threshold.
inline double Ranf(int i)
{
    const uint32_t state = generator_step(generator_reserve(i, 1));
    return static_cast<int32_t>(state & 0x7fffffffu) * (1.0 / 2147483648.0);
}
