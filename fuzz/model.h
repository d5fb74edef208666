// What each call of the class must do, worked out from the record as it must
// stand before the call, without the module's code: what the call stores
// (the model updates its copy of the record), how far stream 0 advances, and
// which lists and console lines it sends, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/record.h"

namespace fuzz {

constexpr int CAP = ZYGOMIX_CAPACITY;

// One thing a call sends: a list from an outlet, or a console line.
struct Event {
    bool console;
    int outlet;
    std::vector<zygomix_value> values;
    std::string text;
};

struct Expected {
    std::vector<Event> events;
    bool sends = false;  // have_a becomes 1 when the call returns
};

// Stream 0 as it must stand.
extern uint32_t model_seed;

// A new object's record: cleared, but for the mode and probability its
// arguments give. The handles are the host's and are left null.
zygomix_object model_new(host_count argc, const atom* argv, Expected& e);
// A list at an inlet (the one the host delivered it to), a bang, an int.
// Values are the host's integers, whole at either width.
void model_list(zygomix_object& w, int inlet, host_count argc, const atom* argv, Expected& e);
void model_bang(zygomix_object& w, Expected& e);
void model_int(zygomix_object& w, int inlet, host_int value);

// Whether the class takes the message at all; else the host says so.
bool understood(const char* selector, host_count argc, const atom* argv);

// The assistance text for a kind (1 inlet, 2 outlet) and index, or null.
const char* assist_text(host_long kind, host_long index);

// The host's log of loading the class, of making an object of a mode and of
// freeing it.
std::vector<std::string> registration_calls();
std::vector<std::string> creation_calls(int16_t mode);
std::vector<std::string> free_calls(int16_t mode);

}  // namespace fuzz
