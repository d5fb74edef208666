// What the compiler may call in a program without a C library: the memory
// routines, and on ARMv6, which has no divide instruction, the EABI's
// division helpers. The empty asm keeps the loops from being turned back
// into calls to the routine itself.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* to, const void* from, size_t n)
{
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    for (size_t i = 0; i < n; ++i) {
        d[i] = s[i];
        asm volatile("" ::: "memory");
    }
    return to;
}

void* memmove(void* to, const void* from, size_t n)
{
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (d < s)
        return memcpy(to, from, n);
    while (n--) {
        d[n] = s[n];
        asm volatile("" ::: "memory");
    }
    return to;
}

void* memset(void* to, int c, size_t n)
{
    auto* d = static_cast<unsigned char*>(to);
    for (size_t i = 0; i < n; ++i) {
        d[i] = static_cast<unsigned char>(c);
        asm volatile("" ::: "memory");
    }
    return to;
}

#if defined(__arm__)
// Shift and subtract: quotient and remainder of n / d, d not 0.
static uint32_t divide(uint32_t n, uint32_t d, uint32_t* remainder)
{
    uint32_t q = 0, r = 0;
    for (int bit = 31; bit >= 0; --bit) {
        r = (r << 1) | ((n >> bit) & 1);
        if (r >= d) {
            r -= d;
            q |= 1u << bit;
        }
    }
    *remainder = r;
    return q;
}

unsigned __aeabi_uidiv(unsigned n, unsigned d)
{
    uint32_t r;
    return divide(n, d, &r);
}

// Quotient in r0, remainder in r1: a 64-bit result's halves.
uint64_t __aeabi_uidivmod(unsigned n, unsigned d)
{
    uint32_t r;
    const uint32_t q = divide(n, d, &r);
    return q | static_cast<uint64_t>(r) << 32;
}

int64_t __aeabi_idivmod(int n, int d)
{
    uint32_t r;
    const uint32_t un = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    const uint32_t ud = d < 0 ? 0u - static_cast<uint32_t>(d) : static_cast<uint32_t>(d);
    uint32_t q = divide(un, ud, &r);
    if ((n < 0) != (d < 0))
        q = 0u - q;
    if (n < 0)
        r = 0u - r;
    return static_cast<int64_t>(q | static_cast<uint64_t>(r) << 32);
}

// The quotient: idivmod's low half.
int __aeabi_idiv(int n, int d)
{
    return static_cast<int>(static_cast<uint32_t>(__aeabi_idivmod(n, d)));
}
#endif
}
