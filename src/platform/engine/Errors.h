#pragma once

#include <stdexcept>
#include <string>

namespace eng
{

// Dereferencing a reference whose target is gone (never set, or destroyed).
class NullReferenceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An index outside a list, a child index outside the children.
class IndexError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// An unknown class, field or operation name, or a value of the wrong type (class registry).
class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Human-readable name of a C++ type (demangled), used in log lines about callbacks.
std::string DemangledTypeName(const char* mangled);

} // namespace eng
