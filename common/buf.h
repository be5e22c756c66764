// Buf and WBuf: growable, always NUL-terminated strings of bytes and of wide
// characters.
//
// The Windows programs are copied into every installation, so they keep
// clear of std::string and its exception machinery. Every append goes through
// a check of the room left and grows when needed, so no text, however long
// the command line, path or reply behind it, can overrun its buffer; a size
// that no memory could hold ends the process as running out of memory does.
// A text taken from the buffer itself may be appended or assigned.
#pragma once

#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

template <class C>
class BasicBuf {
public:
    BasicBuf() = default;
    explicit BasicBuf(const C* s) { append(s); }
    ~BasicBuf() { free(data_); }
    BasicBuf(const BasicBuf&) = delete;
    BasicBuf& operator=(const BasicBuf&) = delete;

    const C* c_str() const { return data_ ? data_ : kEmpty; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    C last() const { return size_ ? data_[size_ - 1] : C(); }
    C operator[](size_t i) const { return c_str()[i]; }
    bool equals(const C* s) const { return length(s) == size_ && memcmp(c_str(), s, size_ * sizeof(C)) == 0; }
    // Writable text, for changes in place that keep the length.
    C* data()
    {
        makeRoom(0);
        return data_;
    }

    BasicBuf& append(const C* s) { return s ? append(s, length(s)) : *this; }
    BasicBuf& append(const C* s, size_t n);
    BasicBuf& append(const BasicBuf& b) { return append(b.c_str(), b.size()); }
    BasicBuf& appendChar(C c) { return append(&c, 1); }
    BasicBuf& appendInt(long v);

    BasicBuf& assign(const C* s)
    {
        if (!s) {
            clear();
            return *this;
        }
        return assign(s, length(s));
    }
    BasicBuf& assign(const C* s, size_t n);
    BasicBuf& assign(const BasicBuf& b) { return assign(b.c_str(), b.size()); }

    void clear() { truncate(0); }
    void truncate(size_t n)
    {
        if (n < size_) {
            size_ = n;
            data_[n] = C();
        }
    }
    // Makes room for n more characters at once, so that later appends do not move the text.
    void reserve(size_t n) { makeRoom(n); }

private:
    static constexpr C kEmpty[1] = {};
    static size_t length(const char* s) { return strlen(s); }
    static size_t length(const wchar_t* s) { return wcslen(s); }

    // The most characters a block can hold whose size in bytes fits a size_t.
    static constexpr size_t kMaxCapacity = static_cast<size_t>(-1) / sizeof(C);

    bool holds(const C* s) const { return data_ && s >= data_ && s < data_ + capacity_; }
    // Room for more characters after the text, and the terminator.
    void makeRoom(size_t more);

    C* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

using Buf = BasicBuf<char>;
using WBuf = BasicBuf<wchar_t>;

template <class C>
void BasicBuf<C>::makeRoom(size_t more)
{
    if (more < capacity_ - size_)  // written so that no sum can wrap around
        return;
    if (more >= kMaxCapacity - size_)
        abort();  // no block could hold it
    size_t needed = size_ + more + 1;
    size_t capacity = capacity_ ? capacity_ : 64;
    while (capacity < needed)
        capacity = capacity > kMaxCapacity / 2 ? kMaxCapacity : capacity * 2;
    C* data = static_cast<C*>(realloc(data_, capacity * sizeof(C)));
    if (!data)
        abort();  // nothing sensible is left to do without memory
    data_ = data;
    capacity_ = capacity;
}

template <class C>
BasicBuf<C>& BasicBuf<C>::append(const C* s, size_t n)
{
    if (n >= capacity_ - size_) {
        bool inside = holds(s);
        size_t offset = inside ? static_cast<size_t>(s - data_) : 0;
        makeRoom(n);
        if (inside)
            s = data_ + offset;
    }
    memmove(data_ + size_, s, n * sizeof(C));
    size_ += n;
    data_[size_] = C();
    return *this;
}

template <class C>
BasicBuf<C>& BasicBuf<C>::assign(const C* s, size_t n)
{
    if (holds(s)) {  // a part of this very text: it stays where it is until moved
        memmove(data_, s, n * sizeof(C));
        size_ = n;
        data_[n] = C();
        return *this;
    }
    clear();
    return append(s, n);
}

template <class C>
BasicBuf<C>& BasicBuf<C>::appendInt(long v)
{
    C digits[24];
    C* p = digits + 24;
    unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
        *--p = static_cast<C>('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        *--p = static_cast<C>('-');
    return append(p, static_cast<size_t>(digits + 24 - p));
}
