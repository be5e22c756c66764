#include "lines.h"

#include <string.h>

const char* LineReader::next()
{
    if (cut_) {  // the byte that the last piece's terminator covered
        block_[pos_] = covered_;
        cut_ = false;
    }
    if (!begun_) {  // a UTF-8 byte-order mark at the very start is no text
        begun_ = true;
        refill();
        if (end_ >= 3 && memcmp(block_, "\xEF\xBB\xBF", 3) == 0)
            pos_ = 3;
    }
    if (end_ - pos_ < kPiece)
        refill();
    size_t left = end_ - pos_;
    if (left == 0)
        return nullptr;
    char* line = block_ + pos_;
    size_t piece = left < kPiece ? left : kPiece;
    if (char* feed = static_cast<char*>(memchr(line, '\n', piece))) {
        *feed = '\0';
        pos_ = static_cast<size_t>(feed - block_) + 1;
        return line;
    }
    pos_ += piece;
    if (pos_ < end_) {  // a long line goes on in the next piece
        covered_ = block_[pos_];
        cut_ = true;
    }
    block_[pos_] = '\0';
    return line;
}

void LineReader::refill()
{
    size_t left = end_ - pos_;
    memmove(block_, block_ + pos_, left);
    pos_ = 0;
    end_ = left;
    while (!atEnd_ && end_ < kPiece) {
        size_t got = fread(block_ + end_, 1, kBlock - end_, file_);
        if (got == 0)
            atEnd_ = true;
        end_ += got;
    }
}
