// What the fuzz checks share: a failed check prints its reason and aborts;
// FUZZ_TRACE=1 prints what an input does, to turn a failing one into a test.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[gnu::format(printf, 1, 2)]] [[noreturn]] inline void fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("check failed: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

inline bool tracing;

[[gnu::format(printf, 1, 2)]] inline void trace(const char* format, ...)
{
    if (!tracing)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

}  // namespace fuzz

#define CHECK(cond, ...)              \
    do {                              \
        if (!(cond))                  \
            ::fuzz::fail(__VA_ARGS__); \
    } while (0)
