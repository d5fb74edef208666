// The harness's only way out of itself: raw Linux system calls (start.cpp),
// and the few routines a compiler may call (runtime.cpp). No C library.
#pragma once
#include <cstddef>

namespace sys {

constexpr int prot_read = 1, prot_write = 2, prot_exec = 4;

int open_read(const char* path);  // a file descriptor, or < 0
long read(int fd, void* buffer, size_t size);
long write(int fd, const void* buffer, size_t size);
void* map(size_t size);  // zeroed, read-write; nullptr when refused
int protect(void* address, size_t size, int prot);
// Makes code just written visible to instruction fetch (ARM's cacheflush).
void sync_code(void* address, size_t size);
[[noreturn]] void exit(int status);

}  // namespace sys

// The harness's own entry, called by _start with the process's arguments.
int harness_main(int argc, char** argv);
