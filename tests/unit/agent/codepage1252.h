// Windows code page 1252 as the tests' stand-in for the system's ANSI code
// page: a single byte per character, and '?' for every character it lacks
// (what WideCharToMultiByte gives without best fit).
#pragma once

// The characters of the bytes 0x80 to 0x9F; the five bytes that 1252 leaves
// free stand for themselves.
inline const wchar_t* Cp1252High()
{
    static const wchar_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return high;
}

// The byte of c in code page 1252, or 0 when it has none (c is not NUL).
inline unsigned char Cp1252Byte(wchar_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High()[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// The character of byte b in code page 1252.
inline wchar_t Cp1252Char(unsigned char b) { return b >= 0x80 && b < 0xA0 ? Cp1252High()[b - 0x80] : b; }

// c as a command line in code page 1252 carries it.
inline wchar_t Cp1252Carried(wchar_t c) { return c && !Cp1252Byte(c) ? L'?' : c; }
