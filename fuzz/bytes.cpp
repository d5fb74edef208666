/*
 * Each reader takes its bytes through u8, so input of any length decodes: wider integers are built
 * low half first, and value, tag and count spend one byte on choosing a range before they read
 * more.
 */
#include "fuzz/bytes.h"

#include "core/record.h"

namespace fuzz {

uint8_t Bytes::u8()
{
    if (!left)
        return 0;
    --left;
    return *p++;
}

uint16_t Bytes::u16()
{
    // Read in a statement of its own because C++ leaves open which operand of | is evaluated
    // first.
    const uint16_t lo = u8();
    return static_cast<uint16_t>(lo | u8() << 8);
}

int32_t Bytes::i32()
{
    const uint32_t lo = u16();
    return static_cast<int32_t>(lo | static_cast<uint32_t>(u16()) << 16);
}

int64_t Bytes::i64()
{
    const uint64_t lo = static_cast<uint32_t>(i32());
    return static_cast<int64_t>(lo | static_cast<uint64_t>(static_cast<uint32_t>(i32())) << 32);
}

host_int Bytes::value()
{
    const uint8_t b = u8();
    // Bytes 0 to 239 give -32 to 207.
    if (b < 0xf0)
        return b - 32;
#if defined(ZYGOMIX_HOST64)
    if (b >= 0xf8)
        return i64();
#endif
    return i32();
}

int16_t Bytes::tag()
{
    const uint8_t b = u8();
    if (b < 0xc0)
        return ATOM_INT;
    if (b < 0xd0)
        return ATOM_FLOAT;
    if (b < 0xe0)
        return ATOM_SYMBOL;
    return static_cast<int16_t>(u16());
}

host_count Bytes::count(int small)
{
    const uint8_t b = u8();
    if (b < 0xf0)
        return static_cast<host_count>(b % small);
    switch (b & 3) {
    case 0:
        return 32767;
    case 1:
        return -1;
    case 2:
#if defined(ZYGOMIX_HOST64)
        if (u8() & 1)
            return 0x10000 + u16();
#endif
        return static_cast<int16_t>(u16());
    default:
        return static_cast<host_count>(ZYGOMIX_CAPACITY + 1 + u8());
    }
}

std::vector<atom> Bytes::atoms(host_count count)
{
    std::vector<atom> out;
    for (host_count k = 0; k < count; ++k) {
        atom a;
        // Later elements cost no input, so a count of 32767 does not drain the bytes the rest of
        // the play needs; a negative count skips the loop.
        if (k < ZYGOMIX_CAPACITY + 8) {
            a.type = tag();
            a.w.i = value();
        } else {
            a = atom_int(k);
        }
        out.push_back(a);
    }
    return out;
}

}  // namespace fuzz
