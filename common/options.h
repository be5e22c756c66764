// nextOption: the option scanner of the launcher and the shortcut maker.
//
// One option per word, introduced by '-' or '/'; a value is attached to the
// option character or is the next word, unless that word is itself an option
// word. The caller's index is the scanner's whole state.
#pragma once

// Results besides an option character's code.
enum {
    OPTIONS_END = 0,     // no word left
    OPTIONS_PLAIN = 1,   // the word is not an option word
    OPTIONS_UNKNOWN = -1 // unknown option character
};

// argument points into argv (or is null); index is advanced on every call.
int nextOption(int argc, char* const* argv, const char* optionString, int* index,
               const char** argument);
