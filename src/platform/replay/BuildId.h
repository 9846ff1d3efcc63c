#pragma once

#include <string>

namespace eng
{

// Names this build: a hash of the executable's bytes and of the path, size and modification time
// of every library it maps, so a rebuilt program or an updated library gives another id; "unknown"
// when the executable cannot be read. Hashing streams the whole executable (about 0.1 s), so it
// runs on a worker from StartBuildIdHash (once; later calls do nothing) and BuildId waits for it.
void StartBuildIdHash();
const std::string& BuildId();

// The same hash of any executable and map listing (tests hash a file of their own).
std::string ComputeBuildId(const std::string& executable, const std::string& mapsListing);

} // namespace eng
