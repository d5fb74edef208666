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
    const uint16_t lo = u8();
    return static_cast<uint16_t>(lo | u8() << 8);
}

int32_t Bytes::i32()
{
    const uint32_t lo = u16();
    return static_cast<int32_t>(lo | static_cast<uint32_t>(u16()) << 16);
}

int32_t Bytes::value()
{
    const uint8_t b = u8();
    return b < 0xf0 ? b - 32 : i32();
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

int16_t Bytes::count(int small)
{
    const uint8_t b = u8();
    if (b < 0xf0)
        return static_cast<int16_t>(b % small);
    switch (b & 3) {
    case 0:
        return 32767;
    case 1:
        return -1;
    case 2:
        return static_cast<int16_t>(u16());
    default:
        return static_cast<int16_t>(ZYGOMIX_CAPACITY + 1 + u8());
    }
}

std::vector<atom> Bytes::atoms(int16_t count)
{
    std::vector<atom> out;
    for (int k = 0; k < count; ++k) {
        atom a;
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
