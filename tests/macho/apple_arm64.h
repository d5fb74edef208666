// Apple's arm64 convention passes every variadic argument on the stack, one
// 8-byte slot each whatever its type, where Linux aarch64 passes them in the
// registers left after the named ones. A Linux function whose named
// parameters take all eight integer and all eight vector registers finds,
// through va_arg, exactly the caller's slots:
//
//     void error_apple(APPLE_ARM64_VARIADIC, ...)
//     {
//         va_list args;
//         va_start(args, APPLE_ARM64_LAST);
//         verror(reinterpret_cast<const char*>(x0), args);  // x0: the named format
//         va_end(args);
//     }
//
// The named arguments arrive in x0... (and d0... for floating point) as the
// Apple caller put them. Non-variadic calls need no shim.
#pragma once

#include <cstdarg>
#include <cstdint>

#if defined(__aarch64__)
#define APPLE_ARM64_VARIADIC \
    [[maybe_unused]] uint64_t x0, \
    [[maybe_unused]] uint64_t x1, \
    [[maybe_unused]] uint64_t x2, \
    [[maybe_unused]] uint64_t x3, \
    [[maybe_unused]] uint64_t x4, \
    [[maybe_unused]] uint64_t x5, \
    [[maybe_unused]] uint64_t x6, \
    [[maybe_unused]] uint64_t x7, \
    [[maybe_unused]] double d0, \
    [[maybe_unused]] double d1, \
    [[maybe_unused]] double d2, \
    [[maybe_unused]] double d3, \
    [[maybe_unused]] double d4, \
    [[maybe_unused]] double d5, \
    [[maybe_unused]] double d6, \
    [[maybe_unused]] double d7
#define APPLE_ARM64_LAST d7
#endif
