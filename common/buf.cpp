/*
 * Keeps bytes in one heap block that grow enlarges by doubling, so a run of small appends seldom
 * reallocates. Numbers are built in a local array and then appended like any text. Growing may
 * move the block, which ends the use of pointers taken from it earlier.
 */
#include "buf.h"

#include <stdlib.h>
#include <string.h>

Buf::~Buf() { free(data_); }

void Buf::grow(size_t needed)
{
    if (needed <= capacity_)
        return;
    size_t capacity = capacity_ ? capacity_ : 64;
    while (capacity < needed)
        capacity *= 2;
    char* data = static_cast<char*>(realloc(data_, capacity));
    if (!data)
        abort();  // nothing sensible is left to do without memory
    data_ = data;
    capacity_ = capacity;
}

char* Buf::data()
{
    grow(size_ + 1);
    return data_;
}

void Buf::reserve(size_t n) { grow(size_ + n + 1); }

// The text may be a part of this very buffer, which growing moves.
Buf& Buf::appendGrowing(const char* s, size_t n)
{
    bool inside = data_ && s >= data_ && s < data_ + capacity_;
    size_t offset = inside ? static_cast<size_t>(s - data_) : 0;
    grow(size_ + n + 1);
    if (inside)
        s = data_ + offset;
    memmove(data_ + size_, s, n);
    size_ += n;
    data_[size_] = '\0';
    return *this;
}

Buf& Buf::append(const char* s) { return s ? append(s, strlen(s)) : *this; }

Buf& Buf::appendInt(long v)
{
    char digits[24];
    char* p = digits + sizeof digits;
    // Negating as unsigned also works for the lowest long, where -v would overflow.
    unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    // Digits come lowest first, so they are written backwards from the array's end: -42 stores 2,
    // 4, then the sign. The loop runs once even for 0, which gives "0".
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        *--p = '-';
    return append(p, static_cast<size_t>(digits + sizeof digits - p));
}

void Buf::truncate(size_t n)
{
    if (n < size_) {
        size_ = n;
        data_[n] = '\0';
    }
}
