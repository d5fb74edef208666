// The messages the benchmarks time and count: each case makes its objects in
// the emulated host, then sends one kind of message over and over.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace bench {

constexpr int PARENT_LENGTH = 32;

struct Case {
    const char* name;
    int16_t mode;
    bool parent_b;         // parent B stored before timing; else parent A passes through
    bool candidates;       // mode 0: candidate lengths at the third inlet
    bool bang;             // the message is a bang, after one parent A; else a list at inlet 0
};

// Parent A is 1..32, parent B 101..132, the probability 50 %.
constexpr Case CASES[] = {
    {"list/length1", 1, true, false, false},
    {"list/length4", 4, true, false, false},
    {"list/length16", 16, true, false, false},
    {"list/mode0-candidates", 0, true, true, false},
    {"list/pass-through", 1, false, false, false},
    {"bang/length1", 1, true, false, true},
};

// Loads the module into a fresh emulated host with a listener that does
// nothing, and makes the case's object; the generator restarts from zero.
void* prepare(const Case& c);
// One message of the case.
void send(const Case& c, void* object);
// The case named so, or null.
const Case* find(const char* name);

}  // namespace bench
