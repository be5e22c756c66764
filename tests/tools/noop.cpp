// noop: a Windows GUI program that does nothing, the baseline for start-up times.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
