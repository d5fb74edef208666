// The zygomix class: registration, lifecycle and message handlers.
#pragma once

#include <cstdint>

#include "core/record.h"

extern "C" {

// The module's entry point, exported under the name "main".
void zygomix_main();

}

extern void* zygomix_class;

zygomix_object* zygomix_new(void* unused, int16_t argc, atom* argv);
void zygomix_free(zygomix_object* x);
void zygomix_bang(zygomix_object* x);
void zygomix_int(zygomix_object* x, int32_t value);
void zygomix_list(zygomix_object* x, void* unused, int16_t argc, atom* argv);
void zygomix_assist(zygomix_object* x, void* unused, int32_t kind, int32_t index, char* text);
