// Strings and output without a C library: stdout is buffered and written at
// the end or when full, stderr at once.
#pragma once
#include <cstdarg>
#include <cstddef>

size_t text_length(const char* s);
bool text_equal(const char* a, const char* b);

// Appends to the line being built for stdout.
void out(const char* s);
void out(const char* s, size_t n);
void out_int(long value);
void out_flush();

// printf's %s %d %ld %u %lu %c %%, which is all the external formats,
// into buffer (always terminated); false on any other conversion.
bool text_format(char* buffer, size_t size, const char* format, va_list args);

// "harness: WHY" on stderr, then exit with status.
[[noreturn]] void fail(int status, const char* why, const char* what = nullptr);
