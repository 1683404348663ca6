#pragma once
// The hidden worker mode: the pool starts the program itself with
//   <program> --velto-worker <target> <channel>
// the channel being the descriptor number of its socket, or on Windows the numbers of its two
// inherited pipe handles, "read:write".
// and every main() calls run_worker_if_requested first. An ordinary start (no switch) only runs
// the registrations and returns; arguments are read for nothing else. In worker mode the child
// takes its task from the parent over the channel, runs the registered target, sends its report
// and ends the process.

#include <initializer_list>

namespace velto {

inline constexpr const char* kWorkerSwitch = "--velto-worker";

using Registration = void (*)();

// Runs each registration once per process (worker targets, child and pool hooks); then, when
// started in worker mode, runs the child and ends the process without returning.
void run_worker_if_requested(int argc, char** argv, std::initializer_list<Registration> registrations);

}  // namespace velto
