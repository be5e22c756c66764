// LineReader: how the programs read wrapper.conf and the shortcut list.
//
// Lines come exactly as fgets with a capacity of 1024 bytes gives them, in
// the file's text mode: a longer line arrives in pieces of at most 1023
// characters, each handled as a line of its own. One trailing line feed is
// removed; nothing else is trimmed, and a NUL byte ends the line's text.
// A UTF-8 byte-order mark (EF BB BF) at the very start of the file is
// skipped, so that the first line of a file saved "as UTF-8" keeps its key;
// the same bytes anywhere else stay.
//
// The file is read a block at a time and every line is handed out where it
// lies in the block, which spares fgets' copy and its locking on every line.
#pragma once

#include <stdio.h>
#include <stddef.h>

class LineReader {
public:
    explicit LineReader(FILE* file) : file_(file) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, valid until the next call; null at the end of the file
    // (or on a read error, which ends the reading too).
    const char* next();

private:
    static constexpr size_t kPiece = 1023;
    static constexpr size_t kBlock = 16384;

    // Moves what is left to the front and reads until a whole piece is in,
    // or the file ends.
    void refill();

    FILE* file_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool begun_ = false;
    bool atEnd_ = false;
    bool cut_ = false;
    char covered_ = 0;
    char block_[kBlock + 1];  // one more for the last line's terminator
};
