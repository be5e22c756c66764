// Recording stand-ins for the launcher's Windows calls.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace fakes {
extern std::vector<std::string> boxes;     // texts shown in the message box
extern std::vector<std::string> started;   // command lines handed to Windows
extern bool fileNotFound;                  // what lastErrorIsFileNotFound answers
// Whether windowsLength counts as code page 932 does: a lead byte
// (0x81-0x9F, 0xE0-0xFC) and the byte after it are one character. Else
// every byte is one.
extern bool doubleByte;
extern unsigned long startError;           // what startCommand answers: 0 is a start
extern std::string systemText;             // what systemMessage gives for any code
extern std::vector<unsigned long> messageCodes;  // the codes systemMessage was asked for
extern std::string tempFolder;             // what temporaryFolder gives
extern int tempFolderAsked;                // how often temporaryFolder was called
// Where a bare Java is looked for: what programPath, systemFolder,
// windowsFolder and searchPath give (all empty after reset), the files that
// isFile finds there, and every path it was asked about, in order.
extern std::string programPath, systemFolder, windowsFolder, searchPath;
extern std::set<std::string> files;
extern std::vector<std::string> looked;
void reset();
}  // namespace fakes
