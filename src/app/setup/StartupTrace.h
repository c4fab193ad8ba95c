#pragma once
// Milliseconds since the process started, logged at each step of the start-up (with --verbose):
// where the time to the first frame goes.
namespace ds {

double MsSinceProcessStart();
void StartupMark(const char* what);  // "start-up: <what> at N ms", at debug level

}  // namespace ds
