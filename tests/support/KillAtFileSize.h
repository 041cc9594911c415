#pragma once

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// From now on this process ends where it stands (SIGKILL, as a kill or the
// timed end before a log-in ends it) at the first write that would make a
// file larger than `bytes`: the system raises SIGXFSZ at that write, in the
// middle of whatever the process is writing, and its handler kills the
// process. No core is written. For a child process run for one test only:
// the limit is never lifted.
inline void killAtFileSize(rlim_t bytes)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}
