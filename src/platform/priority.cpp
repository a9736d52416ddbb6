/*
 * Asks for the lowest round-robin real-time priority, then nice -10, then -5, stopping at the
 * first granted.
 */
#include "platform/priority.h"

#include <sched.h>
#include <sys/resource.h>

void RaisePriority() {
  sched_param p{};
  p.sched_priority = sched_get_priority_min(SCHED_RR);
  if (sched_setscheduler(0, SCHED_RR, &p) == 0) return;
  for (int nice = -10; nice < 0; nice += 5)
    if (setpriority(PRIO_PROCESS, 0, nice) == 0) return;
}
