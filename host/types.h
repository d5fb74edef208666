// Plain data types shared with the host: the list element and the object
// header, at the widths of the host the build is for.
//
// Two hosts: the 32-bit one (32-bit Windows; also what the emulator models
// natively and what the Pd builds present) and the 64-bit one (Windows x64 and
// macOS), chosen by defining ZYGOMIX_HOST64. tests/max/layout_test.cpp pins both
// layouts for each target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(ZYGOMIX_HOST64)
#if !defined(_WIN64) && !defined(__LP64__)
#error "the 64-bit host needs a 64-bit target"
#endif
#endif

// The host's widths:
//   host_int    its integer: atom values, the int method's argument
//   host_float  its float
//   host_long   a C long of the host: proxy numbers, the inlet number,
//               assist's kind and index
//   host_count  the count of atoms the constructor and an unparsed method get
//   host_size   setup()'s record size
#if defined(ZYGOMIX_HOST64)
using host_int = int64_t;
using host_float = double;
using host_long = long;  // 4 bytes on Windows x64, 8 on macOS
using host_count = long;
using host_size = uintptr_t;
#else
using host_int = int32_t;
using host_float = float;
using host_long = int32_t;
using host_count = int16_t;
using host_size = int16_t;
#endif

// Atom tags.
enum : int16_t {
    ATOM_INT = 1,
    ATOM_FLOAT = 2,
    ATOM_SYMBOL = 3,
};

// A symbol's word is an opaque handle that only the host interprets.
using symbol_handle = std::make_unsigned_t<host_int>;

// A list element: a 16-bit tag and a word. The 32-bit host packs it to 2
// bytes, 6 bytes an atom; the 64-bit host aligns the word, 16 bytes an atom.
#if !defined(ZYGOMIX_HOST64)
#pragma pack(push, 2)
#endif
struct atom {
    int16_t type;
    union {
        host_int i;
        host_float f;
        symbol_handle sym;
    } w;
};
#if !defined(ZYGOMIX_HOST64)
#pragma pack(pop)
#endif

#if defined(ZYGOMIX_HOST64)
static_assert(sizeof(atom) == 16 && offsetof(atom, w) == 8, "the word is aligned");
#else
static_assert(sizeof(atom) == 6 && alignof(atom) == 2, "atoms lie 6 bytes apart in a list");
#endif

// The header every host object starts with. Only the host reads or writes it.
struct object_header {
    void* messages;
    void* magic;
    void* inlets;
    void* outlets;
};

static_assert(sizeof(object_header) == 4 * sizeof(void*), "four pointer-sized words");

inline atom atom_int(host_int v)
{
    atom a;
    a.type = ATOM_INT;
    a.w.i = v;
    return a;
}

// The list element the core builds for this host.
inline void zygomix_put(atom* out, host_int v)
{
    *out = atom_int(v);
}
