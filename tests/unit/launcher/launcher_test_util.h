// Helpers for driving the launcher's core from the unit tests.
#pragma once

#include <dirent.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "startup.h"

// Owns a writable argument vector, as the run-time library would hand it over.
struct Words {
    std::vector<std::string> storage;
    std::vector<char*> argv;
    explicit Words(std::vector<std::string> words) : storage(std::move(words))
    {
        for (auto& w : storage)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(storage.size()); }
    LaunchInput input(const char* cmdLine, const char* currentDir = "C:\\Work") 
    {
        return LaunchInput{argc(), argv.data(), cmdLine, currentDir};
    }
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// How many files the test process has open, to see that a log was closed.
inline int openDescriptors()
{
    int n = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds))
            ++n;
        closedir(fds);
    }
    return n;
}

// A scratch directory of the test's own, ending in '/'.
inline std::string scratchDir()
{
    char pattern[] = "/tmp/launcher-test-XXXXXX";
    return std::string(mkdtemp(pattern)) + "/";
}
