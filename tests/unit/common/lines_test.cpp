#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "lines.h"

namespace {

const char kMark[] = "\xEF\xBB\xBF";

// Lines of text through LineReader, and as fgets with a 1024-byte line and
// one trailing line feed removed gives them after a UTF-8 byte-order mark at
// the very start of the file.
std::vector<std::string> readerLines(std::string text)
{
    FILE* file = fmemopen(&text[0], text.size(), "r");
    LineReader reader(file);
    std::vector<std::string> lines;
    while (const char* line = reader.next())
        lines.emplace_back(line);
    fclose(file);
    return lines;
}

std::vector<std::string> fgetsLines(std::string text)
{
    FILE* file = fmemopen(&text[0], text.size(), "r");
    char mark[3];
    if (fread(mark, 1, 3, file) != 3 || memcmp(mark, kMark, 3) != 0)
        rewind(file);
    std::vector<std::string> lines;
    char line[1024];
    while (fgets(line, sizeof line, file)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        lines.push_back(s);
    }
    fclose(file);
    return lines;
}

TEST(LineReader, GivesTheLinesOfFgets)
{
    const std::string a1022(1022, 'a'), a1023(1023, 'a'), a1024(1024, 'a');
    const std::vector<std::string> cases = {
        "", "\n", "\n\n", "one", "one\ntwo", "one\ntwo\n", "one\r\ntwo\r\n",
        a1022 + "\n", a1023, a1023 + "\n", a1023 + "\nnext", a1024 + "\n", a1023 + a1023 + "x\n",
        std::string("nul\0hidden\nafter", 16), std::string(1030, '\0') + "\nz",
        // a byte-order mark: skipped at the start only, and the pieces count after it
        kMark, kMark + std::string("\n"), "\xEF\xBB", kMark + std::string("one\ntwo"),
        kMark + std::string(kMark) + "one", "one\n" + std::string(kMark) + "two",
        kMark + a1023 + "x\n", kMark + a1022 + "\n",
    };
    for (const auto& text : cases)
        EXPECT_EQ(readerLines(text), fgetsLines(text)) << "text of " << text.size() << " bytes";
}

TEST(LineReader, SkipsAByteOrderMarkAtTheStartOnly)
{
    EXPECT_EQ(readerLines(kMark + std::string("key=1\n") + kMark + "key=2\n"),
              (std::vector<std::string>{"key=1", kMark + std::string("key=2")}));
}

// Files of many blocks, with lines of every length cut where the blocks meet.
TEST(LineReader, GivesTheLinesOfFgetsAcrossBlocks)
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
        EXPECT_EQ(readerLines(text), fgetsLines(text)) << "file " << file;
    }
}

}  // namespace
