// _start and the system calls, for ARM EABI (svc 0, number in r7) and
// x86-64 (syscall, number in rax).
#include "sys.h"

namespace {

#if defined(__arm__)
// mmap2, whose offset counts pages: the same at offset 0.
enum : long { nr_read = 3, nr_write = 4, nr_open = 5, nr_mprotect = 125, nr_mmap = 192,
              nr_exit_group = 248 };

// Unused arguments go in as zeros, so one wrapper serves calls of up to six arguments. r0 carries
// both the first argument and the result, hence its read-write constraint. The memory clobber is
// needed because the kernel reads and writes buffers the compiler sees only as numbers.
long call(long n, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0)
{
    register long r0 asm("r0") = a;
    register long r1 asm("r1") = b;
    register long r2 asm("r2") = c;
    register long r3 asm("r3") = d;
    register long r4 asm("r4") = e;
    register long r5 asm("r5") = f;
    register long r7 asm("r7") = n;
    asm volatile("svc 0"
                 : "+r"(r0)
                 : "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r5), "r"(r7)
                 : "memory");
    return r0;
}
#elif defined(__x86_64__)
enum : long { nr_read = 0, nr_write = 1, nr_open = 2, nr_mmap = 9, nr_mprotect = 10,
              nr_exit_group = 231 };

long call(long n, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0)
{
    long result;
    register long r10 asm("r10") = d;
    register long r8 asm("r8") = e;
    register long r9 asm("r9") = f;
    // The syscall instruction itself overwrites rcx and r11, which is why both are clobbered and
    // the fourth argument travels in r10.
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                 : "rcx", "r11", "memory");
    return result;
}
#else
#error "the harness runs on ARM and x86-64 Linux"
#endif

}  // namespace

int sys::open_read(const char* path)
{
    return static_cast<int>(call(nr_open, reinterpret_cast<long>(path), 0 /* O_RDONLY */));
}

long sys::read(int fd, void* buffer, size_t size)
{
    return call(nr_read, fd, reinterpret_cast<long>(buffer), static_cast<long>(size));
}

long sys::write(int fd, const void* buffer, size_t size)
{
    return call(nr_write, fd, reinterpret_cast<long>(buffer), static_cast<long>(size));
}

// The error test compares as unsigned: a result of -12 lies above -4096 and gives nullptr, while a
// mapping address lies at or below it.
void* sys::map(size_t size)
{
    constexpr long map_private_anonymous = 0x02 | 0x20;
    const long result = call(nr_mmap, 0, static_cast<long>(size), prot_read | prot_write,
                             map_private_anonymous, -1, 0);
    // The kernel returns -errno, which lies in the last page.
    if (static_cast<unsigned long>(result) > static_cast<unsigned long>(-4096L))
        return nullptr;
    return reinterpret_cast<void*>(result);
}

int sys::protect(void* address, size_t size, int prot)
{
    return static_cast<int>(call(nr_mprotect, reinterpret_cast<long>(address),
                                 static_cast<long>(size), prot));
}

void sys::sync_code(void* address, size_t size)
{
#if defined(__arm__)
    // ARM's instruction fetch may miss fresh stores still in the data cache. The call takes an end
    // address, not a length, and flags of 0.
    constexpr long nr_cacheflush = 0x0f0002;
    const long start = reinterpret_cast<long>(address);
    call(nr_cacheflush, start, start + static_cast<long>(size), 0);
#else
    (void)address;
    (void)size;
#endif
}

void sys::exit(int status)
{
    // The loop keeps the [[noreturn]] promise, since the compiler cannot tell that this call does
    // not come back.
    for (;;)
        call(nr_exit_group, status);
}

// The kernel leaves argc at the stack pointer, argv after it.
extern "C" [[noreturn]] void harness_start(long* stack)
{
    // _start has no caller to return to, so harness_main's result becomes the exit status. Nothing
    // is flushed here; harness_main must do that first.
    sys::exit(harness_main(static_cast<int>(stack[0]), reinterpret_cast<char**>(stack + 1)));
}

#if defined(__arm__)
// The stack pointer is copied to r0 before it is aligned down to 8 bytes, or argc could no longer
// be found.
asm(R"(
    .text
    .global _start
    .type _start, %function
_start:
    mov fp, #0
    mov lr, #0
    mov r0, sp
    bic sp, sp, #7
    bl harness_start
)");
#else
// The stack is aligned to 16 bytes before the call, as the ABI requires.
asm(R"(
    .text
    .global _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    mov %rsp, %rdi
    and $-16, %rsp
    call harness_start
    hlt
)");
#endif
