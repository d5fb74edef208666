// Loads a Pd external's ELF file as Pd's dlopen would: its PT_LOAD segments
// mapped, its dynamic relocations applied with every import bound to one of
// the harness's own, its DT_INIT and DT_INIT_ARRAY run. The file must be
// for the harness's own machine; anything glibc or the harness would not
// load it refuses by name (fail, status 1). What it checks is elf_image.h.
#pragma once
#include <cstddef>

#include "elf_image.h"

// The address of the external's function named entry.
void* elf_load(const char* path, const elf_import* imports, size_t import_count,
               const char* entry);
