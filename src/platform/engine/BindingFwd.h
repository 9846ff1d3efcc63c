#pragma once

// What a class's header needs to take part in the class registry: the binder its static
// `void Bind(eng::Binder<T>& b)` takes, the enumeration names and value codecs it may specialise,
// and the JSON type those codecs name. The registry itself, its templates and the JSON library
// come with platform/engine/Registry.h, included by the .cpp files that bind.

#include <array>
#include <nlohmann/json_fwd.hpp>

namespace eng
{

using Json = nlohmann::json;

template <typename T>
class Binder;

// Enumerations list their names in order: template <> struct EnumNames<Gear> { static constexpr
// std::array<const char*, 3> names = {"Reverse", "Neutral", "First"}; };
template <typename E>
struct EnumNames;

// How a field's type reads and writes as JSON; specialised per type.
template <typename T, typename = void>
struct Codec;

} // namespace eng
