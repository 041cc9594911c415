#pragma once

#include <QString>

namespace print {

// Why the print system would refuse a job sent to the queue `name` now: it
// does not know the queue, or the queue is not accepting jobs. Empty when
// the queue takes jobs.
QString QueueRefusal(const QString& name);

} // namespace print
