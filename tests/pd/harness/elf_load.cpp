#include "elf_load.h"

#include <cstdint>
#include <elf.h>

#include "sys.h"
#include "text.h"

namespace {

#if defined(__arm__)
using Ehdr = Elf32_Ehdr;
using Phdr = Elf32_Phdr;
using Dyn = Elf32_Dyn;
using Sym = Elf32_Sym;
using Word = Elf32_Addr;
constexpr unsigned char elf_class = ELFCLASS32;
constexpr int machine = EM_ARM;
#else
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
using Dyn = Elf64_Dyn;
using Sym = Elf64_Sym;
using Word = Elf64_Addr;
constexpr unsigned char elf_class = ELFCLASS64;
constexpr int machine = EM_X86_64;
#endif

constexpr size_t page = 4096;
constexpr size_t max_file = 8 << 20;
constexpr size_t max_pages = 4096;

struct image {
    const char* path;
    uintptr_t base;
    const Sym* symbols;
    size_t symbol_count;
    const char* strings;
    size_t strings_size;
    const elf_import* imports;
    size_t import_count;
};

const char* symbol_name(const image& im, const Sym& s)
{
    if (s.st_name >= im.strings_size)
        fail(1, "a symbol name lies outside the string table of", im.path);
    return im.strings + s.st_name;
}

// S: a defined symbol's address, an import's, or 0 for an unknown weak one.
uintptr_t symbol_value(const image& im, size_t index)
{
    if (index == 0)
        return 0;
    if (index >= im.symbol_count)
        fail(1, "a relocation names a symbol beyond the symbol table of", im.path);
    const Sym& s = im.symbols[index];
    if (s.st_shndx != SHN_UNDEF)
        return im.base + s.st_value;
    const char* name = symbol_name(im, s);
    for (size_t i = 0; i < im.import_count; ++i)
        if (text_equal(im.imports[i].name, name))
            return reinterpret_cast<uintptr_t>(im.imports[i].address);
    if (ELF32_ST_BIND(s.st_info) == STB_WEAK)
        return 0;
    fail(1, "the external imports what this Pd has not:", name);
}

[[noreturn]] void refuse_type(unsigned type)
{
    char number[25];
    number[24] = 0;
    fail(1, "a relocation of a type Pd's loader would apply but this harness does not:",
         text_digits(type, number + 24));
}

#if defined(__arm__)
void relocate(const image& im, uintptr_t table, size_t size, bool rela)
{
    if (rela)
        fail(1, "RELA relocations in an ARM file:", im.path);
    for (auto* r = reinterpret_cast<const Elf32_Rel*>(table);
         reinterpret_cast<uintptr_t>(r) < table + size; ++r) {
        auto* where = reinterpret_cast<Word*>(im.base + r->r_offset);
        const unsigned type = ELF32_R_TYPE(r->r_info);
        switch (type) {
        case R_ARM_NONE:
            break;
        case R_ARM_RELATIVE:
            *where += im.base;
            break;
        case R_ARM_GLOB_DAT:
        case R_ARM_JUMP_SLOT:
            *where = symbol_value(im, ELF32_R_SYM(r->r_info));
            break;
        case R_ARM_ABS32:
            *where += symbol_value(im, ELF32_R_SYM(r->r_info));
            break;
        default:
            refuse_type(type);
        }
    }
}
#else
void relocate(const image& im, uintptr_t table, size_t size, bool rela)
{
    if (!rela)
        fail(1, "REL relocations in an x86-64 file:", im.path);
    for (auto* r = reinterpret_cast<const Elf64_Rela*>(table);
         reinterpret_cast<uintptr_t>(r) < table + size; ++r) {
        auto* where = reinterpret_cast<Word*>(im.base + r->r_offset);
        const unsigned type = ELF64_R_TYPE(r->r_info);
        const auto addend = static_cast<uintptr_t>(r->r_addend);
        switch (type) {
        case R_X86_64_NONE:
            break;
        case R_X86_64_RELATIVE:
            *where = im.base + addend;
            break;
        case R_X86_64_GLOB_DAT:
        case R_X86_64_JUMP_SLOT:
        case R_X86_64_64:
            *where = symbol_value(im, ELF64_R_SYM(r->r_info)) + addend;
            break;
        default:
            refuse_type(type);
        }
    }
}
#endif

// The number of dynamic symbols: DT_HASH says it, DT_GNU_HASH's last chain
// ends at it.
size_t count_symbols(uintptr_t hash, uintptr_t gnu_hash)
{
    if (hash)
        return reinterpret_cast<const uint32_t*>(hash)[1];
    const auto* h = reinterpret_cast<const uint32_t*>(gnu_hash);
    const uint32_t buckets = h[0], offset = h[1], bloom_words = h[2];
    const auto* bucket = reinterpret_cast<const uint32_t*>(
        reinterpret_cast<const Word*>(h + 4) + bloom_words);
    const uint32_t* chain = bucket + buckets;
    uint32_t last = 0;
    for (uint32_t i = 0; i < buckets; ++i)
        if (bucket[i] > last)
            last = bucket[i];
    if (last < offset)
        return offset;
    while (!(chain[last - offset] & 1))
        ++last;
    return last + 1;
}

int segment_prot(uint32_t flags)
{
    return ((flags & PF_R) ? sys::prot_read : 0) | ((flags & PF_W) ? sys::prot_write : 0) |
           ((flags & PF_X) ? sys::prot_exec : 0);
}

}  // namespace

void* elf_load(const char* path, const elf_import* imports, size_t import_count, const char* entry)
{
    auto* file = static_cast<unsigned char*>(sys::map(max_file));
    if (!file)
        fail(1, "no memory for", path);
    const size_t size = read_file(path, file, max_file);

    const auto* eh = reinterpret_cast<const Ehdr*>(file);
    if (size < sizeof(Ehdr) || eh->e_ident[EI_MAG0] != ELFMAG0 || eh->e_ident[EI_MAG1] != ELFMAG1 ||
        eh->e_ident[EI_MAG2] != ELFMAG2 || eh->e_ident[EI_MAG3] != ELFMAG3)
        fail(1, "not an ELF file:", path);
    if (eh->e_ident[EI_CLASS] != elf_class || eh->e_ident[EI_DATA] != ELFDATA2LSB ||
        eh->e_machine != machine)
        fail(1, "an ELF file for another machine:", path);
    if (eh->e_type != ET_DYN)
        fail(1, "not a shared object:", path);
    if (eh->e_phentsize != sizeof(Phdr) || eh->e_phoff + eh->e_phnum * sizeof(Phdr) > size)
        fail(1, "bad program headers in", path);
    const auto* ph = reinterpret_cast<const Phdr*>(file + eh->e_phoff);

    // One mapping spans every segment, at the distances the file gives.
    uintptr_t low = ~uintptr_t{0}, high = 0;
    for (int i = 0; i < eh->e_phnum; ++i) {
        if (ph[i].p_type != PT_LOAD)
            continue;
        if (ph[i].p_filesz > ph[i].p_memsz || ph[i].p_offset + ph[i].p_filesz > size)
            fail(1, "a segment lies outside the file", path);
        if (ph[i].p_vaddr < low)
            low = ph[i].p_vaddr & ~(page - 1);
        if (ph[i].p_vaddr + ph[i].p_memsz > high)
            high = (ph[i].p_vaddr + ph[i].p_memsz + page - 1) & ~(page - 1);
    }
    if (high <= low || (high - low) / page > max_pages)
        fail(1, "no loadable segments of a sensible size in", path);
    auto* mapped = static_cast<unsigned char*>(sys::map(high - low));
    if (!mapped)
        fail(1, "no memory for the segments of", path);
    image im{path, reinterpret_cast<uintptr_t>(mapped) - low, nullptr, 0, nullptr, 0,
             imports, import_count};
    static unsigned char prot[max_pages];
    const Dyn* dynamic = nullptr;
    uintptr_t relro = 0, relro_end = 0;
    for (int i = 0; i < eh->e_phnum; ++i) {
        if (ph[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const Dyn*>(im.base + ph[i].p_vaddr);
        if (ph[i].p_type == PT_GNU_RELRO) {
            relro = (im.base + ph[i].p_vaddr) & ~(page - 1);
            relro_end = (im.base + ph[i].p_vaddr + ph[i].p_memsz) & ~(page - 1);
        }
        if (ph[i].p_type != PT_LOAD)
            continue;
        auto* to = reinterpret_cast<unsigned char*>(im.base + ph[i].p_vaddr);
        for (size_t b = 0; b < ph[i].p_filesz; ++b)
            to[b] = file[ph[i].p_offset + b];
        // Segments sharing a page share its permissions.
        for (uintptr_t p = (ph[i].p_vaddr & ~(page - 1)) - low;
             p < ph[i].p_vaddr + ph[i].p_memsz - low; p += page)
            prot[p / page] |= static_cast<unsigned char>(segment_prot(ph[i].p_flags));
    }
    if (!dynamic)
        fail(1, "no dynamic section in", path);

    uintptr_t rel = 0, rel_size = 0, rela = 0, rela_size = 0, jmprel = 0, jmprel_size = 0;
    uintptr_t hash = 0, gnu_hash = 0, init = 0, init_array = 0, init_array_size = 0;
    bool plt_rela = false;
    for (const Dyn* d = dynamic; d->d_tag != DT_NULL; ++d) {
        const uintptr_t v = d->d_un.d_val;
        switch (d->d_tag) {
        case DT_NEEDED:
            fail(1, "the external needs a library, which this Pd cannot load:", path);
        case DT_TEXTREL:
            fail(1, "the external relocates its text, which this Pd refuses:", path);
        case DT_SYMTAB: im.symbols = reinterpret_cast<const Sym*>(im.base + v); break;
        case DT_STRTAB: im.strings = reinterpret_cast<const char*>(im.base + v); break;
        case DT_STRSZ: im.strings_size = v; break;
        case DT_HASH: hash = im.base + v; break;
        case DT_GNU_HASH: gnu_hash = im.base + v; break;
        case DT_REL: rel = im.base + v; break;
        case DT_RELSZ: rel_size = v; break;
        case DT_RELA: rela = im.base + v; break;
        case DT_RELASZ: rela_size = v; break;
        case DT_JMPREL: jmprel = im.base + v; break;
        case DT_PLTRELSZ: jmprel_size = v; break;
        case DT_PLTREL: plt_rela = v == DT_RELA; break;
        case DT_INIT: init = im.base + v; break;
        case DT_INIT_ARRAY: init_array = im.base + v; break;
        case DT_INIT_ARRAYSZ: init_array_size = v; break;
        default: break;
        }
    }
    if (!im.symbols || !im.strings || (!hash && !gnu_hash))
        fail(1, "no dynamic symbols in", path);
    im.symbol_count = count_symbols(hash, gnu_hash);

    if (rel)
        relocate(im, rel, rel_size, false);
    if (rela)
        relocate(im, rela, rela_size, true);
    if (jmprel)
        relocate(im, jmprel, jmprel_size, plt_rela);

    for (size_t p = 0; p < (high - low) / page; ++p) {
        int want = prot[p];
        const uintptr_t at = reinterpret_cast<uintptr_t>(mapped) + p * page;
        if (at >= relro && at < relro_end)
            want &= ~sys::prot_write;
        if (sys::protect(reinterpret_cast<void*>(at), page, want) != 0)
            fail(1, "mprotect refused a page of", path);
    }
    sys::sync_code(mapped, high - low);

    if (init)
        reinterpret_cast<void (*)()>(init)();
    for (size_t i = 0; i < init_array_size / sizeof(Word); ++i)
        reinterpret_cast<void (*)()>(reinterpret_cast<const Word*>(init_array)[i])();

    for (size_t i = 1; i < im.symbol_count; ++i) {
        const Sym& s = im.symbols[i];
        if (s.st_shndx != SHN_UNDEF && ELF32_ST_TYPE(s.st_info) == STT_FUNC &&
            text_equal(symbol_name(im, s), entry))
            return reinterpret_cast<void*>(im.base + s.st_value);
    }
    fail(1, "the external defines no", entry);
}
