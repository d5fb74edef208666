// The host's layouts and method signatures as the real host has them, for
// each target the module is built for. Our emulator is made from the same
// declarations as the module, so it cannot see a width both get wrong; this
// pins them to the host's own numbers. Compile-time only: check-layout
// compiles it for every target.
#include <cstddef>
#include <type_traits>

#include "core/record.h"
#include "host/maxapi.h"
#include "zygomix/zygomix.h"

namespace {

struct host_table {
    size_t atom, word_offset, atom_long, atom_float;
    size_t header, magic, inlets, outlets;
    size_t c_long;        // what proxy_new writes; assist's kind and index
    size_t gimme_count;   // count of an unparsed constructor or method; the
                          // 32-bit module reads 16 bits of its 4-byte slot
    size_t getbytes;      // setup's size
    size_t inlet_num;     // offset of the record's inlet number
    int assist_text;      // room for an assistance text
};

#if defined(_WIN64)
constexpr host_table HOST{16, 8, 8, 8, 32, 8, 16, 24, 4, 4, 8, 48, 500};
#elif defined(__APPLE__) && defined(__LP64__)
constexpr host_table HOST{16, 8, 8, 8, 32, 8, 16, 24, 8, 8, 8, 48, 500};
#elif defined(_WIN32)
constexpr host_table HOST{6, 2, 4, 4, 16, 4, 8, 12, 4, 2, 2, 24, 512};
#else
#error "no host table for this target"
#endif

// The type of argument N of a function pointer type, variadic ones too.
template <size_t N, class... A>
struct nth;
template <class A0, class... A>
struct nth<0, A0, A...> {
    using type = A0;
};
template <size_t N, class A0, class... A>
struct nth<N, A0, A...> : nth<N - 1, A...> {};

template <class F>
struct signature;
template <class R, class... A>
struct signature<R (*)(A...)> {
    template <size_t N>
    using arg = typename nth<N, A...>::type;
};
template <class R, class... A>
struct signature<R (*)(A..., ...)> : signature<R (*)(A...)> {};
template <class F, size_t N>
using arg_t = typename signature<F>::template arg<N>;

template <class F, size_t N>
constexpr size_t arg_size = sizeof(arg_t<F, N>);

// The atom and the object header.
static_assert(sizeof(atom) == HOST.atom);
static_assert(offsetof(atom, w) == HOST.word_offset);
static_assert(sizeof(atom{}.w.i) == HOST.atom_long);
static_assert(sizeof(atom{}.w.f) == HOST.atom_float);
static_assert(sizeof(atom{}.w.sym) == HOST.atom_long);
static_assert(sizeof(object_header) == HOST.header);
static_assert(offsetof(object_header, magic) == HOST.magic);
static_assert(offsetof(object_header, inlets) == HOST.inlets);
static_assert(offsetof(object_header, outlets) == HOST.outlets);

// The record's inlet number, where and as wide as proxy_new writes it.
static_assert(offsetof(zygomix_object, inlet_num) == HOST.inlet_num);
static_assert(sizeof(zygomix_object::inlet_num) == HOST.c_long);
static_assert(sizeof(*arg_t<decltype(&proxy_new), 2>{}) == HOST.c_long);
static_assert(arg_size<decltype(&proxy_new), 1> == HOST.c_long);

// How the host calls the methods it is given.
static_assert(arg_size<host_call::constructor, 1> == HOST.gimme_count);
static_assert(arg_size<host_call::unparsed, 2> == HOST.gimme_count);
static_assert(arg_size<host_call::integer, 1> == HOST.atom_long);
static_assert(std::is_signed_v<arg_t<host_call::integer, 1>>);
static_assert(arg_size<host_call::assist, 2> == HOST.c_long);
static_assert(arg_size<host_call::assist, 3> == HOST.c_long);
static_assert(ASSIST_TEXT_MAX == HOST.assist_text);

// The operations' arguments: setup's size, outlet_list's count (short on
// every host).
static_assert(arg_size<decltype(&setup), 3> == HOST.getbytes);
static_assert(arg_size<decltype(&outlet_list), 2> == 2);

// The module's handlers are what the host calls.
static_assert(std::is_same_v<arg_t<decltype(&zygomix_new), 1>, arg_t<host_call::constructor, 1>>);
static_assert(std::is_same_v<arg_t<decltype(&zygomix_list), 2>, arg_t<host_call::unparsed, 2>>);
static_assert(std::is_same_v<arg_t<decltype(&zygomix_int), 1>, arg_t<host_call::integer, 1>>);
static_assert(std::is_same_v<arg_t<decltype(&zygomix_assist), 2>, arg_t<host_call::assist, 2>>);
static_assert(std::is_same_v<arg_t<decltype(&zygomix_assist), 3>, arg_t<host_call::assist, 3>>);

// List values are the host's integer, the probability single precision.
static_assert(sizeof(zygomix_value) == HOST.atom_long);
static_assert(sizeof(zygomix_object::probability) == 4);

}  // namespace
