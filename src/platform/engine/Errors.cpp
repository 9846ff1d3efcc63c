/*
 * Turns a mangled C++ type name into the bare class name.
 */
#include "platform/engine/Errors.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace eng
{

std::string DemangledTypeName(const char* mangled)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Scripts are known by their bare class name; drop the namespaces.
    size_t template_start = name.find('<');
    // Searching back from the first '<' leaves template arguments alone: eng::Pool<eng::Item>
    // becomes Pool<eng::Item>.
    size_t last_colon = name.rfind("::", template_start);
    if (last_colon != std::string::npos)
    {
        name = name.substr(last_colon + 2);
    }
    return name;
}

} // namespace eng
