// The zygomix class for Max: registration, lifecycle and one handler per
// message, over what core/messages.h does.
#pragma once

#include <cstdint>

#include "core/record.h"

extern "C" {

// The module's entry point. The 32-bit module exports it under the name
// "main"; the 64-bit one exports ext_main, which calls it.
void zygomix_main();

#if defined(ZYGOMIX_HOST64)
void ext_main(void* unused);
#endif
}

extern void* zygomix_class;

zygomix_object* zygomix_new(void* unused, host_count argc, atom* argv);
void zygomix_free(zygomix_object* x);
void zygomix_bang(zygomix_object* x);
void zygomix_int(zygomix_object* x, host_int value);
void zygomix_list(zygomix_object* x, void* unused, host_count argc, atom* argv);
void zygomix_assist(zygomix_object* x, void* unused, host_long kind, host_long index, char* text);
