/*
 * Keeps a wide text in one heap block, where size_ leaves out the NUL and capacity_ counts it.
 * Appending goes through grow, which may move the block, so pointers into the text do not outlast
 * it. Shortening, and assigning a part of the text to itself, work in place.
 */
#include "wbuf.h"

#include <stdlib.h>
#include <string.h>

WBuf::~WBuf() { free(data_); }

void WBuf::grow(size_t needed)
{
    if (needed <= capacity_)
        return;
    size_t capacity = capacity_ ? capacity_ : 32;
    // Doubling from 32, a need of 100 characters gives 128.
    while (capacity < needed)
        capacity *= 2;
    wchar_t* data = static_cast<wchar_t*>(realloc(data_, capacity * sizeof(wchar_t)));
    if (!data)
        abort();  // nothing sensible is left to do without memory
    data_ = data;
    capacity_ = capacity;
}

WBuf& WBuf::append(const wchar_t* s) { return s ? append(s, wcslen(s)) : *this; }

WBuf& WBuf::append(const wchar_t* s, size_t n)
{
    // s may point into this text: keep its offset across the move.
    bool inside = data_ && s >= data_ && s < data_ + capacity_;
    size_t offset = inside ? static_cast<size_t>(s - data_) : 0;
    grow(size_ + n + 1);
    if (inside)
        s = data_ + offset;
    memmove(data_ + size_, s, n * sizeof(wchar_t));
    size_ += n;
    data_[size_] = L'\0';
    return *this;
}

WBuf& WBuf::assign(const wchar_t* s, size_t n)
{
    if (data_ && s >= data_ && s < data_ + capacity_) {
        memmove(data_, s, n * sizeof(wchar_t));
        size_ = n;
        data_[n] = L'\0';
        return *this;
    }
    clear();
    return append(s, n);
}

void WBuf::truncate(size_t n)
{
    // A larger n changes nothing, and an empty text without a block is never written to.
    if (n < size_) {
        size_ = n;
        data_[n] = L'\0';
    }
}
