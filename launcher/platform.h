// What the launcher asks of Windows. winmain.cpp implements these with the
// real calls; the unit tests put recording fakes in their place.
#pragma once

// Shows a failure text in the " Erreur " message box and waits for OK.
void showFailureBox(const char* text);

// Whether the last failed file call failed because the file does not exist.
bool lastErrorIsFileNotFound();

// Hands the finished command line to Windows; the outcome is not looked at.
void startCommand(const char* commandLine);
