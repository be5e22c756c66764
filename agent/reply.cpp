/*
 * Each call scans the body afresh for '*' and copies nothing, so a field's pointer holds only
 * while the body lives unchanged.
 */
#include "reply.h"

int Reply::count() const
{
    if (body_.empty())
        return 0;
    // One more than the stars, as empty fields count too: "A**" has 3.
    int n = 1;
    for (size_t i = 0; i < body_.size(); ++i)
        n += body_[i] == L'*';
    return n;
}

bool Reply::field(int n, const wchar_t*& text, size_t& length) const
{
    if (n < 1 || body_.empty())
        return false;
    const wchar_t* p = body_.c_str();
    const wchar_t* end = p + body_.size();
    for (int i = 1; i < n; ++i) {
        while (p < end && *p != L'*')
            ++p;
        // No '*' left before field n; a '*' that ends the body still gives an empty last field.
        if (p == end)
            return false;
        ++p;
    }
    const wchar_t* stop = p;
    while (stop < end && *stop != L'*')
        ++stop;
    text = p;
    length = static_cast<size_t>(stop - p);
    return true;
}

bool SameUpperCased(const wchar_t* text, size_t length, const wchar_t* word)
{
    size_t i = 0;
    for (; i < length && word[i]; ++i) {
        wchar_t c = text[i];
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        if (c != word[i])
            return false;
    }
    // Both must end together: neither "UPD" nor "UPDATES" is "UPDATE".
    return i == length && word[i] == L'\0';
}

bool Reply::fieldIs(int n, const wchar_t* word) const
{
    const wchar_t* text;
    size_t length;
    return field(n, text, length) && SameUpperCased(text, length, word);
}
