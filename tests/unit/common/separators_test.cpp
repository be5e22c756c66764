// The separators both programs take in paths, and the trailing backslash of
// the folder paths they compose.
#include <gtest/gtest.h>

#include <string>

#include "separators.h"

namespace {

TEST(Separators, FolderPartEndsAfterTheLastOfEither)
{
    struct {
        const char* path;
        size_t folder;  // folderLength
        bool any;       // hasSeparator
    } cases[] = {
        {"C:\\Korvex\\bin\\tessaron.exe", 14, true},
        {"C:/jre/bin/java", 11, true},
        {"a/b\\c", 4, true},
        {"D:\\K\\", 5, true},
        {"\\", 1, true},
        {"java", 0, false},
        {"C:java", 0, false},  // a drive alone is no folder part
        {"", 0, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(folderLength(k.path), k.folder) << k.path;
        EXPECT_EQ(hasSeparator(k.path), k.any) << k.path;
    }
    for (char c : {'\\', '/'})
        EXPECT_TRUE(isSeparator(c)) << c;
    for (char c : {':', '|', '\0', ' '})
        EXPECT_FALSE(isSeparator(c)) << static_cast<int>(c);
}

TEST(Separators, AddBackslashOnlyWhereNoneEndsThePath)
{
    struct {
        const char* path;
        const char* want;
    } cases[] = {
        {"C:\\K", "C:\\K\\"}, {"C:\\K\\", "C:\\K\\"}, {"D:/K/", "D:/K/\\"}, {"", "\\"},
        {"C:", "C:\\"},
    };
    for (const auto& k : cases) {
        Buf path(k.path);
        addBackslash(path);
        EXPECT_STREQ(path.c_str(), k.want) << k.path;
    }
}

}  // namespace
