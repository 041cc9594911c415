#include "platform/os/IdlePriority.h"

#include <pthread.h>
#include <sched.h>

namespace os {

void RunThisThreadWhenIdle()
{
    // Lowering a thread's priority needs no rights; when it cannot be done
    // the work simply runs at the usual priority.
    sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
}

} // namespace os
