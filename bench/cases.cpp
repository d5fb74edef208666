/*
 * Turns one row of the case table into a ready object and then into repeated messages. prepare has
 * to run before send: it fills the parent arrays that send reads, and it rebuilds the host, so an
 * object from an earlier prepare no longer exists.
 */
#include "bench/cases.h"

#include <algorithm>
#include <cstring>

#include "core/generator.h"
#include "emulator/emulator.h"
#include "zygomix/zygomix.h"

namespace bench {

namespace {

atom parent_a[PARENT_LENGTH];
atom parent_b[PARENT_LENGTH];
atom candidate_lengths[] = {atom_int(1), atom_int(2), atom_int(4), atom_int(8), atom_int(16)};

void ignore_list(void*, void*, int, int16_t, const atom*) {}
void ignore_line(void*, const char*) {}

}  // namespace

void* prepare(const Case& c)
{
    for (int i = 0; i < PARENT_LENGTH; ++i) {
        parent_a[i] = atom_int(1 + i);
        parent_b[i] = atom_int(101 + i);
    }
    emu::reset();
    emu::set_listener({ignore_list, ignore_line, nullptr});
    emu::load("zygomix", zygomix_main);
    // reset() leaves the generator's states alone, so without this a case's draws would depend on
    // what ran before it.
    std::fill(std::begin(seed), std::end(seed), 0u);

    atom args[] = {atom_int(c.mode), atom_int(50)};
    void* x = emu::create("zygomix", 2, args);
    if (c.candidates)
        emu::send_list(x, 2, static_cast<int16_t>(std::size(candidate_lengths)), candidate_lengths);
    if (c.parent_b)
        emu::send_list(x, 1, PARENT_LENGTH, parent_b);
    // A bang is ignored until a parent A has gone out, so one list goes through inlet 0 first.
    if (c.bang)
        emu::send_list(x, 0, PARENT_LENGTH, parent_a);
    return x;
}

void send(const Case& c, void* object)
{
    if (c.bang)
        emu::send_bang(object, 0);
    else
        emu::send_list(object, 0, PARENT_LENGTH, parent_a);
}

const Case* find(const char* name)
{
    for (const Case& c : CASES)
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

}  // namespace bench
