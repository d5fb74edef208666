// Plain data types shared with the host: the list element and the object header.
#pragma once

#include <cstdint>

// Atom tags.
enum : int16_t {
    ATOM_INT = 1,
    ATOM_FLOAT = 2,
    ATOM_SYMBOL = 3,
};

// A list element: a 16-bit tag and a 32-bit word, packed, 6 bytes on every target.
// A symbol's word is an opaque handle that only the host interprets.
#pragma pack(push, 2)
struct atom {
    int16_t type;
    union {
        int32_t i;
        float f;
        uint32_t sym;
    } w;
};
#pragma pack(pop)

static_assert(sizeof(atom) == 6, "atoms lie 6 bytes apart in a list");
static_assert(alignof(atom) == 2, "atom is packed");

// The header every host object starts with. Only the host reads or writes it.
struct object_header {
    void* messages;
    void* magic;
    void* inlets;
    void* outlets;
};

static_assert(sizeof(object_header) == 4 * sizeof(void*), "four pointer-sized words");

inline atom atom_int(int32_t v)
{
    atom a;
    a.type = ATOM_INT;
    a.w.i = v;
    return a;
}
