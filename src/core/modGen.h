#pragma once

#include <QString>

namespace modGen {

// The program's entry: lays out the program folder on the first start,
// creates the global services in their order, connects to the database and
// hands over to the log-in. `commandLine` is an account's user name or empty.
int Main(const QString& commandLine);

// Releases the global services, last of all the connection and the error reporter.
void ReleaseGlobals();

} // namespace modGen
