/*
 * Refuses output names a driver command must not write, returning the reason of the first check
 * that fails.
 */
#include "platform/automation/OutputFileName.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace eng
{

std::string CheckOutputFileName(const std::string& path, std::string_view extension)
{
    if (path.empty()) return "the file name is empty";
    if (path.find('\0') != std::string::npos) return "the file name contains a NUL byte; refused";
    const std::filesystem::path p(path);
    // Whole components are compared, so "a..b.png" passes while "shots/../b.png" does not.
    for (const auto& part : p)
        if (part == "..") return "'" + path + "' has a '..' component; refused";
    std::string actual = p.extension().string();
    std::transform(actual.begin(), actual.end(), actual.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Only the path's side was lowered, so extension must be passed in lower case.
    if (actual != extension) return "'" + path + "' does not end in " + std::string(extension) + "; refused";
    return "";
}

} // namespace eng
