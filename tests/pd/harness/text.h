// Strings, output and reading a file without a C library: stdout is buffered
// and written at the end or when full, stderr at once.
#pragma once
#include <cstdarg>
#include <cstddef>

size_t text_length(const char* s);
bool text_equal(const char* a, const char* b);

// Appends to the line being built for stdout.
void out(const char* s);
void out(const char* s, size_t n);
void out_int(long value);
// The digits of value, with its sign, written back from end (a buffer of
// 24 ends there); where they start.
char* text_digits(long value, char* end);
void out_flush();

// printf's %s %d %ld %u %lu %c %%, which is all the external formats,
// into buffer (always terminated); false on any other conversion.
bool text_format(char* buffer, size_t size, const char* format, va_list args);

// The file at path into buffer, its length; fails when it cannot be opened
// or fills all size bytes.
size_t read_file(const char* path, void* buffer, size_t size);

// "harness: WHY" on stderr, then exit with status.
[[noreturn]] void fail(int status, const char* why, const char* what = nullptr);
