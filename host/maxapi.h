// The operations of the host's API library that the module calls, by name.
// On 32-bit Windows they come from MaxAPI.dll (cdecl); natively the emulator
// provides them. Fixed-width types keep one meaning on both.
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
using constructor = void* (*)(void* unused, int16_t argc, atom* argv);  // type list 8
using destructor = void (*)(void* object);
using bang = void (*)(void* object);
using integer = void (*)(void* object, int32_t value);
using unparsed = void (*)(void* object, void* unused, int16_t argc, atom* argv);  // 8
using assist = void (*)(void* object, void* unused, int32_t kind, int32_t index,
                        char* text);  // 9
}  // namespace host_call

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
void setup(void** class_handle, host_method constructor, host_method destructor, int16_t size,
           host_method menu, int type, ...);
void addbang(host_method m);
void addint(host_method m);
void addmess(host_method m, const char* name, int type, ...);
void finder_addclass(const char* category, const char* entry);

void* newobject(void* class_handle);
void* proxy_new(void* owner, int32_t number, int32_t* inlet_num);
void* listout(void* owner);
void* outlet_list(void* outlet, void* selector, int16_t count, atom* atoms);
void freeobject(void* object);

// printf-style; "%ld" takes a long.
void error(const char* format, ...);
}
