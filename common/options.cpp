#include "options.h"

#include <string.h>

static bool isOptionWord(const char* w) { return w[0] == '-' || w[0] == '/'; }

// isalnum || ispunct in the classic locale, which neither program changes:
// every printable ASCII character but the space. A byte above 127, a control
// character and the NUL of a bare '-' all fail.
static bool isOptionChar(unsigned char c) { return c > 0x20 && c < 0x7F; }

int nextOption(int argc, char* const* argv, const char* optionString, int* index,
               const char** argument)
{
    int i = *index < 1 ? 1 : *index;  // argv[0] is the program, never an option
    int result;

    if (i >= argc) {
        *argument = nullptr;
        result = OPTIONS_END;
    } else if (!isOptionWord(argv[i])) {
        *argument = argv[i];
        result = OPTIONS_PLAIN;
    } else {
        const char* w = argv[i];
        unsigned char c = static_cast<unsigned char>(w[1]);
        const char* spec = isOptionChar(c) ? strchr(optionString, c) : nullptr;
        if (!spec) {
            *argument = w;
            result = OPTIONS_UNKNOWN;
        } else {
            result = static_cast<signed char>(c);
            if (spec[1] != ':')
                *argument = nullptr;
            else if (w[2] != '\0')
                *argument = w + 2;
            else if (i + 1 < argc && !isOptionWord(argv[i + 1]))
                *argument = argv[++i];
            else
                *argument = nullptr;
        }
    }
    *index = i + 1;
    return result;
}
