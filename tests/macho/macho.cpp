// The Mach-O loader of macho.h. C library and POSIX only, no allocation of
// its own and nothing run before main: it is linked into a Pd external too,
// inside Pds that bring no C++ runtime. Every offset and count read from the
// file is checked before use.
#include "tests/macho/macho.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace macho {
namespace {

// Turns the bytes of a 64-bit Mach-O bundle into a runnable private mapping. The path is fixed:
// pick the CPU's slice, check the load commands, copy the segments into a reserved span, rebase,
// bind imports through the caller's resolve callback, check the export trie, then set the final
// page protections. One Loader carries the state through these steps, and the first step to fail
// writes the error text and stops the rest. A successful load fills an Image that no longer
// depends on the file; symbol lookups read its export trie until it is unloaded.
constexpr uint32_t FAT_MAGIC = 0xcafebabe;
constexpr uint32_t FAT_MAGIC_64 = 0xcafebabf;
constexpr uint32_t MH_MAGIC_64 = 0xfeedfacf;
constexpr uint32_t MH_BUNDLE = 8;
constexpr uint32_t CPU_TYPE_X86_64 = 0x01000007;
constexpr uint32_t CPU_TYPE_ARM64 = 0x0100000c;

// Cleared from both subtypes before they are compared: arm64e's 0x80000002 becomes 2, so a
// difference in the top byte alone does not count as a mismatch.
constexpr uint32_t CPU_SUBTYPE_MASK = 0xff000000;  // the capability bits

// A bit inside the command number itself. A command this loader does not know is skipped when the
// bit is clear and refused when it is set, so the constants below that include it must keep it to
// match in read_command's switch.
constexpr uint32_t LC_REQ_DYLD = 0x80000000;
constexpr uint32_t LC_SEGMENT = 0x01;
constexpr uint32_t LC_SEGMENT_64 = 0x19;
constexpr uint32_t LC_SYMTAB = 0x02;
constexpr uint32_t LC_DYSYMTAB = 0x0b;
constexpr uint32_t LC_LOAD_DYLIB = 0x0c;
constexpr uint32_t LC_ROUTINES_64 = 0x1a;
constexpr uint32_t LC_UUID = 0x1b;
constexpr uint32_t LC_CODE_SIGNATURE = 0x1d;
constexpr uint32_t LC_SEGMENT_SPLIT_INFO = 0x1e;
constexpr uint32_t LC_VERSION_MIN_MACOSX = 0x24;
constexpr uint32_t LC_VERSION_MIN_IPHONEOS = 0x25;
constexpr uint32_t LC_FUNCTION_STARTS = 0x26;
constexpr uint32_t LC_DATA_IN_CODE = 0x29;
constexpr uint32_t LC_DYLIB_CODE_SIGN_DRS = 0x2b;
constexpr uint32_t LC_LINKER_OPTIMIZATION_HINT = 0x2e;
constexpr uint32_t LC_VERSION_MIN_TVOS = 0x2f;
constexpr uint32_t LC_VERSION_MIN_WATCHOS = 0x30;
constexpr uint32_t LC_BUILD_VERSION = 0x32;
constexpr uint32_t LC_ATOM_INFO = 0x36;
constexpr uint32_t LC_LAZY_LOAD_DYLIB = 0x20;
constexpr uint32_t LC_DYLD_INFO = 0x22;
constexpr uint32_t LC_DYLD_INFO_ONLY = 0x22 | LC_REQ_DYLD;
constexpr uint32_t LC_LOAD_WEAK_DYLIB = 0x18 | LC_REQ_DYLD;
constexpr uint32_t LC_REEXPORT_DYLIB = 0x1f | LC_REQ_DYLD;
constexpr uint32_t LC_LOAD_UPWARD_DYLIB = 0x23 | LC_REQ_DYLD;
constexpr uint32_t LC_DYLD_EXPORTS_TRIE = 0x33 | LC_REQ_DYLD;
constexpr uint32_t LC_DYLD_CHAINED_FIXUPS = 0x34 | LC_REQ_DYLD;

// Sections of these two types occupy memory but no file bytes, so read_segment does not check
// their file offset.
constexpr uint32_t S_ZEROFILL = 0x01;
constexpr uint32_t S_GB_ZEROFILL = 0x0c;

struct SectionType {
    uint32_t type;
    const char* name;
};
// Section types that need dyld to run or set up something beyond fixups.
constexpr SectionType REFUSED_SECTIONS[] = {
    {0x09, "S_MOD_INIT_FUNC_POINTERS"},
    {0x0a, "S_MOD_TERM_FUNC_POINTERS"},
    {0x11, "S_THREAD_LOCAL_REGULAR"},
    {0x12, "S_THREAD_LOCAL_ZEROFILL"},
    {0x13, "S_THREAD_LOCAL_VARIABLES"},
    {0x14, "S_THREAD_LOCAL_VARIABLE_POINTERS"},
    {0x15, "S_THREAD_LOCAL_INIT_FUNCTION_POINTERS"},
    {0x16, "S_INIT_FUNC_OFFSETS"},
};

// These are the fixed parts of each structure in bytes. A command must be at least this long
// before its fields are read at constant offsets; sections follow a segment command's fixed part,
// 80 bytes apiece.
constexpr size_t HEADER_SIZE = 32;
constexpr size_t SEGMENT_SIZE = 72;
constexpr size_t SECTION_SIZE = 80;
constexpr size_t DYLD_INFO_SIZE = 48;
constexpr size_t UUID_SIZE = 24;
constexpr size_t SYMTAB_SIZE = 24;
constexpr size_t DYSYMTAB_SIZE = 80;
constexpr size_t LINKEDIT_DATA_SIZE = 16;
constexpr size_t BUILD_VERSION_SIZE = 24;
constexpr size_t VERSION_MIN_SIZE = 16;
// Also as many segments as the four-bit index in a rebase or bind opcode can name, 0 to 15.
constexpr int MAX_SEGMENTS = 16;
// The tables of __LINKEDIT a load command may name: LC_DYLD_INFO's five,
// LC_SYMTAB's two, LC_DYSYMTAB's six and one of each other command.
constexpr int MAX_BLOBS = 32;
// No test module comes near this; a hostile vmsize must not reserve the
// address space, nor its fixups run for long.
constexpr uint64_t MAX_SPAN = uint64_t{1} << 26;

constexpr uint32_t PLATFORM_MACOS = 1;
// The SDK (xxxx.yy.zz, a byte each) from which dyld refuses a bundle that
// links no library, at its earliest: macOS 12.0 (fall 2021; later dyld
// versions put it at 13.0 or 15.4).
constexpr uint32_t SDK_NEEDS_LIBRARY = 12 << 16;

constexpr uint32_t SG_READ_ONLY = 0x10;  // read-only once dyld has fixed it up

// Deeper than any name is long.
constexpr int MAX_TRIE_DEPTH = 1024;

// The file's own protection bits. protect() translates them one by one into mmap's PROT_ flags
// instead of passing them through.
constexpr int VM_PROT_READ = 1;
constexpr int VM_PROT_WRITE = 2;
constexpr int VM_PROT_EXECUTE = 4;

// Builds the value byte by byte, so the pointer needs no alignment and the host's byte order does
// not matter. Each byte is widened to an unsigned 32-bit value first, which keeps the shift by 24
// out of the sign bit of an int. The caller must have checked that four bytes are there.
uint32_t le32(const unsigned char* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint64_t le64(const unsigned char* p)
{
    return uint64_t{le32(p)} | uint64_t{le32(p + 4)} << 32;
}

// Universal headers are big-endian while the slices inside are little-endian, so both readers are
// needed: the bytes ca fe ba be read here give 0xcafebabe, where le32 would give 0xbebafeca.
uint32_t be32(const unsigned char* p)
{
    return uint32_t{p[3]} | uint32_t{p[2]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[0]} << 24;
}

uint64_t be64(const unsigned char* p)
{
    return uint64_t{be32(p)} << 32 | uint64_t{be32(p + 4)};
}

// Whether [offset, offset + size) lies within [0, limit).
bool within(uint64_t offset, uint64_t size, uint64_t limit)
{
    // The first test keeps limit - offset from wrapping, and no sum is formed that could. With
    // offset 8, size 2^64 - 1 and limit 16, offset + size would wrap to 7 and look small; here the
    // size is compared with 8 and refused.
    return offset <= limit && size <= limit - offset;
}

// Returns a string for every value, unknown ones included, so callers can hand the result straight
// to a %s.
const char* cpu_type_name(uint32_t type)
{
    switch (type) {
    case CPU_TYPE_X86_64: return "x86_64";
    case CPU_TYPE_ARM64: return "arm64";
    case 7: return "i386";
    case 12: return "arm";
    case 18: return "ppc";
    case 0x01000012: return "ppc64";
    default: return "an unknown CPU";
    }
}

// The file's name field is 16 bytes and may fill them all without a NUL; the seventeenth byte
// holds the terminator that strcmp and the error messages rely on.
struct Segment {
    char name[17];
    uint64_t vmaddr, vmsize, fileoff, filesize;
    uint32_t initprot, flags;
};

// A table in __LINKEDIT, named as the load command names it.
struct Blob {
    // Points at a string literal from read_command, so it outlives the Loader and needs no copy.
    const char* name;
    uint64_t offset, size;
};

// One load: the slice's bytes, what its load commands say, and the error.
struct Loader {
    const char* path = nullptr;
    Cpu cpu = Cpu::x86_64;
    char* error = nullptr;
    size_t error_size = 0;

    // The command pointers below (dyld_info, uuid, symtab and the like) point into these bytes
    // too. They hold only while the caller's file bytes stay in place, which is why anything the
    // Image keeps is copied out or taken from the new mapping.
    const unsigned char* slice = nullptr;  // the slice's bytes in the file's mapping
    uint64_t slice_size = 0;
    bool fat = false;  // a slice of a universal file, whose entry names its CPU:
    uint32_t fat_type = 0, fat_subtype = 0;

    Segment segments[MAX_SEGMENTS] = {};
    int nsegments = 0;
    // Points into the segments array of this same object. Copying or moving a Loader after
    // read_segment has set it would leave the copy pointing at the old one, so functions take the
    // Loader by reference; begin() returns one by value only while this is still null.
    const Segment* linkedit = nullptr;
    Blob blobs[MAX_BLOBS] = {};
    int nblobs = 0;
    const unsigned char* dyld_info = nullptr;
    const unsigned char* uuid = nullptr;
    const unsigned char* symtab = nullptr;
    const unsigned char* dysymtab = nullptr;
    const unsigned char* code_signature = nullptr;
    // Zero until one of the platform commands is seen, which lets platform() detect a second.
    uint32_t platform_command = 0;  // LC_BUILD_VERSION or LC_VERSION_MIN_*
    // Stays 0 when no platform command is present, and such a file passes the SDK test in
    // read_commands.
    uint32_t sdk = 0;

    // Once this is set there is a mapping to release: load_bytes unmaps base and span if any later
    // step fails.
    unsigned char* base = nullptr;  // the mapping of the lowest segment's vmaddr
    uint64_t span = 0;
    uint64_t low = 0;               // the lowest vmaddr

    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Always returns false, so a caller can report and give up in one return statement. Functions that
// return a pointer call it for the message and return nullptr themselves. With an error_size of 0
// nothing is written, and error may then be null.
bool Loader::fail(const char* format, ...)
{
    if (error_size == 0)
        return false;
    const int n = std::snprintf(error, error_size, "%s: %s: ", path, cpu_name(cpu));
    // The message is appended only if the "path: cpu: " prefix fitted whole. Otherwise the
    // remaining size would wrap below zero; the truncated, terminated prefix is then all the
    // caller gets.
    if (n >= 0 && static_cast<size_t>(n) < error_size) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(error + n, error_size - static_cast<size_t>(n), format, args);
        va_end(args);
    }
    return false;
}

// Where segment `s` lies in the loader's mapping.
unsigned char* mapped(const Loader& l, const Segment& s)
{
    return l.base + (s.vmaddr - l.low);
}

// `size` rounded up to whole pages of `page` bytes.
uint64_t page_up(uint64_t size, long page)
{
    // Works because page is a power of two: with pages of 0x4000 bytes, 0x4001 becomes 0x8000 and
    // 0x4000 stays. The sizes passed in are bounded through the limits in read_segment, so the
    // addition does not wrap.
    const uint64_t mask = static_cast<uint64_t>(page) - 1;
    return (size + mask) & ~mask;
}

// Finds the slice of the loader's CPU in the file's bytes.
bool find_slice(Loader& l, const unsigned char* file, uint64_t size)
{
    if (size < 4)
        return l.fail("a file of %llu bytes is no Mach-O file", static_cast<unsigned long long>(size));
    const uint32_t want = l.cpu == Cpu::arm64 ? CPU_TYPE_ARM64 : CPU_TYPE_X86_64;
    // Read big-endian for the universal magics. A thin file is little-endian and is recognised
    // further down by le32 on the same four bytes.
    const uint32_t magic = be32(file);
    if (magic == FAT_MAGIC || magic == FAT_MAGIC_64) {
        const bool wide = magic == FAT_MAGIC_64;
        // A wide entry holds 64-bit offset and length at bytes 8 and 16, a narrow one 32-bit
        // values at bytes 8 and 12; CPU type and subtype come first in both.
        const uint64_t entry = wide ? 32 : 20;
        if (size < 8)
            return l.fail("the universal header is cut short at %llu bytes",
                          static_cast<unsigned long long>(size));
        const uint32_t count = be32(file + 4);
        // The product is taken in 64 bits, so even a count of 0xffffffff cannot wrap. After this
        // check each entry in the loop can be read without another one.
        if (!within(8, uint64_t{count} * entry, size))
            return l.fail("the universal header's %u slices run past the end of the file (%llu bytes)",
                          count, static_cast<unsigned long long>(size));
        char found[128] = "";
        size_t used = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const unsigned char* a = file + 8 + i * entry;
            const uint32_t type = be32(a);
            const uint64_t offset = wide ? be64(a + 8) : be32(a + 8);
            const uint64_t length = wide ? be64(a + 16) : be32(a + 12);
            if (type == want) {
                // Only the slice that will be used is checked against the file's size. Entries for
                // other CPUs are merely named, and the first entry of the wanted type wins.
                if (!within(offset, length, size))
                    return l.fail("the slice at offset %llu of %llu bytes runs past the end of the file (%llu bytes)",
                                  static_cast<unsigned long long>(offset),
                                  static_cast<unsigned long long>(length),
                                  static_cast<unsigned long long>(size));
                l.slice = file + offset;
                l.slice_size = length;
                // Remembered so that read_commands can compare the slice's own header with this
                // entry; for a thin file there is nothing to compare.
                l.fat = true;
                l.fat_type = type;
                l.fat_subtype = be32(a + 4) & ~CPU_SUBTYPE_MASK;
                return true;
            }
            const int n = std::snprintf(found + used, sizeof found - used, "%s%s",
                                        i ? ", " : "", cpu_type_name(type));
            // Advances only when the whole name fitted. A name that was cut off leaves used where
            // it was, so the remaining size stays positive and the next name is written over the
            // cut one.
            if (n > 0 && used + static_cast<size_t>(n) < sizeof found)
                used += static_cast<size_t>(n);
        }
        return l.fail("no slice for this CPU; the file holds %s", count ? found : "none");
    }
    if (le32(file) == MH_MAGIC_64) {
        if (size < 8)
            return l.fail("the Mach-O header is cut short at %llu bytes",
                          static_cast<unsigned long long>(size));
        const uint32_t type = le32(file + 4);
        if (type != want)
            return l.fail("the file is a thin Mach-O file for %s", cpu_type_name(type));
        l.slice = file;
        l.slice_size = size;
        return true;
    }
    return l.fail("not a 64-bit Mach-O or universal file (magic 0x%08x)", magic);
}

// "r-x" for read and execute.
const char* prot_text(uint32_t prot)
{
    static const char* const text[8] = {"---", "r--", "-w-", "rw-", "--x", "r-x", "-wx", "rwx"};
    // The bits beyond the lowest three are tested before the table is indexed, which keeps the
    // index within 0 to 7; protection 5, for example, selects "r-x".
    return prot & ~7u ? "of unknown bits" : text[prot];
}

// A null result means the command does not load a library; read_command uses it as that test as
// well as for the name.
const char* lc_dylib_name(uint32_t cmd)
{
    switch (cmd) {
    case LC_LOAD_DYLIB: return "LC_LOAD_DYLIB";
    case LC_LOAD_WEAK_DYLIB: return "LC_LOAD_WEAK_DYLIB";
    case LC_REEXPORT_DYLIB: return "LC_REEXPORT_DYLIB";
    case LC_LAZY_LOAD_DYLIB: return "LC_LAZY_LOAD_DYLIB";
    case LC_LOAD_UPWARD_DYLIB: return "LC_LOAD_UPWARD_DYLIB";
    default: return nullptr;
    }
}

// Checks one LC_SEGMENT_64 with its sections and appends it to the loader's list. The order of the
// list is the order of the load commands, and segments of no size are kept in it, because rebase
// and bind opcodes refer to segments by that index.
bool read_segment(Loader& l, const unsigned char* c, uint32_t size, uint32_t index)
{
    if (size < SEGMENT_SIZE)
        return l.fail("load command %u (LC_SEGMENT_64) is %u bytes, short of %zu", index, size,
                      SEGMENT_SIZE);
    if (l.nsegments == MAX_SEGMENTS)
        return l.fail("more than %d segments", MAX_SEGMENTS);
    // Filled in place but not yet counted: nsegments grows only after every check has passed, so
    // the name comparison below does not see the new entry.
    Segment& s = l.segments[l.nsegments];
    std::memcpy(s.name, c + 8, 16);
    s.name[16] = '\0';
    s.vmaddr = le64(c + 24);
    s.vmsize = le64(c + 32);
    s.fileoff = le64(c + 40);
    s.filesize = le64(c + 48);
    s.initprot = le32(c + 60);
    s.flags = le32(c + 68);
    const uint32_t nsects = le32(c + 64);
    // The subtraction cannot wrap, since the size was checked above. Two sections need 160 bytes
    // after the fixed 72, so their command must be at least 232 bytes long.
    if (uint64_t{nsects} * SECTION_SIZE > size - SEGMENT_SIZE)
        return l.fail("segment %s: %u sections do not fit its load command of %u bytes", s.name,
                      nsects, size);
    for (int i = 0; i < l.nsegments; ++i)
        if (std::strcmp(l.segments[i].name, s.name) == 0)
            return l.fail("a second segment %s", s.name);
    // As dyld has them: code read and run, the tables read only.
    if (std::strcmp(s.name, "__TEXT") == 0 && s.initprot != (VM_PROT_READ | VM_PROT_EXECUTE))
        return l.fail("segment __TEXT has protection %s, not r-x", prot_text(s.initprot));
    if (std::strcmp(s.name, "__LINKEDIT") == 0) {
        if (s.initprot != VM_PROT_READ)
            return l.fail("segment __LINKEDIT has protection %s, not r--", prot_text(s.initprot));
        l.linkedit = &s;
    }
    // map_segments copies these file bytes without checking again; this test and the next one,
    // file size against memory size, bound the copy at both its source and its destination.
    if (!within(s.fileoff, s.filesize, l.slice_size))
        return l.fail("segment %s: file bytes %llu+%llu past the slice's end (%llu bytes)", s.name,
                      static_cast<unsigned long long>(s.fileoff),
                      static_cast<unsigned long long>(s.filesize),
                      static_cast<unsigned long long>(l.slice_size));
    if (s.filesize > s.vmsize)
        return l.fail("segment %s: %llu file bytes in %llu bytes of memory", s.name,
                      static_cast<unsigned long long>(s.filesize),
                      static_cast<unsigned long long>(s.vmsize));
    // With sizes up to 64 MiB and addresses up to 256 MiB, vmaddr + vmsize cannot wrap in the
    // overlap and span arithmetic of map_segments.
    if (s.vmsize > MAX_SPAN || s.vmaddr > MAX_SPAN * 4)
        return l.fail("segment %s: at 0x%llx, 0x%llx bytes, beyond what this loader maps", s.name,
                      static_cast<unsigned long long>(s.vmaddr),
                      static_cast<unsigned long long>(s.vmsize));
    for (uint32_t i = 0; i < nsects; ++i) {
        const unsigned char* sect = c + SEGMENT_SIZE + i * SECTION_SIZE;
        char name[17];
        std::memcpy(name, sect, 16);
        name[16] = '\0';
        const uint64_t addr = le64(sect + 32), bytes = le64(sect + 40);
        const uint32_t offset = le32(sect + 48);
        // The low byte is the section's type; the bits above it are attributes, which would spoil
        // the comparisons if left in.
        const uint32_t type = le32(sect + 64) & 0xff;
        for (const SectionType& refused : REFUSED_SECTIONS)
            if (type == refused.type)
                return l.fail("section %s,%s is of type %s, which this loader does not support",
                              s.name, name, refused.name);
        // The address is compared first so that the difference in the second test cannot wrap
        // below zero. An empty section may sit exactly at its segment's end.
        if (addr < s.vmaddr || !within(addr - s.vmaddr, bytes, s.vmsize))
            return l.fail("section %s,%s at 0x%llx, 0x%llx bytes, lies outside its segment", s.name,
                          name, static_cast<unsigned long long>(addr),
                          static_cast<unsigned long long>(bytes));
        const bool zerofill = type == S_ZEROFILL || type == S_GB_ZEROFILL;
        if (!zerofill && bytes &&
            (offset < s.fileoff || !within(offset - s.fileoff, bytes, s.filesize)))
            return l.fail("section %s,%s at file offset %u, 0x%llx bytes, lies outside its segment's file bytes",
                          s.name, name, offset, static_cast<unsigned long long>(bytes));
    }
    ++l.nsegments;
    return true;
}

// Notes a table of __LINKEDIT that load command `index` names, `count`
// entries of `entry` bytes at `offset`; read_commands checks where it lies.
bool blob(Loader& l, const char* name, uint32_t offset, uint64_t count, uint64_t entry)
{
    // An empty table is dropped whatever its offset says, so it takes no place in the list and
    // cannot fail the check against __LINKEDIT.
    if (count == 0)
        return true;
    if (l.nblobs == MAX_BLOBS)
        return l.fail("more than %d tables in __LINKEDIT", MAX_BLOBS);
    // Count comes from a 32-bit field and the largest entry is 56 bytes, so the 64-bit product
    // cannot overflow.
    l.blobs[l.nblobs++] = Blob{name, offset, count * entry};
    return true;
}

// Each once: dyld takes the first or refuses.
bool once(Loader& l, const unsigned char*& seen, const unsigned char* c, uint32_t index, const char* name)
{
    // The reference is to one of the Loader's pointer fields, which serves both as the "seen" mark
    // and as the place later steps read the command from.
    if (seen)
        return l.fail("load command %u is a second %s", index, name);
    seen = c;
    return true;
}

// Any two platform commands conflict, even of different kinds, because the first one seen sets
// platform_command. Only macOS is accepted, either as platform 1 in LC_BUILD_VERSION or through
// LC_VERSION_MIN_MACOSX.
bool platform(Loader& l, const unsigned char* c, uint32_t cmd, uint32_t size, uint32_t index)
{
    if (l.platform_command)
        return l.fail("load command %u names a platform again", index);
    l.platform_command = cmd;
    if (cmd == LC_BUILD_VERSION) {
        if (size < BUILD_VERSION_SIZE)
            return l.fail("load command %u (LC_BUILD_VERSION) is %u bytes, short of %zu", index,
                          size, BUILD_VERSION_SIZE);
        if (le32(c + 8) != PLATFORM_MACOS)
            return l.fail("load command %u (LC_BUILD_VERSION) is for platform %u, not macOS (1)",
                          index, le32(c + 8));
        // The SDK packs major, minor and patch as 16, 8 and 8 bits: 0x000a0f00 is 10.15. It lies
        // at byte 16 here but at byte 12 in the LC_VERSION_MIN commands, which have no platform
        // field.
        l.sdk = le32(c + 16);
        return true;
    }
    if (cmd != LC_VERSION_MIN_MACOSX)
        return l.fail("load command %u (0x%x) is for another system than macOS", index, cmd);
    if (size < VERSION_MIN_SIZE)
        return l.fail("load command %u (LC_VERSION_MIN_MACOSX) is %u bytes, short of %zu", index,
                      size, VERSION_MIN_SIZE);
    l.sdk = le32(c + 12);
    return true;
}

bool linkedit_data(Loader& l, const unsigned char* c, uint32_t size, uint32_t index, const char* name)
{
    if (size < LINKEDIT_DATA_SIZE)
        return l.fail("load command %u (%s) is %u bytes, short of %zu", index, name, size,
                      LINKEDIT_DATA_SIZE);
    return blob(l, name, le32(c + 8), le32(c + 12), 1);
}

// Accepts, records or refuses one load command. The caller guarantees that size bytes are readable
// from c and that size is at least 8; any field beyond that needs a length check here first.
// Tables are only noted with blob(), since __LINKEDIT may come in a later command than the one
// that names them.
bool read_command(Loader& l, const unsigned char* c, uint32_t cmd, uint32_t size, uint32_t i)
{
    if (const char* dylib = lc_dylib_name(cmd)) {
        const uint32_t name = size >= 12 ? le32(c + 8) : 0;
        // The name's offset must lie past the 24-byte fixed part and inside the command, and a NUL
        // must follow before the command ends. Without that the %s below could read on into other
        // bytes; a command that fails the test gets the message without a name.
        if (name >= 24 && name < size && std::memchr(c + name, '\0', size - name))
            return l.fail("load command %u (%s) loads a library, %s, which this loader does not",
                          i, dylib, reinterpret_cast<const char*>(c + name));
        return l.fail("load command %u (%s) loads a library, which this loader does not", i, dylib);
    }
    switch (cmd) {
    case LC_SEGMENT_64:
        return read_segment(l, c, size, i);
    case LC_SEGMENT:
        return l.fail("load command %u is LC_SEGMENT, a 32-bit file's, in a 64-bit file", i);
    case LC_DYLD_INFO:
    case LC_DYLD_INFO_ONLY:
        if (size < DYLD_INFO_SIZE)
            return l.fail("load command %u (LC_DYLD_INFO) is %u bytes, short of %zu", i, size,
                          DYLD_INFO_SIZE);
        if (!once(l, l.dyld_info, c, i, "LC_DYLD_INFO"))
            return false;
        // Weak and lazy binds are refused instead of ignored, because slots left unbound would
        // hold no usable address. The offset and size pairs stand at bytes 8 (rebase), 16 (bind),
        // 24 (weak), 32 (lazy) and 40 (exports).
        if (le32(c + 28))
            return l.fail("a weak bind table of %u bytes, which this loader does not apply", le32(c + 28));
        if (le32(c + 36))
            return l.fail("a lazy bind table of %u bytes, which this loader does not apply", le32(c + 36));
        return blob(l, "rebase table", le32(c + 8), le32(c + 12), 1) &&
               blob(l, "bind table", le32(c + 16), le32(c + 20), 1) &&
               blob(l, "export trie", le32(c + 40), le32(c + 44), 1);
    case LC_UUID:
        if (size < UUID_SIZE)
            return l.fail("load command %u (LC_UUID) is %u bytes, short of %zu", i, size, UUID_SIZE);
        // Stores the address of the 16 UUID bytes, past the command's 8-byte head, where the other
        // calls to once() store the command itself.
        return once(l, l.uuid, c + 8, i, "LC_UUID");
    case LC_SYMTAB:
        if (size < SYMTAB_SIZE)
            return l.fail("load command %u (LC_SYMTAB) is %u bytes, short of %zu", i, size, SYMTAB_SIZE);
        return once(l, l.symtab, c, i, "LC_SYMTAB") &&
               blob(l, "symbol table", le32(c + 8), le32(c + 12), 16) &&
               blob(l, "string table", le32(c + 16), le32(c + 20), 1);
    case LC_DYSYMTAB:
        if (size < DYSYMTAB_SIZE)
            return l.fail("load command %u (LC_DYSYMTAB) is %u bytes, short of %zu", i, size,
                          DYSYMTAB_SIZE);
        // Relocations of the classic kind, not dyld's opcodes.
        if (le32(c + 68) || le32(c + 76))
            return l.fail("load command %u (LC_DYSYMTAB) has %u external and %u local relocations, which this loader does not apply",
                          i, le32(c + 68), le32(c + 76));
        // The last argument is the size of one table entry, so each count becomes the byte length
        // used for the overlap check.
        return once(l, l.dysymtab, c, i, "LC_DYSYMTAB") &&
               blob(l, "table of contents", le32(c + 32), le32(c + 36), 8) &&
               blob(l, "module table", le32(c + 40), le32(c + 44), 56) &&
               blob(l, "external reference table", le32(c + 48), le32(c + 52), 4) &&
               blob(l, "indirect symbol table", le32(c + 56), le32(c + 60), 4);
    case LC_CODE_SIGNATURE:
        return once(l, l.code_signature, c, i, "LC_CODE_SIGNATURE") &&
               linkedit_data(l, c, size, i, "code signature");
    case LC_SEGMENT_SPLIT_INFO: return linkedit_data(l, c, size, i, "split information");
    case LC_FUNCTION_STARTS: return linkedit_data(l, c, size, i, "function starts");
    case LC_DATA_IN_CODE: return linkedit_data(l, c, size, i, "data in code");
    case LC_DYLIB_CODE_SIGN_DRS: return linkedit_data(l, c, size, i, "code signing requirements");
    case LC_LINKER_OPTIMIZATION_HINT: return linkedit_data(l, c, size, i, "linker optimisation hints");
    case LC_ATOM_INFO: return linkedit_data(l, c, size, i, "atom information");
    case LC_BUILD_VERSION:
    case LC_VERSION_MIN_MACOSX:
    case LC_VERSION_MIN_IPHONEOS:
    case LC_VERSION_MIN_TVOS:
    case LC_VERSION_MIN_WATCHOS:
        return platform(l, c, cmd, size, i);
    case LC_ROUTINES_64:
        // An initialiser dyld would call before the bundle's entry point.
        return l.fail("load command %u is LC_ROUTINES_64: an initialiser, which this loader does not run", i);
    case LC_DYLD_CHAINED_FIXUPS:
        return l.fail("load command %u is LC_DYLD_CHAINED_FIXUPS: chained fixups, which this loader does not apply", i);
    case LC_DYLD_EXPORTS_TRIE:
        return l.fail("load command %u is LC_DYLD_EXPORTS_TRIE: the exports of chained fixups, which this loader does not read", i);
    default:
        // Commands without the flag are informational to dyld as well, so unknown ones are passed
        // over.
        if (cmd & LC_REQ_DYLD)
            return l.fail("load command %u (0x%x) is one dyld must understand, and this loader does not", i, cmd);
        return true;
    }
}

// Walks all load commands, then makes the checks that need the complete picture. The later steps
// rely on what it establishes: uuid, dyld_info and linkedit are not null, some segment has a size,
// and every noted table lies within the slice.
bool read_commands(Loader& l)
{
    if (l.slice_size < HEADER_SIZE)
        return l.fail("the Mach-O header is cut short at %llu bytes",
                      static_cast<unsigned long long>(l.slice_size));
    if (le32(l.slice) != MH_MAGIC_64)
        return l.fail("the slice is no 64-bit Mach-O file (magic 0x%08x)", le32(l.slice));
    const uint32_t type = le32(l.slice + 4), subtype = le32(l.slice + 8) & ~CPU_SUBTYPE_MASK;
    if (l.fat && (type != l.fat_type || subtype != l.fat_subtype))
        return l.fail("the slice's header names CPU %s (subtype %u), its universal-file entry %s (subtype %u)",
                      cpu_type_name(type), subtype, cpu_type_name(l.fat_type), l.fat_subtype);
    const uint32_t filetype = le32(l.slice + 12);
    if (filetype != MH_BUNDLE)
        return l.fail("file type %u, not a bundle (MH_BUNDLE)", filetype);
    const uint32_t ncmds = le32(l.slice + 16);
    const uint32_t sizeofcmds = le32(l.slice + 20);
    if (!within(HEADER_SIZE, sizeofcmds, l.slice_size))
        return l.fail("the load commands (%u bytes) run past the slice's end (%llu bytes)",
                      sizeofcmds, static_cast<unsigned long long>(l.slice_size));
    const unsigned char* c = l.slice + HEADER_SIZE;
    // Counts the bytes from c to the end of the command area. c and left move together, so size <=
    // left proves that a command lies wholly inside it.
    uint32_t left = sizeofcmds;
    for (uint32_t i = 0; i < ncmds; ++i) {
        if (left < 8)
            return l.fail("load command %u lies past the %u bytes of load commands", i, sizeofcmds);
        const uint32_t cmd = le32(c);
        const uint32_t size = le32(c + 4);
        // A size under 8 would not even cover the command's own head, and a size of 0 would leave
        // c standing still.
        if (size < 8 || size > left)
            return l.fail("load command %u (0x%x) has size %u, with %u bytes left", i, cmd, size, left);
        if (!read_command(l, c, cmd, size, i))
            return false;
        c += size;
        left -= size;
    }
    if (!l.uuid)
        return l.fail("no LC_UUID");
    // rebase, bind and exports read this command without testing the pointer.
    if (!l.dyld_info)
        return l.fail("no LC_DYLD_INFO_ONLY");
    // No library is loaded here, so none is linked: dyld's rule for an SDK
    // from the epoch on (mach_o/Policy.cpp, enforceHasLinkedDylibs). From 15.4
    // it wants __DATA_CONST to be SG_READ_ONLY too, which such a file never
    // reaches here.
    if (l.sdk >= SDK_NEEDS_LIBRARY)
        return l.fail("missing LC_LOAD_DYLIB (must link with at least libSystem.dylib): dyld refuses a bundle that links no library from SDK 12.0 on, and this one's is %u.%u",
                      l.sdk >> 16, l.sdk >> 8 & 0xff);
    // map_segments looks for the lowest segment with a size and then dereferences it, so there
    // must be at least one.
    bool memory = false;
    for (int i = 0; i < l.nsegments; ++i)
        memory = memory || l.segments[i].vmsize > 0;
    if (!memory)
        return l.fail("no segment to map");
    if (!l.linkedit)
        return l.fail("no segment __LINKEDIT");
    // Every table in __LINKEDIT, none over another (dyld's
    // validLinkeditLayout).
    const Segment& e = *l.linkedit;
    for (int i = 0; i < l.nblobs; ++i) {
        const Blob& b = l.blobs[i];
        if (b.offset < e.fileoff || !within(b.offset - e.fileoff, b.size, e.filesize))
            return l.fail("the %s at offset %llu, %llu bytes, lies outside __LINKEDIT's file bytes %llu+%llu",
                          b.name, static_cast<unsigned long long>(b.offset),
                          static_cast<unsigned long long>(b.size),
                          static_cast<unsigned long long>(e.fileoff),
                          static_cast<unsigned long long>(e.filesize));
        for (int j = 0; j < i; ++j) {
            const Blob& a = l.blobs[j];
            // Both ranges are half-open, so tables that merely touch are accepted: 100+20 and
            // 120+8 do not overlap, 100+21 and 120+8 do. The sums cannot wrap, as each table was
            // first found to lie inside __LINKEDIT.
            if (a.offset < b.offset + b.size && b.offset < a.offset + a.size)
                return l.fail("the %s and the %s overlap", a.name, b.name);
        }
    }
    if (l.symtab && l.dysymtab) {
        const uint32_t nsyms = le32(l.symtab + 12);
        const char* const groups[] = {"local", "external", "undefined"};
        for (int g = 0; g < 3; ++g) {
            // First index and count of each group follow one another from byte 8 on: local at 8
            // and 12, external at 16 and 20, undefined at 24 and 28.
            const uint32_t first = le32(l.dysymtab + 8 + 8 * g), count = le32(l.dysymtab + 12 + 8 * g);
            if (!within(first, count, nsyms))
                return l.fail("LC_DYSYMTAB's %u %s symbols from %u run past the symbol table's %u",
                              count, groups[g], first, nsyms);
        }
    }
    return true;
}

// Reserves the segments' span, copies each one's file bytes in and leaves
// the rest zero.
bool map_segments(Loader& l)
{
    const long page = sysconf(_SC_PAGESIZE);
    uint64_t low = UINT64_MAX, high = 0;
    const Segment* first = nullptr;  // the lowest
    for (int i = 0; i < l.nsegments; ++i) {
        const Segment& s = l.segments[i];
        if (s.vmsize == 0)
            continue;
        // mprotect works on whole pages, so a segment must start on one. The answer depends on the
        // machine: an address of 0x1000 passes with 4 KiB pages and is refused with 16 KiB pages.
        if (s.vmaddr % static_cast<uint64_t>(page))
            return l.fail("segment %s at 0x%llx is not aligned to this machine's pages of %ld bytes",
                          s.name, static_cast<unsigned long long>(s.vmaddr), page);
        if (s.vmaddr < low) {
            low = s.vmaddr;
            first = &s;
        }
        if (s.vmaddr + s.vmsize > high)
            high = s.vmaddr + s.vmsize;
    }
    for (int i = 0; i < l.nsegments; ++i)
        for (int j = 0; j < i; ++j) {
            const Segment& a = l.segments[i];
            const Segment& b = l.segments[j];
            // Since starts are page-aligned, segments that do not overlap by the byte do not share
            // a page either. Rounding a segment's size up to whole pages later therefore cannot
            // reach into its neighbour, and each can have its own protection.
            if (a.vmsize && b.vmsize && a.vmaddr < b.vmaddr + b.vmsize && b.vmaddr < a.vmaddr + a.vmsize)
                return l.fail("segments %s and %s overlap", b.name, a.name);
        }
    // Makes the start of the mapping the Mach-O header. symbol() depends on this, as it adds
    // exported addresses, which count from the header, to the image's base.
    if (first->fileoff != 0 || first->filesize < HEADER_SIZE + le32(l.slice + 20))
        return l.fail("the lowest segment, %s, does not hold the Mach-O header and load commands",
                      first->name);
    const uint64_t span = page_up(high - low, page);
    if (span > MAX_SPAN)
        return l.fail("the segments span 0x%llx bytes, beyond what this loader maps",
                      static_cast<unsigned long long>(span));
    // One reservation for the whole span keeps the distances between segments as the file has
    // them, which code relative to its own address needs. Gaps stay without access and fault when
    // touched.
    void* base = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return l.fail("cannot reserve 0x%llx bytes: %s", static_cast<unsigned long long>(span),
                      std::strerror(errno));
    // Recorded before the loop below can fail, so that load_bytes finds the mapping and releases
    // it.
    l.base = static_cast<unsigned char*>(base);
    l.span = span;
    l.low = low;
    for (int i = 0; i < l.nsegments; ++i) {
        const Segment& s = l.segments[i];
        if (s.vmsize == 0)
            continue;
        unsigned char* at = mapped(l, s);
        // All segments are readable and writable for now, since rebase and bind still have to
        // patch them; protect() gives them their real protection at the end. Anonymous memory
        // starts as zeros, which supplies the part beyond the file bytes.
        if (mprotect(at, page_up(s.vmsize, page), PROT_READ | PROT_WRITE) != 0)
            return l.fail("cannot map segment %s: %s", s.name, std::strerror(errno));
        std::memcpy(at, l.slice + s.fileoff, s.filesize);
    }
    return true;
}

// Reads the unsigned LEB128 at *p, before end.
bool uleb(const unsigned char*& p, const unsigned char* end, uint64_t& value)
{
    // Seven bits come from each byte, lowest first, until one has its top bit clear: 0x90 0x01 is
    // 0x10 + (1 << 7) = 144. On success p is left after the number; on failure p may have moved
    // and value may be partial, so callers stop there.
    value = 0;
    for (unsigned shift = 0; p < end; shift += 7) {
        const unsigned char byte = *p++;
        // The tenth byte, at shift 63, has room for a single bit; anything more would be lost. A
        // further byte is refused before a shift of 64 or more, which C++ leaves undefined.
        if (shift >= 64 || (shift == 63 && (byte & 0x7e)))
            return false;
        value |= uint64_t{byte & 0x7fu} << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

bool sleb(const unsigned char*& p, const unsigned char* end, int64_t& value)
{
    uint64_t result = 0;
    unsigned shift = 0;
    unsigned char byte = 0x80;
    while (byte & 0x80) {
        // Tested before each byte is read, so a number that is cut short or longer than ten bytes
        // fails without reading past end.
        if (p == end || shift >= 64)
            return false;
        byte = *p++;
        result |= uint64_t{byte & 0x7fu} << shift;
        shift += 7;
    }
    // Bit 0x40 of the last byte is the sign, spread over the bits not yet filled: the single byte
    // 0x7e gives 0x7e with all bits from 7 up set, which is -2. After ten bytes no bits are left
    // to fill, and shifting by 70 would be undefined.
    if (shift < 64 && (byte & 0x40))
        result |= ~uint64_t{0} << shift;
    value = static_cast<int64_t>(result);
    return true;
}

// The slice's table [offset, offset + size), if any: read_commands found it
// in __LINKEDIT's file bytes.
const unsigned char* table(const Loader& l, uint32_t offset, uint32_t size)
{
    return size ? l.slice + offset : nullptr;
}

// The mapped address of an 8-byte pointer at `offset` into segment `index`.
unsigned char* slot(Loader& l, const char* what, uint64_t index, uint64_t offset)
{
    // Catches an opcode table that writes before choosing a segment as well, because rebase and
    // bind start with the index at UINT64_MAX.
    if (index >= static_cast<uint64_t>(l.nsegments)) {
        l.fail("the %s names segment %llu of %d", what, static_cast<unsigned long long>(index),
               l.nsegments);
        return nullptr;
    }
    const Segment& s = l.segments[index];
    // Keeps fixups out of code and out of __LINKEDIT, whose protection read_segment required to be
    // r--. The export trie that is checked after the fixups is therefore still what the file
    // holds.
    if (!(s.initprot & VM_PROT_WRITE)) {
        l.fail("the %s writes into segment %s, which is not writable", what, s.name);
        return nullptr;
    }
    // All eight bytes must fit: in a segment of 0x4000 bytes, offset 0x3ff8 is the last one
    // accepted. Alignment is not required, which is why callers write with memcpy.
    if (!within(offset, 8, s.vmsize)) {
        l.fail("the %s writes at offset 0x%llx of segment %s, past its 0x%llx bytes", what,
               static_cast<unsigned long long>(offset), s.name,
               static_cast<unsigned long long>(s.vmsize));
        return nullptr;
    }
    return mapped(l, s) + offset;
}

// Interprets the rebase opcodes as a small state machine: segment and at name the next slot, and
// each "do" opcode adds the slide to one or more slots and steps on. The opcodes are read from the
// slice, while the pointers are changed in the new mapping.
bool rebase(Loader& l)
{
    const uint32_t offset = le32(l.dyld_info + 8), size = le32(l.dyld_info + 12);
    const unsigned char* p = table(l, offset, size);
    if (!p)
        return true;
    const unsigned char* const begin = p;
    const unsigned char* end = p + size;
    // The distance from where the file was linked to where it now lies. If low is 0 and base is
    // 0x7f0000000000, a stored 0x4010 becomes 0x7f0000004010. The arithmetic is unsigned, so it
    // also comes out right when base is below low.
    const uint64_t slide = reinterpret_cast<uintptr_t>(l.base) - l.low;
    uint64_t segment = UINT64_MAX, at = 0;
    // Each slot is rebased at most once in a sane table.
    uint64_t budget = l.span / 8 + 1;
    auto one = [&]() {
        // Bounds the work as well as the writes: a count in the table can be any 64-bit number,
        // but a span of 0x8000 bytes allows 4097 pointers before the load fails.
        if (budget-- == 0)
            return l.fail("the rebase table rebases more pointers than the slice holds");
        unsigned char* s = slot(l, "rebase table", segment, at);
        if (!s)
            return false;
        uint64_t value;
        std::memcpy(&value, s, 8);
        value += slide;
        std::memcpy(s, &value, 8);
        return true;
    };
    while (p < end) {
        const unsigned char byte = *p++;
        const unsigned imm = byte & 0x0f;
        uint64_t a, b;
        switch (byte & 0xf0) {
        // Ends the table; bytes after it, such as padding, are not looked at.
        case 0x00:  // REBASE_OPCODE_DONE
            return true;
        case 0x10:  // SET_TYPE_IMM
            if (imm != 1)
                return l.fail("the rebase table has type %u; this loader rebases pointers (1) only", imm);
            break;
        case 0x20:  // SET_SEGMENT_AND_OFFSET_ULEB
            segment = imm;
            if (!uleb(p, end, at))
                return l.fail("the rebase table is cut short in an offset");
            break;
        case 0x30:  // ADD_ADDR_ULEB
            if (!uleb(p, end, a))
                return l.fail("the rebase table is cut short in an offset");
            // Unsigned addition may wrap, so a very large value steps backwards. Nothing is
            // checked here, because slot() checks the offset at each write.
            at += a;
            break;
        case 0x40:  // ADD_ADDR_IMM_SCALED
            at += imm * 8;
            break;
        case 0x50:  // DO_REBASE_IMM_TIMES
            for (unsigned i = 0; i < imm; ++i, at += 8)
                if (!one())
                    return false;
            break;
        case 0x60:  // DO_REBASE_ULEB_TIMES
            if (!uleb(p, end, a))
                return l.fail("the rebase table is cut short in a count");
            for (uint64_t i = 0; i < a; ++i, at += 8)
                if (!one())
                    return false;
            break;
        case 0x70:  // DO_REBASE_ADD_ADDR_ULEB
            if (!uleb(p, end, a))
                return l.fail("the rebase table is cut short in an offset");
            if (!one())
                return false;
            // The slot just written is 8 bytes, and the operand is the extra distance after it;
            // with an operand of 16 the next slot is 24 bytes on.
            at += 8 + a;
            break;
        case 0x80:  // DO_REBASE_ULEB_TIMES_SKIPPING_ULEB
            if (!uleb(p, end, a) || !uleb(p, end, b))
                return l.fail("the rebase table is cut short in a count");
            for (uint64_t i = 0; i < a; ++i, at += 8 + b)
                if (!one())
                    return false;
            break;
        default:
            return l.fail("the rebase table has opcode 0x%02x at offset %td, which this loader does not know",
                          byte, p - 1 - begin);
        }
    }
    return true;
}

// Interprets the bind opcodes in the same way as rebase, with a current symbol and addend as
// further state. Several slots may be bound to one symbol, and name, addend and position all carry
// over until an opcode changes them. A symbol that resolve does not supply fails the whole load.
bool bind(Loader& l, Resolve resolve, void* context)
{
    const uint32_t offset = le32(l.dyld_info + 16), size = le32(l.dyld_info + 20);
    const unsigned char* p = table(l, offset, size);
    if (!p)
        return true;
    const unsigned char* const begin = p;
    const unsigned char* end = p + size;
    const char* name = nullptr;
    void* target = nullptr;  // name's, once resolved
    int64_t addend = 0;
    uint64_t segment = UINT64_MAX, at = 0;
    uint64_t budget = l.span / 8 + 1;
    auto one = [&]() {
        if (budget-- == 0)
            return l.fail("the bind table binds more pointers than the slice holds");
        if (!name)
            return l.fail("the bind table binds before it names a symbol");
        // The callback is asked on a name's first use only, and its answer is kept for the
        // following binds until another name is set. A name that is set but not bound is therefore
        // never looked up.
        if (!target) {
            if (name[0] != '_')
                return l.fail("the slice imports %s, which is no C name", name);
            // The host knows C names, while the file adds an underscore: _malloc is asked for as
            // malloc.
            target = resolve(context, name + 1);
            if (!target)
                return l.fail("the slice imports %s, which this host does not supply", name);
        }
        unsigned char* s = slot(l, "bind table", segment, at);
        if (!s)
            return false;
        // Replaces whatever the slot held, unlike a rebase, which adds to it. Casting the signed
        // addend to unsigned makes a negative one subtract through wrap-around.
        const uint64_t value = reinterpret_cast<uintptr_t>(target) + static_cast<uint64_t>(addend);
        std::memcpy(s, &value, 8);
        return true;
    };
    while (p < end) {
        const unsigned char byte = *p++;
        const unsigned imm = byte & 0x0f;
        uint64_t a, b;
        switch (byte & 0xf0) {
        case 0x00:  // BIND_OPCODE_DONE
            return true;
        case 0x10:  // SET_DYLIB_ORDINAL_IMM
        case 0x20:  // SET_DYLIB_ORDINAL_ULEB
            // The immediate form carries the ordinal in the opcode itself; the ULEB form
            // overwrites it with the number that follows. Only ordinal 0, the image itself, is let
            // through, though names are still resolved by the callback.
            a = imm;
            if ((byte & 0xf0) == 0x20 && !uleb(p, end, a))
                return l.fail("the bind table is cut short in a library ordinal");
            if (a != 0)
                return l.fail("the bind table binds from library %llu, which this loader does not load",
                              static_cast<unsigned long long>(a));
            break;
        case 0x30:  // SET_DYLIB_SPECIAL_IMM: self, main executable or flat lookup
            // The four bits are a small negative number: 0x0f is -1 and 0x0e is -2. The message
            // restores the sign in the same way, 0x0d giving 0xfd - 256 = -3. The choice of lookup
            // has no effect here, as every name goes to resolve.
            if (imm != 0 && imm != 0x0f && imm != 0x0e)
                return l.fail("the bind table has special library ordinal %d, which this loader does not know",
                              static_cast<int>(imm | 0xf0) - 256);
            break;
        case 0x40:  // SET_SYMBOL_TRAILING_FLAGS_IMM
            // Points into the table without a copy, which is enough because the file's bytes stay
            // until the load is over. The flags in imm are not read, so a weak import that cannot
            // be resolved is an error like any other.
            name = reinterpret_cast<const char*>(p);
            // The search stops at the table's end, so a name without a NUL is refused before
            // anything treats it as a C string.
            p = static_cast<const unsigned char*>(std::memchr(p, '\0', static_cast<size_t>(end - p)));
            if (!p)
                return l.fail("the bind table is cut short in a symbol's name");
            ++p;
            // Forces a new lookup; otherwise the next bind would store the previous symbol's
            // address.
            target = nullptr;
            break;
        case 0x50:  // SET_TYPE_IMM
            if (imm != 1)
                return l.fail("the bind table has type %u; this loader binds pointers (1) only", imm);
            break;
        case 0x60:  // SET_ADDEND_SLEB
            if (!sleb(p, end, addend))
                return l.fail("the bind table is cut short in an addend");
            break;
        case 0x70:  // SET_SEGMENT_AND_OFFSET_ULEB
            segment = imm;
            if (!uleb(p, end, at))
                return l.fail("the bind table is cut short in an offset");
            break;
        case 0x80:  // ADD_ADDR_ULEB
            if (!uleb(p, end, a))
                return l.fail("the bind table is cut short in an offset");
            at += a;
            break;
        case 0x90:  // DO_BIND
            if (!one())
                return false;
            at += 8;
            break;
        case 0xa0:  // DO_BIND_ADD_ADDR_ULEB
            if (!uleb(p, end, a))
                return l.fail("the bind table is cut short in an offset");
            if (!one())
                return false;
            at += 8 + a;
            break;
        case 0xb0:  // DO_BIND_ADD_ADDR_IMM_SCALED
            if (!one())
                return false;
            // The immediate counts extra 8-byte slots to skip: 2 moves the position on by 8 + 16 =
            // 24 bytes.
            at += 8 + imm * 8;
            break;
        case 0xc0:  // DO_BIND_ULEB_TIMES_SKIPPING_ULEB
            if (!uleb(p, end, a) || !uleb(p, end, b))
                return l.fail("the bind table is cut short in a count");
            for (uint64_t i = 0; i < a; ++i, at += 8 + b)
                if (!one())
                    return false;
            break;
        default:
            return l.fail("the bind table has opcode 0x%02x at offset %td, which this loader does not know",
                          byte, p - 1 - begin);
        }
    }
    return true;
}

// The trie's node at `offset`: its terminal part, if any, and its edges.
// Walks every path, no deeper than a name is long, counting each byte it
// reads: a trie whose nodes are each read once reads no more bytes than it
// has, one whose paths meet or loop does. So symbol() may trust every offset
// and end, and its walk ends.
bool check_trie(Loader& l, const unsigned char* trie, uint64_t size, uint64_t offset, int depth,
                uint64_t& read)
{
    if (offset >= size)
        return l.fail("the export trie has a node at offset %llu, past its %llu bytes",
                      static_cast<unsigned long long>(offset), static_cast<unsigned long long>(size));
    // Limits the recursion, and with it the stack this function can use.
    if (depth > MAX_TRIE_DEPTH)
        return l.fail("the export trie is deeper than %d nodes", MAX_TRIE_DEPTH);
    const unsigned char* p = trie + offset;
    const unsigned char* end = trie + size;
    auto past = [&]() {
        return l.fail("the export trie's node at offset %llu runs past its end",
                      static_cast<unsigned long long>(offset));
    };
    auto count = [&](const unsigned char* from) {
        // The read total is shared by the entire walk. Every visit consumes at least a node's two
        // leading bytes, so an edge that leads back to an earlier node soon pushes the total over
        // the trie's size.
        read += static_cast<uint64_t>(p - from);
        return read <= size || l.fail("the export trie's paths meet or loop");
    };
    uint64_t terminal;
    // The terminal length is compared with the bytes left before p is moved past it. A length of 0
    // marks a node where no exported name ends.
    if (!uleb(p, end, terminal) || terminal > static_cast<uint64_t>(end - p))
        return past();
    if (terminal) {
        const unsigned char* q = p;
        uint64_t flags, address;
        // Both numbers must end inside the terminal part. symbol() reads them with only the trie's
        // end as its limit and relies on this.
        if (!uleb(q, p + terminal, flags) || !uleb(q, p + terminal, address))
            return l.fail("the export trie's node at offset %llu has a bad export",
                          static_cast<unsigned long long>(offset));
    }
    p += terminal;
    // The byte holding the number of edges is still to come, so a terminal part that reaches the
    // very end is an error.
    if (p == end)
        return past();
    const unsigned children = *p++;
    if (!count(trie + offset))
        return false;
    for (unsigned i = 0; i < children; ++i) {
        const unsigned char* edge = p;
        const unsigned char* nul = static_cast<const unsigned char*>(std::memchr(p, '\0', static_cast<size_t>(end - p)));
        if (!nul)
            return past();
        p = nul + 1;
        uint64_t child;
        if (!uleb(p, end, child))
            return past();
        // The edge's label and child offset are counted before the child is entered, so its bytes
        // are already in the total when the recursion tests it.
        if (!count(edge) || !check_trie(l, trie, size, child, depth + 1, read))
            return false;
    }
    return true;
}

bool exports(Loader& l, Image* image)
{
    const uint32_t offset = le32(l.dyld_info + 40), size = le32(l.dyld_info + 44);
    if (size == 0)
        return true;
    // Read in the mapping: read_commands found it in __LINKEDIT's file bytes.
    const Segment& s = *l.linkedit;
    // Taking the trie from the image's own mapping, not from the file, is what lets symbol() work
    // after load() has unmapped the file. __LINKEDIT stays readable in protect() because its
    // protection must be r--.
    const unsigned char* trie = mapped(l, s) + (offset - s.fileoff);
    uint64_t read = 0;
    if (!check_trie(l, trie, size, 0, 0, read))
        return false;
    image->exports = trie;
    image->exports_size = size;
    return true;
}

// Has to be the last step that touches the segments: after it, the pages rebase and bind write to
// may be read-only. The gaps between segments keep the no-access state of the reservation.
bool protect(Loader& l)
{
    const long page = sysconf(_SC_PAGESIZE);
    for (int i = 0; i < l.nsegments; ++i) {
        const Segment& s = l.segments[i];
        if (s.vmsize == 0)
            continue;
        unsigned char* at = mapped(l, s);
        int prot = PROT_NONE;
        if (s.initprot & VM_PROT_READ)
            prot |= PROT_READ;
        // dyld makes such a segment read-only once fixed up.
        if ((s.initprot & VM_PROT_WRITE) && !(s.flags & SG_READ_ONLY))
            prot |= PROT_WRITE;
        if (s.initprot & VM_PROT_EXECUTE) {
            prot |= PROT_EXEC;
            // The code was just written as data, and on arm64 the instruction cache does not
            // follow such writes by itself. Without this the CPU could run stale bytes.
            __builtin___clear_cache(reinterpret_cast<char*>(at), reinterpret_cast<char*>(at + s.vmsize));
        }
        if (mprotect(at, page_up(s.vmsize, page), prot) != 0)
            return l.fail("cannot protect segment %s: %s", s.name, std::strerror(errno));
    }
    return true;
}

// A load of PATH for CPU, its image and error cleared.
Loader begin(const char* path, Cpu cpu, Image* image, char* error, size_t error_size)
{
    *image = Image{};
    // error is not touched when its size is 0, matching fail().
    if (error_size)
        error[0] = '\0';
    Loader l;
    l.path = path;
    l.cpu = cpu;
    l.error = error;
    l.error_size = error_size;
    return l;
}

}  // namespace

const char* cpu_name(Cpu cpu)
{
    return cpu == Cpu::arm64 ? "arm64" : "x86_64";
}

// Loads from bytes already in memory, which need to stay valid only during the call. On success
// the caller owns the mapping through image and releases it with unload(); on failure nothing
// stays mapped and image is reset.
bool load_bytes(const unsigned char* file, size_t size, const char* path, Cpu cpu,
                Resolve resolve, void* context, Image* image, char* error, size_t error_size)
{
    Loader l = begin(path, cpu, image, error, error_size);
    // The order matters: each step reads what the ones before it checked, && stops at the first
    // failure, rebase comes before bind so that the slide is not added to a bound address, and
    // protect comes last.
    const bool ok = find_slice(l, file, size) && read_commands(l) && map_segments(l) &&
                    rebase(l) && bind(l, resolve, context) && exports(l, image) && protect(l);
    if (!ok) {
        // Null if the failure came before the reservation, in which case there is nothing to
        // unmap. The reset that follows also drops the exports pointer, which exports() may
        // already have set into this mapping.
        if (l.base)
            munmap(l.base, l.span);
        *image = Image{};
        return false;
    }
    // Copied, because l.uuid points into the file's bytes, which load() unmaps right after this
    // returns.
    std::memcpy(image->uuid, l.uuid, 16);
    image->base = l.base;
    image->size = l.span;
    return true;
}

bool load(const char* path, Cpu cpu, Resolve resolve, void* context, Image* image, char* error,
          size_t error_size)
{
    Loader l = begin(path, cpu, image, error, error_size);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return l.fail("cannot open: %s", std::strerror(errno));
    struct stat st;
    // Directories, pipes and devices are refused, since st_size describes the contents only for a
    // regular file.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return l.fail("not a regular file");
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // mmap rejects a length of 0, so an empty file skips the call and gets its own message below.
    void* file = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    // Saved before close(), which may change errno. Closing the descriptor early is fine because a
    // mapping outlives it.
    const int mapped_errno = errno;
    close(fd);
    if (size == 0)
        return l.fail("the file is empty");
    if (file == MAP_FAILED)
        return l.fail("cannot map the file: %s", std::strerror(mapped_errno));
    // Starts a fresh Loader and clears image and error again; the local one here only served to
    // report the failures above.
    const bool ok = load_bytes(static_cast<const unsigned char*>(file), size, path, cpu, resolve,
                               context, image, error, error_size);
    munmap(file, size);
    return ok;
}

// Walks the export trie from the root, using up part of the name at each edge, and returns the
// address in the mapping or null if the name is not a plain export. It repeats few bounds checks,
// because check_trie has already covered every node, and the image must not have been unloaded.
void* symbol(const Image& image, const char* name)
{
    if (!image.exports)
        return nullptr;
    const unsigned char* trie = image.exports;
    const unsigned char* end = trie + image.exports_size;
    // The file's name is the C name with a leading underscore.
    const char* want = name;
    // Stands for the leading underscore still to be matched, which spares building a second
    // string. The name counts as finished only when this is false and want is at its end.
    bool underscore = true;
    const unsigned char* p = trie;
    for (;;) {
        uint64_t terminal;
        if (!uleb(p, end, terminal))
            return nullptr;
        // The whole name is used up, so the answer is decided at this node; a length of 0 means
        // the name is only a prefix of longer exports.
        if (!underscore && *want == '\0') {
            if (!terminal)
                return nullptr;
            const unsigned char* q = p;
            uint64_t flags, address;
            if (!uleb(q, end, flags) || !uleb(q, end, address))
                return nullptr;
            // A regular export, neither re-exported nor resolved at run time.
            if ((flags & 0x3) != 0 || (flags & 0x18) != 0 || address >= image.size)
                return nullptr;
            return image.base + address;
        }
        p += terminal;
        const unsigned children = *p++;
        const unsigned char* next = nullptr;
        for (unsigned i = 0; i < children && !next; ++i) {
            // Match the edge against what is left of "_" + name.
            const char* edge = reinterpret_cast<const char*>(p);
            const char* w = want;
            bool u = underscore;
            bool match = true;
            // Runs to the edge's NUL even after a mismatch, because the child offset comes after
            // it. For the name "foo", an edge "_fo" matches and leaves "o" for the next node,
            // while an edge "_food" fails at its last letter.
            for (; *edge; ++edge) {
                const char c = u ? '_' : *w;
                if (match && c != '\0' && *edge == c) {
                    if (u)
                        u = false;
                    else
                        ++w;
                } else {
                    match = false;
                }
            }
            p = reinterpret_cast<const unsigned char*>(edge) + 1;
            uint64_t child;
            if (!uleb(p, end, child))
                return nullptr;
            // Only a matching edge moves want and underscore on; the copies w and u let every
            // other edge be tried from the same point in the name.
            if (match) {
                next = trie + child;
                want = w;
                underscore = u;
            }
        }
        if (!next)
            return nullptr;
        p = next;
    }
}

// The array type fixes the buffer at exactly what is needed: 32 hex digits, 4 hyphens and the NUL
// make 37. The bytes are printed in stored order, in groups of 4, 2, 2, 2 and 6.
void uuid_text(const Image& image, char (&text)[37])
{
    const unsigned char* u = image.uuid;
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", u[0],
                  u[1], u[2], u[3], u[4], u[5], u[6], u[7], u[8], u[9], u[10], u[11], u[12], u[13],
                  u[14], u[15]);
}

// Releases the whole span at once, so every address obtained from symbol() becomes invalid. The
// Image is reset afterwards so that it no longer refers to the released memory.
void unload(Image* image)
{
    if (image->base)
        munmap(image->base, image->size);
    *image = Image{};
}

}  // namespace macho
