/*
 * Reads a whole ELF file into memory, has the static image plan it, and maps one block of the
 * planned span. The segments are then placed and linked there, pages get their protections, the
 * initialisers run and the entry address is returned. A failed step ends the run through fail, so
 * a caller gets no error value to test.
 */
#include "elf_load.h"

#include <cstdint>

#include "sys.h"
#include "text.h"

namespace {

#if defined(__arm__)
using machine = elf::arm;
#else
using machine = elf::x86_64;
#endif

constexpr size_t max_file = 8 << 20;
static_assert(elf::prot_read == sys::prot_read && elf::prot_write == sys::prot_write &&
                  elf::prot_exec == sys::prot_exec,
              "one protection word for both");

// The image's reading: big, and one per process.
elf::image<machine> loaded;

[[noreturn]] void refused(const char* path)
{
    fail(1, loaded.error.why, loaded.error.what ? loaded.error.what : path);
}

}  // namespace

void* elf_load(const char* path, const elf_import* imports, size_t import_count, const char* entry)
{
    auto* file = static_cast<unsigned char*>(sys::map(max_file));
    if (!file)
        fail(1, "no memory for", path);
    const size_t size = read_file(path, file, max_file);
    if (!loaded.plan(file, size))
        refused(path);

    const auto span = static_cast<size_t>(loaded.span());
    auto* mapped = static_cast<unsigned char*>(sys::map(span));
    if (!mapped)
        fail(1, "no memory for the segments of", path);
    loaded.place(mapped, static_cast<machine::Word>(reinterpret_cast<uintptr_t>(mapped)));
    if (!loaded.link(imports, import_count, entry))
        refused(path);

    // Protections wait until place and link are done, because a page without write access could no
    // longer take relocations.
    for (size_t p = 0; p < span / elf::page; ++p)
        if (sys::protect(mapped + p * elf::page, elf::page, loaded.protection(p)) != 0)
            fail(1, "mprotect refused a page of", path);
    // On ARM the instruction cache may not see freshly written code, so this must precede the
    // initialisers.
    sys::sync_code(mapped, span);

    for (uint64_t i = 0; i < loaded.init_count(); ++i)
        reinterpret_cast<void (*)()>(static_cast<uintptr_t>(loaded.init(i)))();
    return reinterpret_cast<void*>(static_cast<uintptr_t>(loaded.entry()));
}
