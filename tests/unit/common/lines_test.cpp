#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lines.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

// The lines of text as the programs read them.
std::vector<std::string> linesOf(std::string text)
{
    FILE* file = fmemopen(&text[0], text.size(), "r");
    skipByteOrderMark(file);
    std::vector<std::string> lines;
    char line[kLineSize];
    while (readLine(file, line))
        lines.emplace_back(line);
    fclose(file);
    return lines;
}

// What the readers promise, said with strings: after a byte-order mark at
// the start, pieces of at most 1023 bytes that end at a line feed, which is
// removed; a NUL byte ends a piece's text.
std::vector<std::string> piecesOf(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t at = text.compare(0, 3, kMark) == 0 ? 3 : 0;
    while (at < text.size()) {
        size_t feed = text.find('\n', at);
        size_t end = std::min({feed == std::string::npos ? text.size() : feed + 1, at + 1023, text.size()});
        std::string piece = text.substr(at, end - at);
        if (!piece.empty() && piece.back() == '\n')
            piece.pop_back();
        pieces.push_back(piece.substr(0, piece.find('\0')));
        at = end;
    }
    return pieces;
}

TEST(ReadLine, GivesPiecesOf1023WithoutTheLineFeed)
{
    const std::string a1022(1022, 'a'), a1023(1023, 'a'), a1024(1024, 'a');
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one\r", "two\r"}},
        {a1022 + "\n", {a1022}},
        {a1023, {a1023}},
        {a1023 + "\n", {a1023, ""}},
        {a1023 + "\nnext", {a1023, "", "next"}},
        {a1024 + "\n", {a1023, "a"}},
        {a1023 + a1023 + "x\n", {a1023, a1023, "x"}},
        {std::string("nul\0hidden\nafter", 16), {"nul", "after"}},
        {std::string(1030, '\0') + "\nz", {"", "", "z"}},
        // a byte-order mark: skipped at the start only, and the pieces count after it
        {kMark, {}},
        {kMark + "\n", {""}},
        {"\xEF\xBB", {"\xEF\xBB"}},
        {kMark + "one\ntwo", {"one", "two"}},
        {kMark + kMark + "one", {kMark + "one"}},
        {"one\n" + kMark + "two", {"one", kMark + "two"}},
        {kMark + a1023 + "x\n", {a1023, "x"}},
        {kMark + a1022 + "\n", {a1022}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.text), c.lines) << "text of " << c.text.size() << " bytes";
}

TEST(ReadLine, SkipsAByteOrderMarkAtTheStartOnly)
{
    EXPECT_EQ(linesOf(kMark + "key=1\n" + kMark + "key=2\n"),
              (std::vector<std::string>{"key=1", kMark + "key=2"}));
}

// Files far beyond the stream's buffer, with lines of every length cut
// where its refills fall.
TEST(ReadLine, GivesPiecesOf1023AcrossLongFiles)
{
    std::mt19937 random(7);
    for (int file = 0; file < 20; ++file) {
        std::string text;
        while (text.size() < 200000) {
            size_t length = random() % 3000;
            for (size_t i = 0; i < length; ++i)
                text += static_cast<char>(random() % 64 == 0 ? '\0' : 'a' + i % 26);
            text += '\n';
        }
        if (file & 1)
            text.pop_back();  // no final line feed
        if (file % 3 == 0)
            text.insert(0, kMark);
        EXPECT_EQ(linesOf(text), piecesOf(text)) << "file " << file;
    }
}

}  // namespace
