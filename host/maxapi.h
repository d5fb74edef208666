// The operations of the host's API library that the module calls, by name.
// On Windows they come from MaxAPI.dll (cdecl on 32-bit); on macOS the host
// resolves them at load; natively the emulator provides them. The widths are
// those of host/types.h.
#pragma once

#include <cstdint>

#include "host/types.h"

// A host method of any signature; the type list given with it tells the host
// how to call it.
using host_method = void (*)();

template <class F>
host_method as_method(F f)
{
    return reinterpret_cast<host_method>(f);
}

// How the host calls each kind of method it was given.
namespace host_call {
using constructor = void* (*)(void* unused, host_count argc, atom* argv);  // type list 8
using destructor = void (*)(void* object);
using bang = void (*)(void* object);
using integer = void (*)(void* object, host_int value);
using unparsed = void (*)(void* object, void* unused, host_count argc, atom* argv);  // 8
using assist = void (*)(void* object, void* unused, host_long kind, host_long index,
                        char* text);  // 9
}  // namespace host_call

// Room the host gives an assistance text, its terminating zero included.
#if defined(ZYGOMIX_HOST64)
constexpr int ASSIST_TEXT_MAX = 500;
#else
constexpr int ASSIST_TEXT_MAX = 512;
#endif

// Argument-type codes.
enum : int16_t {
    ARGS_END = 0,
    ARGS_UNPARSED = 8,  // count and atoms, as they came
    ARGS_HOST = 9,      // values the host supplies itself
};

extern "C" {

// The type lists are passed as variadic ints. The first code is an int too,
// so that va_start has a parameter of a promoted type; on the stack it takes
// the same slot a 16-bit one would.
void setup(void** class_handle, host_method constructor, host_method destructor, host_size size,
           host_method menu, int type, ...);
void addbang(host_method m);
void addint(host_method m);
void addmess(host_method m, const char* name, int type, ...);
void finder_addclass(const char* category, const char* entry);

void* newobject(void* class_handle);
void* proxy_new(void* owner, host_long number, host_long* inlet_num);
void* listout(void* owner);
void* outlet_list(void* outlet, void* selector, int16_t count, atom* atoms);
void freeobject(void* object);

// printf-style; "%ld" takes a long.
void error(const char* format, ...);

#if defined(ZYGOMIX_HOST64)
// The number of the inlet whose message the object is handling, 0 for the
// left one; right however deep the messages nest. The 64-bit module asks this
// rather than reading the number proxy_new writes.
host_long proxy_getinlet(void* object);
#endif
}
