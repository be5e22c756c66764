#include "launcher_fakes.h"

#include "platform.h"

namespace fakes {
std::vector<std::string> boxes;
std::vector<std::string> started;
bool fileNotFound = false;
void reset()
{
    boxes.clear();
    started.clear();
    fileNotFound = false;
}
}  // namespace fakes

void showFailureBox(const char* text) { fakes::boxes.push_back(text); }
bool lastErrorIsFileNotFound() { return fakes::fileNotFound; }
void startCommand(const char* commandLine) { fakes::started.push_back(commandLine); }
