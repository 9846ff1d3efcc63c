#pragma once

#include <string>

namespace eng
{

// Names this build: a hash of the executable's bytes and of the path, size and modification time
// of every library it maps, so a rebuilt program or an updated library gives another id. Computed
// once, on first use, by streaming the file; "unknown" when the executable cannot be read.
const std::string& BuildId();

// The same hash of any executable and map listing (tests hash a file of their own).
std::string ComputeBuildId(const std::string& executable, const std::string& mapsListing);

} // namespace eng
