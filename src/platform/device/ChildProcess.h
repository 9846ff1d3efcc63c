#pragma once

#include <string>
#include <vector>

namespace eng
{

// Starting desktop helper programs (the address opener, the notification tool) without a shell:
// the arguments go to the program exactly as given, so nothing in them is ever interpreted.
namespace child_process
{

// Starts argv[0] (searched on PATH) with the argument vector. Its standard input reads
// /dev/null and its standard output goes to standard error, because standard output carries the
// automation driver's answers. The child is reaped in the background. Returns "" on success,
// otherwise why it could not start.
std::string SpawnDetached(const std::vector<std::string>& argv);

// True when `program` names an executable file, directly or on PATH.
bool IsOnPath(const std::string& program);

} // namespace child_process

} // namespace eng
