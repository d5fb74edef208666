// Reading the fuzzer's bytes as the values of a play: small numbers mostly,
// with room for the extremes. Past the end every read yields 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/types.h"

namespace fuzz {

struct Bytes {
    const uint8_t* p;
    size_t left;

    bool empty() const { return left == 0; }
    uint8_t u8();
    uint16_t u16();
    int32_t i32();
    // Mostly small values, where the segment lengths, modes and percentages are.
    int32_t value();
    // Mostly an integer; also a float, a symbol or any tag.
    int16_t tag();
    // Below `small` mostly; also the host's largest count, negative ones and any.
    int16_t count(int small);
    // The first atoms come from the input, the rest are integers.
    std::vector<atom> atoms(int16_t count);
};

}  // namespace fuzz
