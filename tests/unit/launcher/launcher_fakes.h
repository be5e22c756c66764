// Recording stand-ins for the launcher's Windows calls.
#pragma once

#include <string>
#include <vector>

namespace fakes {
extern std::vector<std::string> boxes;     // texts shown in the message box
extern std::vector<std::string> started;   // command lines handed to Windows
extern bool fileNotFound;                  // what lastErrorIsFileNotFound answers
void reset();
}  // namespace fakes
