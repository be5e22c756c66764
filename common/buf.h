// Buf: a growable, always NUL-terminated byte string.
//
// The Windows programs are copied into every installation, so they keep
// clear of std::string and its exception machinery. Every append goes through
// grow(), so no text, however long the command line or path behind it, can
// overrun its buffer.
#pragma once

#include <stddef.h>
#include <string.h>

class Buf {
public:
    Buf() = default;
    explicit Buf(const char* s) { append(s); }
    ~Buf();
    Buf(const Buf&) = delete;
    Buf& operator=(const Buf&) = delete;

    const char* c_str() const { return data_ ? data_ : ""; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Writable text, for changes in place that keep the length.
    char* data();
    char last() const { return size_ ? data_[size_ - 1] : '\0'; }

    Buf& append(const char* s);
    Buf& append(const char* s, size_t n)
    {
        if (size_ + n >= capacity_)
            return appendGrowing(s, n);
        memmove(data_ + size_, s, n);
        size_ += n;
        data_[size_] = '\0';
        return *this;
    }
    Buf& append(const Buf& b) { return append(b.c_str(), b.size()); }
    Buf& appendChar(char c) { return append(&c, 1); }
    Buf& appendInt(long v);
    Buf& assign(const char* s) { clear(); return append(s); }
    Buf& assign(const char* s, size_t n) { clear(); return append(s, n); }

    void clear() { truncate(0); }
    void truncate(size_t n);
    // Makes room for n more bytes at once, so that later appends do not move the text.
    void reserve(size_t n);

private:
    void grow(size_t needed);
    Buf& appendGrowing(const char* s, size_t n);

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
