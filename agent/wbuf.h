// WBuf: a growable, always NUL-terminated wide string.
//
// The agent keeps its texts in Unicode and turns them into ANSI only at the
// Windows calls. Like Buf, it stays clear of std::wstring so the program keeps
// small; every append grows the buffer first, so no text can overrun it.
#pragma once

#include <stddef.h>
#include <wchar.h>

class WBuf {
public:
    WBuf() = default;
    explicit WBuf(const wchar_t* s) { append(s); }
    ~WBuf();
    WBuf(const WBuf&) = delete;
    WBuf& operator=(const WBuf&) = delete;

    const wchar_t* c_str() const { return data_ ? data_ : L""; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    wchar_t last() const { return size_ ? data_[size_ - 1] : L'\0'; }
    wchar_t operator[](size_t i) const { return data_[i]; }

    WBuf& append(const wchar_t* s);
    WBuf& append(const wchar_t* s, size_t n);
    WBuf& append(const WBuf& b) { return append(b.c_str(), b.size()); }
    WBuf& appendChar(wchar_t c) { return append(&c, 1); }
    WBuf& assign(const wchar_t* s) { clear(); return append(s); }
    // Safe with a part of this very text as the source.
    WBuf& assign(const wchar_t* s, size_t n);
    WBuf& assign(const WBuf& b) { return assign(b.c_str(), b.size()); }

    void clear() { truncate(0); }
    void truncate(size_t n);
    bool equals(const wchar_t* s) const { return wcscmp(c_str(), s) == 0 && wcslen(s) == size_; }

private:
    void grow(size_t needed);

    wchar_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
