// The ELF loader's reading of a file, over bytes: what glibc's dlopen checks
// and refuses, where each segment goes and with what protection, the dynamic
// section, the relocations, and symbols found through the hash tables. It
// makes no system call and reads nothing it has not checked against the
// file or the image: the harness maps and runs what it makes (elf_load.cpp),
// the fuzzer gives it buffers (fuzz/elf_fuzz.cpp). One machine each:
// elf_x86_64, elf_arm.
#pragma once
#include <cstddef>
#include <cstdint>
#include <elf.h>

// A function the process offers to the file, by name. link keeps only the pointer to the array and
// reads it while it applies relocations.
struct elf_import {
    const char* name;
    void* address;
};

namespace elf {

constexpr uint64_t page = 4096;
// The size of the protection table, and so the limit on an image: 4096 pages of 4096 bytes, 16
// MiB.
constexpr uint64_t max_pages = 4096;
// The values of Linux's PROT_READ, PROT_WRITE and PROT_EXEC, kept here so that no system header is
// needed.
constexpr int prot_read = 1, prot_write = 2, prot_exec = 4;
// All ones can't be a symbol's index, because find accepts only indexes below the symbol count.
constexpr uint64_t not_found = ~uint64_t{0};

// Unaligned reads and writes, as byte copies.
template <typename T>
T get(const unsigned char* p)
{
    // Neither get nor put checks a bound; the caller must have done so. T has to be a type that
    // may be copied byte by byte.
    T value;
    __builtin_memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void put(unsigned char* p, T value)
{
    __builtin_memcpy(p, &value, sizeof value);
}

// What image needs to know of a machine: the ELF structures of its width, the values its header
// must carry and its relocation numbers. arm gives the same names, so the template's code is
// shared except for the switch in apply.
struct x86_64 {
    using Ehdr = Elf64_Ehdr;
    using Phdr = Elf64_Phdr;
    using Dyn = Elf64_Dyn;
    using Sym = Elf64_Sym;
    using Rel = Elf64_Rela;
    using Word = Elf64_Addr;
    static constexpr unsigned char elf_class = ELFCLASS64;
    static constexpr int machine = EM_X86_64;
    // Whether a relocation entry carries its own addend. It decides which table link uses and
    // which switch apply compiles.
    static constexpr bool rela = true;
    // The dynamic tag that says how many entries at the head of the relocation table are relative.
    static constexpr long relcount = DT_RELACOUNT;
    static constexpr unsigned none = R_X86_64_NONE, relative = R_X86_64_RELATIVE;
    static unsigned type(const Rel& r) { return static_cast<unsigned>(ELF64_R_TYPE(r.r_info)); }
    static size_t symbol(const Rel& r) { return static_cast<size_t>(ELF64_R_SYM(r.r_info)); }
    // The x86-64 header has no such flag to check.
    static bool float_abi(uint32_t) { return true; }
};

struct arm {
    using Ehdr = Elf32_Ehdr;
    using Phdr = Elf32_Phdr;
    using Dyn = Elf32_Dyn;
    using Sym = Elf32_Sym;
    using Rel = Elf32_Rel;
    using Word = Elf32_Addr;
    static constexpr unsigned char elf_class = ELFCLASS32;
    static constexpr int machine = EM_ARM;
    // Entries have no addend field here: the addend is the word already at the target, so apply
    // has to read it before writing.
    static constexpr bool rela = false;
    static constexpr long relcount = DT_RELCOUNT;
    static constexpr unsigned none = R_ARM_NONE, relative = R_ARM_RELATIVE;
    static unsigned type(const Rel& r) { return ELF32_R_TYPE(r.r_info); }
    static size_t symbol(const Rel& r) { return ELF32_R_SYM(r.r_info); }
    // armhf's glibc: an EABI 5 file must not say soft-float.
    static bool float_abi(uint32_t flags)
    {
        // Only EABI version 5 with the soft-float bit is refused: flags 0x05000200 fail,
        // 0x05000400 pass, and files of another EABI version pass whatever that bit says.
        return EF_ARM_EABI_VERSION(flags) != EF_ARM_EABI_VER5 || !(flags & EF_ARM_ABI_FLOAT_SOFT);
    }
};

// Why a file is refused: why, then what (a name, a number), else its path.
struct refusal {
    // what may point into number, at a name in the image or at the caller's entry name, so read it
    // while those still exist. A copy of this struct still points at the original's number.
    const char* why = nullptr;
    const char* what = nullptr;
    char number[24] = {};
};

// Call plan, place and link in that order, going on only when the step before has succeeded. The
// file, the memory and the imports are borrowed, never freed. One object serves one file:
// protections are gathered with or, and the flags are set but never cleared.
template <typename M>
class image {
public:
    using Word = typename M::Word;

    // Step 1, over the file: its headers, its segments' span. False if refused.
    bool plan(const unsigned char* file, size_t size);
    // The image's size in bytes, a whole number of pages, once planned.
    uint64_t span() const { return high_ - low_; }
    // Step 2: the segments copied into memory, span() bytes zeroed, which the
    // process sees at address; each page's protection.
    void place(unsigned char* memory, Word address);
    // Step 3: the dynamic section read, the relocations applied, the entry
    // found. False if refused.
    bool link(const elf_import* imports, size_t import_count, const char* entry);

    // The protection of page p of the image after relocation (PROT_*).
    int protection(uint64_t p) const { return prot_[p]; }
    // Once linked: the initialisers to run, in order (each inside the
    // image's code), and the entry.
    uint64_t init_count() const { return (has_init_ ? 1 : 0) + init_array_count_; }
    Word init(uint64_t i) const;
    Word entry() const { return entry_; }
    // Whether the file relocates its text (DT_TEXTREL, DF_TEXTREL): its
    // relocations may then write on any page, as glibc lets them.
    bool text_relocated() const { return textrel_; }

    // Filled in when a step returns false; why stays null as long as nothing has been refused.
    refusal error;

private:
    // Returns false so that a check can record its reason and leave in one statement.
    bool refuse(const char* why, const char* what = nullptr)
    {
        error.why = why;
        error.what = what;
        return false;
    }
    bool refuse_number(const char* why, uint32_t n);
    // Image offset of [vaddr, vaddr + size) if it lies inside the image.
    bool inside(uint64_t vaddr, uint64_t size, uint64_t* offset) const;
    // size must be at least 1, because the last page is worked out from offset + size - 1.
    bool pages_have(uint64_t offset, uint64_t size, int prot) const;
    bool code(Word address) const;
    bool name_at(size_t index, const char** name);
    bool count_symbols();
    // False means a malformed table, with the error set. A name that is merely absent gives true
    // and not_found, and each caller decides what that means.
    bool find(const char* name, bool any_section, uint64_t* found);
    bool symbol_value(size_t index, Word* value);
    bool relocate(uint64_t table, uint64_t size, uint64_t relative);
    bool apply(const typename M::Rel& r, bool as_relative);

    // place reads the file again, so the buffer has to live until it returns.
    const unsigned char* file_ = nullptr;
    size_t size_ = 0;
    typename M::Ehdr eh_{};
    // Both are page-aligned addresses as the file gives them; high_ is one past the end. They stay
    // 0 when plan refuses.
    uint64_t low_ = 0, high_ = 0;
    unsigned char* memory_ = nullptr;
    Word address_ = 0;           // where the process sees the image's first byte
    Word bias_ = 0;              // where it sees the file's address 0
    // Starts at 0, so a page between segments that no segment covers ends with no access at all.
    unsigned char prot_[max_pages] = {};
    uint64_t dynamic_ = 0;       // image offset, with at least one entry
    // place cannot report failure, so it notes a dynamic section outside the image here and link
    // refuses it.
    bool has_dynamic_ = false, dynamic_outside_ = false;
    uint64_t relro_ = 0, relro_end_ = 0;
    bool textrel_ = false;
    const elf_import* imports_ = nullptr;
    size_t import_count_ = 0;
    // symbols_ and strings_ are first the file's addresses, as the dynamic section gives them.
    // link turns strings_ into an image offset and count_symbols does the same for symbols_;
    // nothing may index memory_ with them before that.
    uint64_t symbols_ = 0, symbol_count_ = 0, strings_ = 0, strings_size_ = 0;
    // Unlike the two tables above, these stay file addresses, which is why find subtracts low_.
    uint64_t gnu_hash_ = 0, hash_ = 0;
    bool has_gnu_hash_ = false, has_hash_ = false;
    // An address in the process, bias included, whereas init_array_ below is an image offset.
    Word init_ = 0;
    bool has_init_ = false;
    uint64_t init_array_ = 0, init_array_count_ = 0;
    Word entry_ = 0;
};

// glibc's hash functions: DT_HASH's (the SysV one) and DT_GNU_HASH's.
inline uint32_t sysv_hash(const char* s)
{
    // Each step makes room for four bits and folds the ones pushed to the top back in; the result
    // has 28 bits. Bytes count as unsigned, or a name with bytes above 127 would hash differently.
    // For "ab", 0x61 becomes 0x610 + 0x62 = 0x672.
    uint32_t h = 0;
    for (; *s; ++s) {
        h = (h << 4) + static_cast<unsigned char>(*s);
        h ^= (h >> 24) & 0xf0;
    }
    return h & 0x0fffffff;
}

inline uint32_t gnu_hash(const char* s)
{
    // Wraps modulo 2^32, as the hashes stored in the file do. For "a" it is 5381 * 33 + 97 =
    // 177670.
    uint32_t h = 5381;
    for (; *s; ++s)
        h = h * 33 + static_cast<unsigned char>(*s);
    return h;
}

template <typename M>
bool image<M>::refuse_number(const char* why, uint32_t n)
{
    // Digits are written backwards from the end of the buffer: for 37 first the 7, then the 3
    // before it, and end is left on the 3. The loop runs at least once, so 0 gives "0". A 32-bit
    // number has at most 10 digits, well within the buffer.
    char* end = error.number + sizeof error.number - 1;
    *end = 0;
    do {
        *--end = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    return refuse(why, end);
}

template <typename M>
bool image<M>::inside(uint64_t vaddr, uint64_t size, uint64_t* offset) const
{
    // The order of the tests keeps the unsigned subtractions from wrapping, and no sum is formed
    // that could overflow. With low_ 0x1000 and a span of 0x3000, address 0x3ff8 lies 0x2ff8 in
    // and leaves 8 bytes: size 8 passes, size 9 does not. An empty range at the very end passes.
    if (vaddr < low_ || vaddr - low_ > span() || size > span() - (vaddr - low_))
        return false;
    *offset = vaddr - low_;
    return true;
}

template <typename M>
bool image<M>::pages_have(uint64_t offset, uint64_t size, int prot) const
{
    // A range may straddle pages, and each one must have all the bits of prot. Offset 4092 with
    // size 8 touches pages 0 and 1.
    for (uint64_t p = offset / page; p <= (offset + size - 1) / page; ++p)
        if ((prot_[p] & prot) != prot)
            return false;
    return true;
}

// An address the process may call: inside the image, on an executable page.
template <typename M>
bool image<M>::code(Word address) const
{
    uint64_t offset;
    // Taking the bias off gives the file's address again; the cast makes the subtraction wrap at
    // the machine's word size. Only the first byte is checked.
    return inside(static_cast<Word>(address - bias_), 1, &offset) &&
           pages_have(offset, 1, prot_exec);
}

template <typename M>
bool image<M>::plan(const unsigned char* file, size_t size)
{
    file_ = file;
    size_ = size;
    // The size test comes first, so the magic bytes are read only from a file long enough to hold
    // a header.
    if (size < sizeof eh_ || file[EI_MAG0] != ELFMAG0 || file[EI_MAG1] != ELFMAG1 ||
        file[EI_MAG2] != ELFMAG2 || file[EI_MAG3] != ELFMAG3)
        return refuse("not an ELF file:");
    // A copy, since the buffer may not be aligned for the structure. place uses it again to walk
    // the program headers.
    eh_ = get<typename M::Ehdr>(file);
    // open_verify's order, and its words where it refuses.
    if (eh_.e_ident[EI_CLASS] != M::elf_class)
        return refuse("an ELF file for another machine:");
    if (eh_.e_ident[EI_DATA] != ELFDATA2LSB)
        return refuse("ELF file data encoding not little-endian:");
    if (eh_.e_ident[EI_VERSION] != EV_CURRENT)
        return refuse("ELF file version ident does not match current one:");
    if (eh_.e_ident[EI_OSABI] != ELFOSABI_SYSV && eh_.e_ident[EI_OSABI] != ELFOSABI_GNU)
        return refuse("ELF file OS ABI invalid:");
    if (eh_.e_ident[EI_ABIVERSION] != 0)
        return refuse("ELF file ABI version invalid:");
    for (int i = EI_PAD; i < EI_NIDENT; ++i)
        if (eh_.e_ident[i])
            return refuse("nonzero padding in e_ident:");
    if (eh_.e_version != EV_CURRENT)
        return refuse("ELF file version does not match current one:");
    if (eh_.e_machine != M::machine)
        return refuse("an ELF file for another machine:");
    if (!M::float_abi(eh_.e_flags))
        return refuse("a soft-float ARM file, which a hard-float Pd cannot load:");
    if (eh_.e_type != ET_DYN)
        return refuse("not a shared object:");
    // The offset is tested before it is subtracted, and the count is widened before it is
    // multiplied, so neither wraps. In a file of 1000 bytes with headers of 56 bytes from offset
    // 64, 16 of them (896 bytes) fit in the 936 left and 17 (952) do not.
    if (eh_.e_phentsize != sizeof(typename M::Phdr) || eh_.e_phoff > size ||
        uint64_t{eh_.e_phnum} * sizeof(typename M::Phdr) > size - eh_.e_phoff)
        return refuse("bad program headers in");

    // One mapping spans every segment, at the distances the file gives.
    uint64_t low = ~uint64_t{0}, high = 0;
    bool dynamic = false;
    for (size_t i = 0; i < eh_.e_phnum; ++i) {
        const auto ph = get<typename M::Phdr>(file + eh_.e_phoff + i * sizeof(typename M::Phdr));
        // An empty dynamic segment does not count as one; place applies the same test.
        if (ph.p_type == PT_DYNAMIC && ph.p_filesz)
            dynamic = true;
        if (ph.p_type == PT_TLS)
            return refuse("thread-local data, which this harness does not have, in");
        if (ph.p_type != PT_LOAD)
            continue;
        // mmap works in whole pages, so address and offset must agree within a page. Address
        // 0x3df0 with offset 0x2df0 differs by 0x1000 and passes; with offset 0x2e00 the
        // difference is 0xff0 and the file is refused. place only copies bytes, but the refusal
        // has to match glibc's.
        if ((ph.p_vaddr - ph.p_offset) & (page - 1))
            return refuse("ELF load command address/offset not page-aligned:");
        if (ph.p_align & (page - 1))
            return refuse("ELF load command alignment not page-aligned:");
        if ((ph.p_vaddr - ph.p_offset) & (ph.p_align - 1))
            return refuse("ELF load command address/offset not properly aligned:");
        if (ph.p_offset > size || ph.p_filesz > size - ph.p_offset)
            return refuse("a segment lies outside the file", nullptr);
        const uint64_t limit = max_pages * page;
        // place copies p_filesz bytes even when p_memsz is smaller, so the larger of the two
        // decides how much room is kept.
        const uint64_t extent = ph.p_memsz > ph.p_filesz ? ph.p_memsz : ph.p_filesz;
        // These limits also keep the sums below from overflowing 64 bits.
        if (ph.p_vaddr > uint64_t{1} << 40 || extent > limit)
            return refuse("no loadable segments of a sensible size in");
        if ((ph.p_vaddr & ~(page - 1)) < low)
            low = ph.p_vaddr & ~(page - 1);
        // The end is rounded up to a page: address 0x3df0 with extent 0x258 ends at 0x4048, so
        // high becomes 0x5000.
        if (ph.p_vaddr + extent > high)
            high = (ph.p_vaddr + extent + page - 1) & ~(page - 1);
    }
    // low still has its starting value only if no PT_LOAD was seen.
    if (low == ~uint64_t{0})
        return refuse("object file has no loadable segments:");
    // Each segment may be small and yet lie far from the others, so the whole span is limited too.
    // place and protection index prot_ by page and rely on this.
    if (high <= low || (high - low) / page > max_pages)
        return refuse("no loadable segments of a sensible size in");
    if (!dynamic)
        return refuse("object file has no dynamic section:");
    low_ = low;
    high_ = high;
    return true;
}

template <typename M>
void image<M>::place(unsigned char* memory, Word address)
{
    memory_ = memory;
    address_ = address;
    // What to add to an address in the file to get the one in the process. With low_ 0x10000
    // placed at 0x50000 the bias is 0x40000, and the file's 0x10200 is seen at 0x50200.
    bias_ = static_cast<Word>(address - low_);
    for (size_t i = 0; i < eh_.e_phnum; ++i) {
        const auto ph = get<typename M::Phdr>(file_ + eh_.e_phoff + i * sizeof(typename M::Phdr));
        // glibc takes the last.
        if (ph.p_type == PT_DYNAMIC && ph.p_filesz) {
            has_dynamic_ = true;
            // Only room for one entry is checked here; link checks each further entry as it walks.
            dynamic_outside_ = !inside(ph.p_vaddr, sizeof(typename M::Dyn), &dynamic_);
        }
        if (ph.p_type == PT_GNU_RELRO) {
            // Both ends are rounded down to a page, so a last page that RELRO covers only in part
            // stays writable. The protection itself is not changed here, because link still has
            // relocations to write there.
            relro_ = (ph.p_vaddr & ~(page - 1)) - low_;
            relro_end_ = ((ph.p_vaddr + ph.p_memsz) & ~(page - 1)) - low_;
        }
        if (ph.p_type != PT_LOAD)
            continue;
        unsigned char* to = memory + (ph.p_vaddr - low_);
        // plan has checked both ranges, so the copy needs no test. Bytes from p_filesz up to
        // p_memsz are not written: they are zero because the caller hands over zeroed memory.
        for (uint64_t b = 0; b < ph.p_filesz; ++b)
            to[b] = file_[ph.p_offset + b];
        // Segments sharing a page share its permissions.
        const int prot = ((ph.p_flags & PF_R) ? prot_read : 0) |
                         ((ph.p_flags & PF_W) ? prot_write : 0) |
                         ((ph.p_flags & PF_X) ? prot_exec : 0);
        const uint64_t extent = ph.p_memsz > ph.p_filesz ? ph.p_memsz : ph.p_filesz;
        // Runs from the page of the segment's first byte to that of its last. A segment at image
        // offset 0x1e00 with extent 0x300 ends at 0x2100 and marks pages 1 and 2.
        for (uint64_t p = ((ph.p_vaddr & ~(page - 1)) - low_) / page;
             p * page < ph.p_vaddr + extent - low_; ++p)
            prot_[p] |= static_cast<unsigned char>(prot);
    }
}

// A name of the string table, ending inside it and the image.
template <typename M>
bool image<M>::name_at(size_t index, const char** name)
{
    // link has already cut strings_size_ to the end of the image, so staying below it also keeps
    // the scan inside memory_. The name handed back points into the image and is not a copy.
    if (index >= strings_size_)
        return refuse("a symbol name lies outside the string table of");
    const auto* s = reinterpret_cast<const char*>(memory_ + strings_ + index);
    for (uint64_t i = 0; strings_ + index + i < strings_ + strings_size_; ++i)
        if (!s[i]) {
            *name = s;
            return true;
        }
    return refuse("a symbol name runs past the string table of");
}

// The number of dynamic symbols: DT_HASH says it, DT_GNU_HASH's last chain
// ends at it. The table they describe must lie inside the image.
template <typename M>
bool image<M>::count_symbols()
{
    uint64_t at;
    // Where a file has both tables the GNU one is used, the same choice as in find, which relies
    // on the checks made here.
    if (has_gnu_hash_) {
        if (!inside(gnu_hash_, 16, &at))
            return refuse("the GNU hash table lies outside the image of");
        // The header is four 32-bit words: the number of buckets, the index of the first hashed
        // symbol, the number of bloom words and the shift of the second bloom bit.
        const uint32_t buckets = get<uint32_t>(memory_ + at), offset = get<uint32_t>(memory_ + at + 4);
        const uint32_t bloom = get<uint32_t>(memory_ + at + 8);
        // glibc asserts a power of two; 0 would read outside the table.
        if (!buckets || !bloom || (bloom & (bloom - 1)))
            return refuse("a GNU hash table glibc cannot read in");
        uint64_t bucket;
        // Bloom words are as wide as the machine's word, 8 bytes on x86-64 and 4 on ARM. They lie
        // between the header and the buckets, so checking the buckets covers them as well.
        const uint64_t bucket_vaddr = gnu_hash_ + 16 + uint64_t{bloom} * sizeof(Word);
        if (!inside(bucket_vaddr, uint64_t{buckets} * 4, &bucket))
            return refuse("the GNU hash table lies outside the image of");
        // A bucket holds the index of its chain's first symbol, and chains lie one after another,
        // so the highest start belongs to the last chain.
        uint32_t last = 0;
        for (uint32_t i = 0; i < buckets; ++i)
            if (get<uint32_t>(memory_ + bucket + 4 * i) > last)
                last = get<uint32_t>(memory_ + bucket + 4 * i);
        // With every bucket empty, only the symbols before the first hashed one are known.
        symbol_count_ = offset;
        if (last >= offset) {
            const uint64_t chain = bucket_vaddr + uint64_t{buckets} * 4;
            // Symbol n has its chain word at n - offset, and bit 0 marks a chain's last symbol.
            // With offset 5 and last 9, if the word of 9 has the bit clear and that of 10 has it
            // set, there are 11 symbols. Without a set bit the walk ends at the image's edge.
            for (uint64_t n = last;; ++n) {
                uint64_t c;
                if (!inside(chain + (n - offset) * 4, 4, &c))
                    return refuse("a GNU hash chain runs past the image of");
                if (get<uint32_t>(memory_ + c) & 1) {
                    symbol_count_ = n + 1;
                    break;
                }
            }
        }
    } else {
        if (!inside(hash_, 8, &at))
            return refuse("the hash table lies outside the image of");
        const uint32_t buckets = get<uint32_t>(memory_ + at), chains = get<uint32_t>(memory_ + at + 4);
        // Both counts are widened to 64 bits before they are added and multiplied, so large ones
        // cannot wrap into a small size.
        if (!buckets || !inside(hash_ + 8, (uint64_t{buckets} + chains) * 4, &at))
            return refuse("the hash table lies outside the image of");
        symbol_count_ = chains;
    }
    // Comparing with a quotient first keeps the multiplication after it from overflowing.
    if (symbol_count_ > span() / sizeof(typename M::Sym) ||
        !inside(symbols_, symbol_count_ * sizeof(typename M::Sym), &at))
        return refuse("the symbol table lies outside the image of");
    symbols_ = at;
    return true;
}

// A symbol as dlsym finds it in this object (do_lookup_x and check_match):
// through DT_GNU_HASH if there is one, else DT_HASH; a definition, global
// or weak, of default visibility. any_section: dlsym's lookup, which also
// takes an undefined symbol with a value.
template <typename M>
bool image<M>::find(const char* name, bool any_section, uint64_t* found)
{
    using Sym = typename M::Sym;
    *found = not_found;
    // The return value says whether the table could be read, and match whether the symbol fits. A
    // symbol that does not fit is no error: the caller goes on along the chain.
    auto matches = [&](uint64_t index, bool* match) {
        if (index >= symbol_count_)
            return refuse("a hash table names a symbol beyond the symbol table of");
        const Sym sym = get<Sym>(memory_ + symbols_ + index * sizeof(Sym));
        const unsigned type = ELF32_ST_TYPE(sym.st_info), bind = ELF32_ST_BIND(sym.st_info);
        constexpr unsigned allowed = 1u << STT_NOTYPE | 1u << STT_OBJECT | 1u << STT_FUNC |
                                     1u << STT_COMMON | 1u << STT_TLS | 1u << STT_GNU_IFUNC;
        *match = false;
        // A value of 0 normally means there is nothing to point at, but it is meaningful for an
        // absolute symbol and for a thread-local one, whose value is an offset.
        if ((sym.st_value == 0 && sym.st_shndx != SHN_ABS && type != STT_TLS) ||
            (!any_section && sym.st_shndx == SHN_UNDEF) || !((1u << type) & allowed))
            return true;
        const char* s_name;
        if (!name_at(sym.st_name, &s_name))
            return false;
        const char* a = s_name;
        const char* b = name;
        // Stops at the first difference or at the end of the symbol's name, so equal characters
        // there mean that both strings have ended.
        while (*a && *a == *b)
            ++a, ++b;
        if (*a != *b)
            return true;
        *match = (bind == STB_GLOBAL || bind == STB_WEAK) &&
                 ELF32_ST_VISIBILITY(sym.st_other) != STV_HIDDEN &&
                 ELF32_ST_VISIBILITY(sym.st_other) != STV_INTERNAL;
        if (*match)
            *found = index;
        return true;
    };
    bool match = false;
    uint64_t at;
    if (has_gnu_hash_) {
        at = gnu_hash_ - low_;  // checked by count_symbols
        const uint32_t buckets = get<uint32_t>(memory_ + at), offset = get<uint32_t>(memory_ + at + 4);
        const uint32_t bloom = get<uint32_t>(memory_ + at + 8), shift = get<uint32_t>(memory_ + at + 12);
        constexpr unsigned bits = sizeof(Word) * 8;
        const uint32_t h = gnu_hash(name);
        // The bloom filter rejects most absent names without touching a chain. The hash picks a
        // word and two bits in it, and a clear bit proves the name absent. With 64-bit words and 2
        // of them, hash 177670 gives 177670 / 64 = 2776, so word 0, and bit 6.
        const Word word = get<Word>(memory_ + at + 16 + (h / bits & (bloom - 1)) * sizeof(Word));
        // The shift comes from the file, and shifting a 64-bit value by 64 or more is undefined in
        // C++.
        const uint64_t h2 = shift < 64 ? uint64_t{h} >> shift : 0;
        if (!((word >> (h % bits)) & (word >> (h2 % bits)) & 1))
            return true;
        const uint64_t bucket_at = at + 16 + uint64_t{bloom} * sizeof(Word);
        const uint32_t first = get<uint32_t>(memory_ + bucket_at + 4 * (h % buckets));
        // 0 marks an empty bucket.
        if (first == 0)
            return true;
        const uint64_t chain = gnu_hash_ + 16 + uint64_t{bloom} * sizeof(Word) + uint64_t{buckets} * 4;
        for (uint64_t n = first;; ++n) {
            uint64_t c;
            // An index below offset would make the subtraction wrap. As n only grows, a chain with
            // no end mark is stopped by the image's edge.
            if (n < offset || !inside(chain + (n - offset) * 4, 4, &c))
                return refuse("a GNU hash chain runs past the image of");
            const uint32_t link = get<uint32_t>(memory_ + c);
            // Bit 0 of a chain word is the end mark and not part of the hash, so the comparison
            // leaves it out. Equal hashes are only a hint; matches compares the names.
            if (((link ^ h) >> 1) == 0) {
                if (!matches(n, &match))
                    return false;
                if (match)
                    return true;
            }
            if (link & 1)
                return true;
        }
    }
    at = hash_ - low_;
    const uint32_t buckets = get<uint32_t>(memory_ + at), chains = get<uint32_t>(memory_ + at + 4);
    // After the two counts come the buckets and then the chains; each chain word gives the index
    // of the next symbol, and STN_UNDEF ends the chain.
    uint32_t n = get<uint32_t>(memory_ + at + 8 + 4 * (sysv_hash(name) % buckets));
    // A chain visits each symbol once at most.
    for (uint64_t steps = 0; n != STN_UNDEF; ++steps) {
        // The first test keeps the read of the next link inside the table. The second stops a
        // loop: links going from 3 to 5 and back to 3 would otherwise never end.
        if (n >= chains || steps >= chains)
            return refuse("a hash chain runs past the hash table of");
        if (!matches(n, &match))
            return false;
        if (match)
            return true;
        n = get<uint32_t>(memory_ + at + 8 + 4 * (uint64_t{buckets} + n));
    }
    return true;
}

// What a relocation's symbol stands for (RESOLVE_MAP, SYMBOL_ADDRESS): a
// local or hidden one is this object's; any other is Pd's function of that
// name first, then this object's definition, else 0 if weak.
template <typename M>
bool image<M>::symbol_value(size_t index, Word* value)
{
    using Sym = typename M::Sym;
    if (index >= symbol_count_)
        return refuse("a relocation names a symbol beyond the symbol table of");
    const Sym s = get<Sym>(memory_ + symbols_ + index * sizeof(Sym));
    // An absolute symbol's value does not move with the image, so it gets no bias.
    const Word own = static_cast<Word>((s.st_shndx == SHN_ABS ? 0 : bias_) + s.st_value);
    const unsigned visibility = ELF32_ST_VISIBILITY(s.st_other);
    if (ELF32_ST_BIND(s.st_info) == STB_LOCAL || visibility == STV_HIDDEN ||
        visibility == STV_INTERNAL) {
        *value = own;
        return true;
    }
    const char* name;
    if (!name_at(s.st_name, &name))
        return false;
    for (size_t i = 0; i < import_count_; ++i) {
        const char* a = imports_[i].name;
        const char* b = name;
        while (*a && *a == *b)
            ++a, ++b;
        if (*a == *b) {
            *value = static_cast<Word>(reinterpret_cast<uintptr_t>(imports_[i].address));
            return true;
        }
    }
    uint64_t found;
    // find fails only on a malformed table; a missing definition shows in found.
    if (!find(name, false, &found))
        return false;
    if (found != not_found) {
        const Sym f = get<Sym>(memory_ + symbols_ + found * sizeof(Sym));
        // The value of an indirect function is the address of a resolver that would have to be
        // run, and that of a thread-local symbol is an offset. Neither can be stored as an
        // address.
        if (ELF32_ST_TYPE(f.st_info) == STT_GNU_IFUNC || ELF32_ST_TYPE(f.st_info) == STT_TLS)
            return refuse("a relocation to an indirect or thread-local function, which this harness does not do:", name);
        *value = static_cast<Word>((f.st_shndx == SHN_ABS ? 0 : bias_) + f.st_value);
        return true;
    }
    // The binding that counts is that of the reference, not of any definition.
    if (ELF32_ST_BIND(s.st_info) == STB_WEAK) {
        *value = 0;
        return true;
    }
    return refuse("the external imports what this Pd has not:", name);
}

template <typename M>
bool image<M>::apply(const typename M::Rel& r, bool as_relative)
{
    uint64_t at;
    // Within the counted head of the table the entry's own type is not looked at.
    const unsigned type = as_relative ? M::relative : M::type(r);
    if (type == M::none)
        return true;
    // The whole word must fit, on pages the segments made writable. link takes write permission
    // off the RELRO pages only after all relocations, or those aimed there would be refused.
    if (!inside(r.r_offset, sizeof(Word), &at) ||
        !(textrel_ || pages_have(at, sizeof(Word), prot_write)))
        return refuse("a relocation's target lies outside the writable image of");
    unsigned char* where = memory_ + at;
    Word value = 0;
    // The same number means different relocations on the two machines, so only the switch of the
    // machine at hand is compiled.
    if constexpr (M::rela) {
        const auto addend = static_cast<Word>(r.r_addend);
        switch (type) {
        case R_X86_64_RELATIVE:
            // The symbol plays no part: with bias 0x40000 and addend 0x1234 the word becomes
            // 0x41234.
            put<Word>(where, bias_ + addend);
            return true;
        case R_X86_64_GLOB_DAT:
        case R_X86_64_JUMP_SLOT:  // glibc ignores their addend
            if (!symbol_value(M::symbol(r), &value))
                return false;
            put<Word>(where, value);
            return true;
        case R_X86_64_64:
            if (!symbol_value(M::symbol(r), &value))
                return false;
            put<Word>(where, value + addend);
            return true;
        default:
            break;
        }
    } else {
        switch (type) {
        case R_ARM_RELATIVE:
            // The target holds the file's address and gets the bias added in place, so applying
            // the entry twice would add the bias twice.
            put<Word>(where, get<Word>(where) + bias_);
            return true;
        case R_ARM_GLOB_DAT:
        case R_ARM_JUMP_SLOT:
            if (!symbol_value(M::symbol(r), &value))
                return false;
            put<Word>(where, value);
            return true;
        case R_ARM_ABS32:
            if (!symbol_value(M::symbol(r), &value))
                return false;
            // Here too the word at the target is the addend, so this must run once per entry.
            put<Word>(where, get<Word>(where) + value);
            return true;
        default:
            break;
        }
    }
    return refuse_number("a relocation of a type Pd's loader would apply but this harness does not:", type);
}

// A table of relocations; its first `relative` ones are relative whatever
// their type, as glibc applies DT_RELCOUNT's.
template <typename M>
bool image<M>::relocate(uint64_t table, uint64_t size, uint64_t relative)
{
    using Rel = typename M::Rel;
    uint64_t at;
    // A size that is not a whole number of entries is refused under the same message.
    if (size % sizeof(Rel) || !inside(table, size, &at))
        return refuse("a relocation table lies outside the image of");
    for (uint64_t i = 0; i < size / sizeof(Rel); ++i)
        if (!apply(get<Rel>(memory_ + at + i * sizeof(Rel)), i < relative))
            return false;
    return true;
}

template <typename M>
bool image<M>::link(const elf_import* imports, size_t import_count, const char* entry)
{
    using Dyn = typename M::Dyn;
    imports_ = imports;
    import_count_ = import_count;
    if (!has_dynamic_ || dynamic_outside_)
        return refuse("the dynamic section lies outside the image of");
    uint64_t rel = 0, rel_size = 0, rela = 0, rela_size = 0, jmprel = 0, jmprel_size = 0;
    uint64_t relative = 0, init_array = 0, init_array_size = 0, rel_entry = 0, sym_entry = 0;
    bool has_rel = false, has_rela = false, has_jmprel = false, has_init_array = false;
    bool has_pltrel = false, has_rel_size = false, has_jmprel_size = false, has_array_size = false;
    bool has_symbols = false, has_strings = false;
    long pltrel = 0;
    uint64_t at = dynamic_;
    for (;; at += sizeof(Dyn)) {
        // at never passes the end: place checked room for the first entry, and this test comes
        // before each read. A section with no DT_NULL is therefore refused at the image's edge.
        if (span() - at < sizeof(Dyn))
            return refuse("the dynamic section runs past the image of");
        const Dyn d = get<Dyn>(memory_ + at);
        if (d.d_tag == DT_NULL)
            break;
        const uint64_t v = d.d_un.d_val;
        switch (d.d_tag) {
        // Refused as soon as it is met, so a file that has this and a later fault is reported for
        // this one.
        case DT_NEEDED:
            return refuse("the external needs a library, which this Pd cannot load:");
        case DT_TEXTREL: textrel_ = true; break;
        // Joined with or, so that flags without the bit do not undo a DT_TEXTREL seen earlier.
        case DT_FLAGS: textrel_ = textrel_ || (v & DF_TEXTREL); break;
        case DT_SYMTAB: symbols_ = v; has_symbols = true; break;
        case DT_SYMENT: sym_entry = v; break;
        case DT_STRTAB: strings_ = v; has_strings = true; break;
        case DT_STRSZ: strings_size_ = v; break;
        case DT_HASH: hash_ = v; has_hash_ = true; break;
        case DT_GNU_HASH: gnu_hash_ = v; has_gnu_hash_ = true; break;
        case DT_REL: rel = v; has_rel = true; break;
        // One flag serves both kinds of table: only the size tag of the kind this machine uses
        // sets it, and the other kind's leaves it as it was.
        case DT_RELSZ: rel_size = v; has_rel_size = M::rela ? has_rel_size : true; break;
        case DT_RELA: rela = v; has_rela = true; break;
        case DT_RELASZ: rela_size = v; has_rel_size = M::rela ? true : has_rel_size; break;
        case DT_RELENT: rel_entry = M::rela ? rel_entry : v; break;
        case DT_RELAENT: rel_entry = M::rela ? v : rel_entry; break;
        case DT_JMPREL: jmprel = v; has_jmprel = true; break;
        case DT_PLTRELSZ: jmprel_size = v; has_jmprel_size = true; break;
        case DT_PLTREL: pltrel = static_cast<long>(v); has_pltrel = true; break;
        case DT_INIT: init_ = static_cast<Word>(bias_ + v); has_init_ = true; break;
        case DT_INIT_ARRAY: init_array = v; has_init_array = true; break;
        case DT_INIT_ARRAYSZ: init_array_size = v; has_array_size = true; break;
        default:
            if (d.d_tag == M::relcount)
                relative = v;
            break;
        }
    }
    // What glibc asserts of the dynamic section (elf_get_dynamic_info); it
    // ignores the kind of table its machine has not (DT_REL on x86-64).
    if (has_pltrel && pltrel != (M::rela ? DT_RELA : DT_REL))
        return refuse(M::rela ? "REL relocations in an x86-64 file:" : "RELA relocations in an ARM file:");
    const bool has_table = M::rela ? has_rela : has_rel;
    const uint64_t table = M::rela ? rela : rel, table_size = M::rela ? rela_size : rel_size;
    if ((has_table && (!has_rel_size || rel_entry != sizeof(typename M::Rel))) ||
        (has_pltrel && (!has_jmprel || !has_jmprel_size)) || (has_init_array && !has_array_size) ||
        (sym_entry && sym_entry != sizeof(typename M::Sym)))
        return refuse("a dynamic section glibc cannot read in");
    if (!has_symbols || !has_strings || (!has_hash_ && !has_gnu_hash_))
        return refuse("no dynamic symbols in");
    uint64_t offset;
    // One byte is enough here; the size is cut to the image just below, and name_at checks each
    // name.
    if (!inside(strings_, 1, &offset))
        return refuse("the string table lies outside the image of");
    strings_ = offset;
    // glibc reads names where DT_STRSZ says nothing: they must end in the image.
    if (strings_size_ > span() - strings_)
        strings_size_ = span() - strings_;
    // Must come before any relocation or lookup: it counts the symbols, turns symbols_ into an
    // offset and checks the hash tables that find reads.
    if (!count_symbols())
        return false;

    // The relocation tables, as glibc joins them (_ELF_DYNAMIC_DO_RELOC).
    uint64_t size = has_table ? table_size : 0;
    // The PLT's relocations may be the tail of the main table. They are taken off here because
    // they are applied on their own below. With a table at 0x500 of size 0x90 and a PLT part at
    // 0x560 of size 0x30, both end at 0x590 and 0x60 bytes remain.
    if (has_table && has_pltrel && table + size == jmprel + jmprel_size && size >= jmprel_size)
        size -= jmprel_size;
    if (has_table && !relocate(table, size, relative < size / sizeof(typename M::Rel) ? relative : size / sizeof(typename M::Rel)))
        return false;
    // The PLT's entries are resolved at once, not at the first call, so a missing function is
    // refused here. None is taken as relative by position, hence the 0.
    if (has_pltrel && !relocate(jmprel, jmprel_size, 0))
        return false;

    // The pages of RELRO become read-only.
    for (uint64_t p = relro_ / page; p < relro_end_ / page && p < span() / page; ++p)
        prot_[p] &= static_cast<unsigned char>(~prot_write);

    if (has_init_ && !code(init_))
        return refuse("an initialiser lies outside the code of");
    if (has_init_array) {
        // A size that is not a whole number of words is rounded down: 20 bytes with 8-byte words
        // give 2 initialisers.
        if (!inside(init_array, init_array_size / sizeof(Word) * sizeof(Word), &offset))
            return refuse("the initialisers' table lies outside the image of");
        init_array_ = offset;
        init_array_count_ = init_array_size / sizeof(Word);
        // The table holds addresses in the process only once the relocations have been applied, so
        // it can't be checked any earlier.
        for (uint64_t i = 0; i < init_array_count_; ++i)
            if (!code(get<Word>(memory_ + init_array_ + i * sizeof(Word))))
                return refuse("an initialiser lies outside the code of");
    }

    uint64_t found;
    // This lookup stands for dlsym, so an undefined symbol that has a value is accepted as well.
    if (!find(entry, true, &found))
        return false;
    if (found == not_found)
        return refuse("the external defines no", entry);
    const auto s = get<typename M::Sym>(memory_ + symbols_ + found * sizeof(typename M::Sym));
    if (ELF32_ST_TYPE(s.st_info) == STT_GNU_IFUNC || ELF32_ST_TYPE(s.st_info) == STT_TLS)
        return refuse("an entry this harness cannot call:", entry);
    entry_ = static_cast<Word>((s.st_shndx == SHN_ABS ? 0 : bias_) + s.st_value);
    // An absolute or undefined symbol can name any address, so the entry must prove to be on an
    // executable page before the caller may jump there.
    if (!code(entry_))
        return refuse("the entry lies outside the code of");
    return true;
}

template <typename M>
typename M::Word image<M>::init(uint64_t i) const
{
    // i must be below init_count(). DT_INIT comes first where there is one and shifts the array by
    // one: with it and two array entries, 0 is init_, and 1 and 2 are array entries 0 and 1. Those
    // are read from the image at each call, so its memory must still be readable.
    if (has_init_) {
        if (i == 0)
            return init_;
        --i;
    }
    return get<Word>(memory_ + init_array_ + i * sizeof(Word));
}

}  // namespace elf
