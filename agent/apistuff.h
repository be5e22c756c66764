// APIStuff: the agent's Windows calls around its window, a file each: the
// notification icon and the tray's messages, the programs it starts with
// their elevation, and the fetch.
#pragma once

#include "fetch.h"
#include "notifyicon.h"
#include "processes.h"
