// A loader of macOS bundles for tests, never shipped: it maps one slice of a
// universal (or thin) Mach-O file into this Linux process as dyld would map
// a bundle that links no library, applies its rebases, binds each import to
// what the caller supplies, sets the segments' protections and finds its
// exports. What it does not implement (chained fixups, lazy or weak binds, a
// library to load, thread-local data, initialisers) it refuses, saying what,
// so that a change in the linker's output fails a test rather than passing
// unseen; so too what dyld refuses of such a file. It reads no byte it has
// not checked to lie in the file and the image, whatever the file holds.
//
// The x86_64 slice runs in an x86-64 process (macOS and Linux share the
// System V calling convention); the arm64 slice in an aarch64 process, where
// only variadic calls differ (apple_arm64.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace macho {

enum class Cpu { x86_64, arm64 };

#if defined(__x86_64__)
constexpr Cpu HOST_CPU = Cpu::x86_64;
#elif defined(__aarch64__)
constexpr Cpu HOST_CPU = Cpu::arm64;
#endif

// "x86_64" or "arm64", as lipo names them.
const char* cpu_name(Cpu cpu);

// Called once for every symbol the slice imports, with its C name ("gensym"
// for the file's "_gensym"): the address to bind, or null, which refuses the
// load naming the symbol.
using Resolve = void* (*)(void* context, const char* name);

struct Image {
    unsigned char* base = nullptr;  // the mapping of the slice's segments
    size_t size = 0;
    unsigned char uuid[16] = {};    // LC_UUID; the loader refuses a slice without one
    const unsigned char* exports = nullptr;  // the export trie, in the mapping
    size_t exports_size = 0;
};

// Loads the slice of `cpu` from the file at `path` into `image`. On failure
// returns false, unmaps what it mapped, and writes why into `error` (at most
// `error_size` bytes, its zero included), naming the file.
bool load(const char* path, Cpu cpu, Resolve resolve, void* context, Image* image,
          char* error, size_t error_size);

// The same from the file's `size` bytes at `file`, named `path` in errors.
bool load_bytes(const unsigned char* file, size_t size, const char* path, Cpu cpu,
                Resolve resolve, void* context, Image* image, char* error, size_t error_size);

// The address of the exported symbol of C name `name` ("ext_main" for the
// file's "_ext_main"); null when the slice exports none of that name.
void* symbol(const Image& image, const char* name);

// The UUID as dyld and dwarfdump print it: 8-4-4-4-12 upper-case hex digits.
void uuid_text(const Image& image, char (&text)[37]);

void unload(Image* image);

}  // namespace macho
