// The launcher's exit codes, one name per meaning. Every failure has been
// reported (box, standard error, trace log) when the launcher exits with it.
//
// The values are part of what the launcher tells the scripts and service
// tools that start it, which test them, so two of them stand for two
// failures each; the report tells these apart.
#pragma once

enum LauncherExit {
    LAUNCH_STARTED = 0,  // the Java command line was handed to Windows and started

    LAUNCH_USAGE = 1,              // -h or -n without a value: the usage report
    LAUNCH_CONFIG_UNEXAMINED = 1,  // wrapper.conf cannot be examined (stat), a missing one too

    LAUNCH_NO_HOME = 2,        // no bin and home directory: the usage report
    LAUNCH_CONFIG_LOCKED = 2,  // wrapper.conf is there but cannot be opened

    LAUNCH_NO_MAIN_CLASS = 3,     // wrapper.conf names no korvex.<program>.mainclass=
    LAUNCH_JAVA_NOT_STARTED = 4,  // Windows could not start the composed command line
};
