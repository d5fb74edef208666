// The Pd harness's ELF loader (tests/pd/harness/elf_image.h) on any bytes,
// as an x86-64 and as an ARM file: it refuses, saying why, or it links an
// image whose entry and initialisers lie on its executable pages and whose
// relocations changed no page that was not writable (unless the file
// relocates its text). The image is a buffer of exactly its size at a
// made-up address; nothing of it runs. Reads and writes outside the file or
// the image are the sanitizers' to catch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "elf_image.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

// The harness's imports by name, at made-up addresses.
const char* const import_names[] = {
    "class_new", "class_addbang", "class_doaddfloat", "class_addlist", "class_addsymbol",
    "class_addpointer", "class_addanything", "gensym", "pd_new", "inlet_new", "outlet_new",
    "outlet_list", "pd_error", "s_list", "s_bang", "s_float", "s_symbol", "s_pointer"};
constexpr size_t import_count = sizeof import_names / sizeof *import_names;
elf_import imports[import_count];

template <typename M>
void load(const uint8_t* data, size_t size, typename M::Word address)
{
    static elf::image<M> im;
    im = elf::image<M>();
    if (!im.plan(data, size)) {
        if (!im.error.why)
            fail("a refusal without a reason");
        return;
    }
    const uint64_t span = im.span();
    if (!span || span % elf::page || span / elf::page > elf::max_pages)
        fail("an image of no whole number of pages");
    std::vector<unsigned char> image(span);
    im.place(image.data(), address);
    // What relocations may not change: the pages not writable before them.
    const std::vector<unsigned char> placed = image;
    std::vector<int> before(span / elf::page);
    for (uint64_t p = 0; p < span / elf::page; ++p)
        before[p] = im.protection(p);

    if (!im.link(imports, import_count, "zygomix_setup")) {
        if (!im.error.why)
            fail("a refusal without a reason");
        if (im.error.what && std::strlen(im.error.what) > span + 1000)
            fail("a refusal naming what is not a name");
        return;
    }
    if (!im.text_relocated())
        for (uint64_t p = 0; p < span / elf::page; ++p)
            if (!(before[p] & elf::prot_write) &&
                std::memcmp(&image[p * elf::page], &placed[p * elf::page], elf::page) != 0)
                fail("a relocation wrote on a page that is not writable");
    auto code = [&](typename M::Word a) {
        const auto offset = static_cast<typename M::Word>(a - address);
        return offset < span && (im.protection(offset / elf::page) & elf::prot_exec);
    };
    if (!code(im.entry()))
        fail("an entry outside the image's code");
    for (uint64_t i = 0; i < im.init_count(); ++i)
        if (!code(im.init(i)))
            fail("an initialiser outside the image's code");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (size_t i = 0; i < import_count; ++i)
        imports[i] = {import_names[i], reinterpret_cast<void*>(0x10000 + 16 * i)};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    load<elf::x86_64>(data, size, 0x7f1234560000);
    load<elf::arm>(data, size, 0x40000000);
    return 0;
}
