// nextOption over arbitrary argument vectors: the words are the input split
// at NUL bytes; the first byte picks the launcher's or the shortcut maker's
// option string.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* optionString = (data[0] & 1) ? "h:n:c:p:d" : "h:n:Ld";
    std::vector<std::string> words = {"prog"};
    std::string word;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(word);
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(&w[0]);
    int argc = static_cast<int>(argv.size());

    int index = 1;
    for (int calls = 0; calls <= argc + 1; ++calls) {
        int before = index;
        const char* argument = nullptr;
        int result = nextOption(argc, argv.data(), optionString, &index, &argument);
        // Every call moves on by one word, or by two when a value is the next word.
        if (index != before + 1 && index != before + 2)
            abort();
        if (index == before + 2 && (result <= 1 || argument != argv[before + 1]))
            abort();
        if (result == 0 && (argument || before < argc))
            abort();
        if ((result == 1 || result == -1) && argument != argv[before])
            abort();
        if (result > 1) {
            // A value points into the option word or is the next word.
            const char* w = argv[before];
            if (argument && argument != w + 2 && !(before + 1 < argc && argument == argv[before + 1]))
                abort();
            if (!strchr(optionString, result) || w[1] != static_cast<char>(result))
                abort();
        }
        if (result <= 0)
            break;
    }
    return 0;
}
