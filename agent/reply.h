// A reply of the server: its body split at every '*' into fields, numbered
// from 1. An empty body has no field.
#pragma once

#include <stddef.h>

#include "buf.h"

class Reply {
public:
    explicit Reply(const WBuf& body) : body_(body) {}
    int count() const;
    // Field n (1-based) as a pointer into the body and its length; false when
    // there is no such field.
    bool field(int n, const wchar_t*& text, size_t& length) const;
    // Whether field n, upper-cased (a-z only) and with nothing trimmed, is word.
    bool fieldIs(int n, const wchar_t* word) const;

private:
    const WBuf& body_;
};

// Whether the length characters at text, upper-cased (a-z only), are word
// (upper case); the agent's comparisons of words, and of file names with
// ASCII names, which Windows compares in any case.
bool SameUpperCased(const wchar_t* text, size_t length, const wchar_t* word);
