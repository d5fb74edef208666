// The checked calls: the host hands every call of the class's methods to a
// hook that asks the model what the call must do, makes it, and checks the
// record, the generator and every list and console line against the model,
// at every depth of re-entry. The play drives the host through these.
#pragma once

#include <cstdint>
#include <string>

#include "core/record.h"

namespace fuzz {

constexpr int SLOTS = 8;

// A fresh host with the class loaded and the checks in place.
void start();

// The object in a slot, or null.
zygomix_object* object_at(int slot);
// Makes an object into an empty slot; with `refuse`, newobject yields nothing.
void create(int slot, host_count argc, atom* argv, bool refuse);
void destroy(int slot);

// A console line the host itself must print for the coming message.
void expect_host_line(std::string line);
// After each message from outside: everything expected came, nothing runs,
// and every record and the generator are as the model says.
void end_message();
// Frees every object; nothing of them may be left in the host.
void finish();

}  // namespace fuzz
