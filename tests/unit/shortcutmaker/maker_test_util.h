// Helpers for driving the shortcut maker's core from the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_windows.h"
#include "maker_context.h"

// Owns a writable argument vector, as the run-time library would hand it over.
struct Words {
    std::vector<std::string> storage;
    std::vector<char*> argv;
    Words(std::initializer_list<std::string> words) : Words(std::vector<std::string>(words)) {}
    explicit Words(std::vector<std::string> words) : storage(std::move(words))
    {
        for (auto& w : storage)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(storage.size()); }
};

inline int runWords(std::initializer_list<std::string> words)
{
    Words w(words);
    return runMaker(w.argc(), w.argv.data());
}

inline const char* const kConf = "C:\\Korvex\\repository\\conf\\wrapper.conf";
inline const char* const kMenu = "C:\\Users\\u\\Start Menu\\Programs\\Korvex\\SRV";
inline const char* const kDesk = "C:\\Users\\u\\Desktop\\";
inline const char* const kBin = "C:\\Korvex\\bin\\";
inline const char* const kIcon = "C:\\Korvex\\bin\\KorvexShortcutMaker.exe";

// Names parameterised cases after their name field.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const
    {
        return info.param.name;
    }
};
