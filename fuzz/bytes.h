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
    int64_t i64();
    // Mostly small values, where the segment lengths, modes and percentages
    // are; for the 64-bit host also values beyond 32 bits.
    host_int value();
    // Mostly an integer; also a float, a symbol or any tag.
    int16_t tag();
    // Below `small` mostly; also the 32-bit host's largest count, negative
    // ones and any, for the 64-bit host up to 2^17.
    host_count count(int small);
    // The first atoms come from the input, the rest are integers.
    std::vector<atom> atoms(host_count count);
};

}  // namespace fuzz
