/*
 * Builds the harness's text output and file reading on the raw calls of sys.h. Text for stdout
 * collects in one static buffer, which out_flush empties, so whoever ends the process normally
 * must flush first. Errors bypass that buffer: fail flushes it, writes to stderr and exits.
 * Numbers are written backwards from the end of a caller's 24-byte buffer, by the same digit
 * routine for direct output and for formatting.
 */
#include "text.h"

#include "sys.h"

namespace {

char out_buffer[1 << 16];
size_t out_used;

// Digits of value, last first, into the end of a buffer of 24.
char* digits(unsigned long value, char* end)
{
    // Testing after the first digit makes 0 come out as "0" instead of nothing.
    do {
        *--end = static_cast<char>('0' + value % 10);  // a constant divisor: no call
        value /= 10;
    } while (value);
    return end;
}

void write_all(int fd, const char* s, size_t n)
{
    // A write may take only part of the bytes, so the rest is offered again. An error exits
    // directly, because fail would come back here to report it.
    while (n) {
        const long done = sys::write(fd, s, n);
        if (done <= 0)
            sys::exit(1);
        s += done;
        n -= static_cast<size_t>(done);
    }
}

}  // namespace

size_t text_length(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

bool text_equal(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    // Equal only if both strings ended together: "ab" against "abc" compares 0 with 'c'.
    return *a == *b;
}

void out(const char* s, size_t n)
{
    if (out_used + n > sizeof out_buffer)
        out_flush();
    // Text larger than the whole buffer goes straight out; the flush above has already written
    // what came before, so the order holds.
    if (n > sizeof out_buffer) {
        write_all(1, s, n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        out_buffer[out_used++] = s[i];
}

void out(const char* s)
{
    out(s, text_length(s));
}

char* text_digits(long value, char* end)
{
    // Negating as unsigned keeps the most negative long defined, whose magnitude does not fit in a
    // long.
    const unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value)
                                              : static_cast<unsigned long>(value);
    char* start = digits(magnitude, end);
    if (value < 0)
        *--start = '-';
    return start;
}

void out_int(long value)
{
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* start = text_digits(value, end);
    out(start, static_cast<size_t>(end - start));
}

void out_flush()
{
    write_all(1, out_buffer, out_used);
    out_used = 0;
}

bool text_format(char* buffer, size_t size, const char* format, va_list args)
{
    size_t n = 0;
    // Stops one byte short of size to leave room for the terminator, so size must be at least 1.
    // Text that does not fit is dropped, and the result is still true: "hello" with size 4 leaves
    // "hel".
    auto put = [&](const char* s, size_t length) {
        for (size_t i = 0; i < length && n + 1 < size; ++i)
            buffer[n++] = s[i];
    };
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            put(p, 1);
            continue;
        }
        // A format ending in a lone % lands on the terminator here and takes the false branch
        // below, so the loop does not step past the end.
        ++p;
        const bool is_long = *p == 'l';
        if (is_long)
            ++p;
        char number[24];
        char* end = number + sizeof number;
        if (*p == 's' && !is_long) {
            const char* s = va_arg(args, const char*);
            put(s, text_length(s));
        } else if (*p == 'd' || *p == 'i') {
            const long value = is_long ? va_arg(args, long) : va_arg(args, int);
            char* start = text_digits(value, end);
            put(start, static_cast<size_t>(end - start));
        } else if (*p == 'u') {
            const unsigned long value =
                is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            char* start = digits(value, end);
            put(start, static_cast<size_t>(end - start));
        } else if (*p == 'c' && !is_long) {
            const char c = static_cast<char>(va_arg(args, int));
            put(&c, 1);
        } else if (*p == '%' && !is_long) {
            put("%", 1);
        } else {
            buffer[n] = 0;
            return false;
        }
    }
    buffer[n] = 0;
    return true;
}

size_t read_file(const char* path, void* buffer, size_t size)
{
    const int fd = sys::open_read(path);
    if (fd < 0)
        fail(1, "cannot open", path);
    auto* to = static_cast<char*>(buffer);
    size_t n = 0;
    for (long got; (got = sys::read(fd, to + n, size - n)) > 0;)
        n += static_cast<size_t>(got);
    // A full buffer cannot show whether the file had more, so a file of exactly size bytes is
    // refused too.
    if (n == size)
        fail(1, "too large:", path);
    return n;
}

void fail(int status, const char* why, const char* what)
{
    // Puts the output so far ahead of the error message.
    out_flush();
    write_all(2, "harness: ", 9);
    write_all(2, why, text_length(why));
    if (what) {
        write_all(2, " ", 1);
        write_all(2, what, text_length(what));
    }
    write_all(2, "\n", 1);
    sys::exit(status);
}
