// Loads a Pd external's ELF file as Pd's dlopen would: its PT_LOAD segments
// mapped, its dynamic relocations applied with every import bound to one of
// the harness's own, its DT_INIT and DT_INIT_ARRAY run. The file must be
// for the harness's own machine; anything the harness cannot do it refuses
// by name (fail, status 1).
#pragma once
#include <cstddef>

struct elf_import {
    const char* name;
    void* address;
};

// The address of the external's function named entry.
void* elf_load(const char* path, const elf_import* imports, size_t import_count,
               const char* entry);
