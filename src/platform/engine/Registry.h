#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Types.h"

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace eng
{

class Component;
class GameObject;

// ---- value codecs: how a field's type reads and writes as JSON ----

template <typename T, typename = void>
struct HasEnumNames : std::false_type
{
};
template <typename T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::names)>> : std::true_type
{
};

// Finds a scene object by path ("/Canvas/Panel/Button", "Wheel[1]"; the leading slash is
// optional): the active scene first, then the objects kept across loads, which
// "DontDestroyOnLoad:/Root/Child" names alone. Inactive objects are included. PathOf writes the
// same form, with the k-th sibling of a name as Name[k].
GameObject* FindObjectByPath(std::string_view path);
std::string PathOf(const GameObject* object);

[[noreturn]] void ThrowWrongType(std::string_view expected, const Json& got);

namespace detail
{
// The integer in `j` (an integral float such as 2.0 included) when T can hold it; a value out of
// T's range is refused rather than wrapped.
template <typename T>
std::optional<T> IntegerOf(const Json& j)
{
    constexpr auto kMin = std::numeric_limits<T>::min();
    constexpr auto kMax = std::numeric_limits<T>::max();
    if (j.is_number_unsigned())
    {
        uint64_t n = j.get<uint64_t>();
        return n <= static_cast<uint64_t>(kMax) ? std::optional<T>(static_cast<T>(n)) : std::nullopt;
    }
    if (j.is_number_integer())
    {
        int64_t n = j.get<int64_t>();
        bool fits = n >= static_cast<int64_t>(kMin) && (n < 0 || static_cast<uint64_t>(n) <= uint64_t(kMax));
        return fits ? std::optional<T>(static_cast<T>(n)) : std::nullopt;
    }
    if (j.is_number_float())
    {
        double d = j.get<double>();
        // kMax + 1 is a power of two, exact as a double even where kMax is not.
        bool fits =
            d >= static_cast<double>(kMin) && d < static_cast<double>(kMax) + 1.0 && d == std::trunc(d);
        return fits ? std::optional<T>(static_cast<T>(d)) : std::nullopt;
    }
    return std::nullopt;
}

// A finite number within the range of T (float or double).
template <typename T>
std::optional<T> FiniteOf(const Json& j)
{
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) return std::nullopt;
    return static_cast<T>(d);
}
} // namespace detail

template <>
struct Codec<int>
{
    static Json Write(const int& v) { return v; }
    static void Read(const Json& j, int& v)
    {
        std::optional<int> n = detail::IntegerOf<int>(j);
        if (!n) ThrowWrongType("an integer in the 32-bit range", j);
        v = *n;
    }
};
template <>
struct Codec<float>
{
    static Json Write(const float& v) { return static_cast<double>(v); }
    static void Read(const Json& j, float& v)
    {
        std::optional<float> f = detail::FiniteOf<float>(j);
        if (!f) ThrowWrongType("a number in the float range", j);
        v = *f;
    }
};
template <>
struct Codec<double>
{
    static Json Write(const double& v) { return v; }
    static void Read(const Json& j, double& v)
    {
        std::optional<double> d = detail::FiniteOf<double>(j);
        if (!d) ThrowWrongType("a finite number", j);
        v = *d;
    }
};
template <>
struct Codec<bool>
{
    static Json Write(const bool& v) { return v; }
    static void Read(const Json& j, bool& v)
    {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer() && (j == 0 || j == 1))
            v = j == 1;
        else
            ThrowWrongType("true or false", j);
    }
};
template <>
struct Codec<std::string>
{
    static Json Write(const std::string& v) { return v; }
    static void Read(const Json& j, std::string& v)
    {
        if (!j.is_string()) ThrowWrongType("a string", j);
        v = j.get<std::string>();
    }
};

template <typename E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    using U = std::underlying_type_t<E>;
    static Json Write(const E& v)
    {
        if constexpr (HasEnumNames<E>::value)
        {
            auto index = static_cast<long long>(v);
            if (index >= 0 && index < static_cast<long long>(EnumNames<E>::names.size()))
                return EnumNames<E>::names[static_cast<size_t>(index)];
        }
        return static_cast<long long>(static_cast<U>(v));
    }
    static void Read(const Json& j, E& v)
    {
        if (j.is_number_integer())
        {
            // An integer outside the enumeration is kept, as a cast would keep it, if the
            // underlying type holds it.
            std::optional<U> n = detail::IntegerOf<U>(j);
            if (!n) ThrowWrongType("an integer of the enumeration's range", j);
            v = static_cast<E>(*n);
            return;
        }
        if constexpr (HasEnumNames<E>::value)
        {
            if (j.is_string())
            {
                const auto& names = EnumNames<E>::names;
                for (size_t i = 0; i < names.size(); ++i)
                {
                    if (j.get<std::string>() == names[i])
                    {
                        v = static_cast<E>(i);
                        return;
                    }
                }
                throw RegistryError("'" + j.get<std::string>() + "' is not a value of " +
                                    DemangledTypeName(typeid(E).name()));
            }
        }
        ThrowWrongType("an enumeration name or integer", j);
    }
};

namespace detail
{
template <int N, typename V>
Json WriteFloats(const V& v)
{
    Json out = Json::array();
    for (int i = 0; i < N; ++i)
        out.push_back(static_cast<double>(v[i]));
    return out;
}
template <int N, typename V>
void ReadFloats(const Json& j, V& v, const char* what)
{
    if (!j.is_array() || j.size() != static_cast<size_t>(N)) ThrowWrongType(what, j);
    for (int i = 0; i < N; ++i)
    {
        std::optional<float> f = FiniteOf<float>(j[static_cast<size_t>(i)]);
        if (!f) ThrowWrongType(what, j);
        v[i] = *f;
    }
}
} // namespace detail

template <>
struct Codec<Vec2>
{
    static Json Write(const Vec2& v) { return detail::WriteFloats<2>(v); }
    static void Read(const Json& j, Vec2& v) { detail::ReadFloats<2>(j, v, "[x,y]"); }
};
template <>
struct Codec<Vec3>
{
    static Json Write(const Vec3& v) { return detail::WriteFloats<3>(v); }
    static void Read(const Json& j, Vec3& v) { detail::ReadFloats<3>(j, v, "[x,y,z]"); }
};
template <>
struct Codec<Vec4>
{
    static Json Write(const Vec4& v) { return detail::WriteFloats<4>(v); }
    static void Read(const Json& j, Vec4& v) { detail::ReadFloats<4>(j, v, "[x,y,z,w]"); }
};
template <>
struct Codec<Quat>
{
    static Json Write(const Quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }
    static void Read(const Json& j, Quat& q)
    {
        Vec4 v;
        detail::ReadFloats<4>(j, v, "[x,y,z,w]");
        q = Quat(v.w, v.x, v.y, v.z);
    }
};
template <>
struct Codec<Color>
{
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Read(const Json& j, Color& c)
    {
        Vec4 v;
        detail::ReadFloats<4>(j, v, "[r,g,b,a]");
        c = Color{v.x, v.y, v.z, v.w};
    }
};
template <>
struct Codec<Rect>
{
    static Json Write(const Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }
    static void Read(const Json& j, Rect& r)
    {
        Vec4 v;
        detail::ReadFloats<4>(j, v, "[x,y,w,h]");
        r = Rect{v.x, v.y, v.z, v.w};
    }
};

// Objects by path; components by the path of their object.
template <>
struct Codec<Ref<GameObject>>
{
    static Json Write(const Ref<GameObject>& r);
    static void Read(const Json& j, Ref<GameObject>& r);
};
template <typename T>
struct Codec<Ref<T>, std::enable_if_t<!std::is_same_v<T, GameObject>>>
{
    static Json Write(const Ref<T>& r)
    {
        T* target = r.Get();
        return target == nullptr ? Json(nullptr) : Json(PathOf(target->gameObject()));
    }
    static void Read(const Json& j, Ref<T>& r)
    {
        if (j.is_null())
        {
            r = nullptr;
            return;
        }
        if (!j.is_string()) ThrowWrongType("an object path or null", j);
        GameObject* object = FindObjectByPath(j.get<std::string>());
        if (object == nullptr) throw RegistryError("no object at path '" + j.get<std::string>() + "'");
        T* component = FindComponent(object);
        if (component == nullptr)
            throw RegistryError("'" + j.get<std::string>() + "' has no " +
                                DemangledTypeName(typeid(T).name()));
        r = component;
    }
    static T* FindComponent(GameObject* object);
};

// ---- type-erased value access ----

struct ClassInfo;

// How to read, write and descend into a value of one C++ type.
struct TypeOps
{
    std::string typeName;
    std::function<Json(const void*)> write;
    std::function<void(void*, const Json&)> read;
    // Lists: element access by index.
    const TypeOps* element = nullptr;
    std::function<size_t(const void*)> size;
    std::function<void*(void*, size_t)> at;
    // Nested records: their fields.
    const ClassInfo* record = nullptr;
    // Values kept under names chosen at run time (an animator's parameters): the value's type,
    // and the value under a name (null when there is none).
    const TypeOps* keyed = nullptr;
    std::function<void*(void*, std::string_view)> find;
};

// What a bound field accepts when it is set by name (ClassRegistry::Set, the automation driver,
// a record or list that holds it read as a whole). A refused value throws RegistryError and
// leaves the field as it was. Bounds apply to number fields (a floating-point field also refuses
// a value it holds as infinite), the fixed size to lists.
struct FieldLimits
{
    std::optional<double> min; // smallest value accepted
    std::optional<double> max; // largest value accepted
    bool fixedSize = false;    // the elements may change, their number may not

    static FieldLimits AtLeast(double least) { return {least, std::nullopt, false}; }
    static FieldLimits Between(double least, double most) { return {least, most, false}; }
    static FieldLimits FixedSize() { return {std::nullopt, std::nullopt, true}; }
};

struct FieldInfo
{
    std::string name;
    const TypeOps* type = nullptr;
    std::function<void*(void*)> address; // object -> field
    bool readOnly = false;
};

struct OperationInfo
{
    std::string name;
    size_t arity = 0;
    std::function<Json(void*, const Json&)> call; // object, argument array -> result
};

struct StaticInfo
{
    std::string name;
    std::function<Json()> read;
};

struct ClassInfo
{
    std::string name;
    const ClassInfo* parent = nullptr;
    std::string parentName;
    std::type_index type = typeid(void);
    // Component* -> this class's object (null when the component is not one); records have none.
    std::function<void*(Component*)> cast;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<StaticInfo> statics;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
    const StaticInfo* FindStatic(std::string_view name) const;
    bool IsA(std::string_view className) const;
};

template <typename T>
const TypeOps& TypeOpsFor();

// A member of the class being bound, picked by name without naming the class: the binder calls
// the pick with a null pointer of its class and gets &Class::member back. MB_MEMBER makes one.
template <typename Pick>
struct MemberPick
{
    Pick pick;
};

// Declares the fields and operations of one class, by member pointer.
template <typename T>
class Binder
{
public:
    explicit Binder(ClassInfo& info) : mInfo(info) {}

    template <typename V>
    Binder& Field(std::string name, V T::*member)
    {
        mInfo.fields.push_back(
            {std::move(name), &TypeOpsFor<V>(),
             [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); }, false});
        return *this;
    }
    // A field whose values are checked when set by name: MB_FIELD(numMarks, FieldLimits::AtLeast(0)).
    template <typename V>
    Binder& Field(std::string name, V T::*member, const FieldLimits& limits);
    template <typename V>
    Binder& ReadOnly(std::string name, V T::*member)
    {
        Field(std::move(name), member);
        mInfo.fields.back().readOnly = true;
        return *this;
    }
    // A field kept behind accessors (platform components with side effects on write).
    template <typename V>
    Binder& Property(std::string name, std::function<V(const T&)> get,
                     std::function<void(T&, const V&)> set = nullptr);
    template <typename R, typename... Args>
    Binder& Op(std::string name, R (T::*method)(Args...));
    template <typename R, typename... Args>
    Binder& Op(std::string name, R (T::*method)(Args...) const);
    Binder& Static(std::string name, std::function<Json()> read)
    {
        mInfo.statics.push_back({std::move(name), std::move(read)});
        return *this;
    }

    // The same bindings with the member picked by MB_MEMBER (the MB_FIELD, MB_READONLY, MB_OP
    // and MB_STATIC macros below write these).
    template <typename Pick, typename... Limits>
    Binder& Field(std::string name, MemberPick<Pick> member, const Limits&... limits)
    {
        return Field(std::move(name), Picked(member), limits...);
    }
    template <typename Pick>
    Binder& ReadOnly(std::string name, MemberPick<Pick> member)
    {
        return ReadOnly(std::move(name), Picked(member));
    }
    template <typename Pick>
    Binder& Op(std::string name, MemberPick<Pick> member)
    {
        return Op(std::move(name), Picked(member));
    }
    // A static data member, read-only by name (a script's `instance`).
    template <typename Pick>
    Binder& Static(std::string name, MemberPick<Pick> member);

private:
    template <typename Pick>
    static auto Picked(MemberPick<Pick> member)
    {
        return member.pick(static_cast<T*>(nullptr));
    }

    ClassInfo& mInfo;
};

// Every registered class: scripts, platform components and nested records.
class ClassRegistry
{
public:
    static ClassRegistry& Instance();

    template <typename T, typename Parent = void>
    void Register(std::string name, void (*bind)(Binder<T>&));
    template <typename T>
    void RegisterRecord(std::string name, void (*bind)(Binder<T>&));

    const ClassInfo* Find(std::string_view name) const;
    // A class name is registered once: a second registration under the same name would leave the
    // first type pointing at a freed description, so it stops the program at start-up.
    void ClaimName(const std::string& name) const;
    const ClassInfo* ForType(std::type_index type) const;
    // The most derived registered class of a component (null when none is registered).
    const ClassInfo* For(Component* component) const;
    std::vector<const ClassInfo*> All() const;

    // By name on a live component. Paths: "field", "record.field", "list.2", "list".
    Json Get(Component* component, std::string_view path) const;
    void Set(Component* component, std::string_view path, const Json& value) const;
    Json Call(Component* component, std::string_view operation, const Json& args) const;
    Json GetStatic(std::string_view className, std::string_view name) const;

    // The class a component is addressed as: explicitly named, else its most derived class.
    const ClassInfo& Require(std::string_view name) const;

private:
    void Link() const;
    struct Resolved
    {
        const TypeOps* type;
        void* address;
        bool readOnly;
    };
    Resolved Resolve(const ClassInfo& info, Component* component, std::string_view path) const;
    mutable std::map<std::type_index, const ClassInfo*> mCache;

    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> mClasses;
    std::map<std::type_index, ClassInfo*> mByType;
    mutable bool mLinked = false;
};

// Types that are records (registered with RegisterRecord) must be known before use; the
// registry looks them up lazily through this hook.
template <typename T>
struct RecordHook
{
    static const ClassInfo* Info() { return ClassRegistry::Instance().ForType(typeid(T)); }
};

// ---- templates ----

namespace detail
{
// Keeps type descriptions made at registration (properties) for the life of the program.
TypeOps* KeepTypeOps(std::unique_ptr<TypeOps> ops);

template <typename T, typename = void>
struct IsVector : std::false_type
{
};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type
{
    using Element = E;
};
template <typename T, typename = void>
struct HasCodec : std::false_type
{
};
template <typename T>
struct HasCodec<T, std::void_t<decltype(Codec<T>::Write(std::declval<const T&>()))>> : std::true_type
{
};

template <typename T>
Json WriteValue(const T& value);
template <typename T>
void ReadValue(const Json& j, T& value);

template <typename T>
Json WriteValue(const T& value)
{
    if constexpr (HasCodec<T>::value)
        return Codec<T>::Write(value);
    else if constexpr (IsVector<T>::value)
    {
        Json out = Json::array();
        for (const auto& e : value)
            out.push_back(WriteValue(e));
        return out;
    }
    else
    {
        const ClassInfo* record = RecordHook<T>::Info();
        if (record == nullptr)
            throw RegistryError("type " + DemangledTypeName(typeid(T).name()) + " is not registered");
        Json out = Json::object();
        for (const FieldInfo& field : record->fields)
            out[field.name] = field.type->write(field.address(const_cast<T*>(&value)));
        return out;
    }
}

template <typename T>
void ReadValue(const Json& j, T& value)
{
    if constexpr (HasCodec<T>::value)
        Codec<T>::Read(j, value);
    else if constexpr (IsVector<T>::value)
    {
        if (!j.is_array()) ThrowWrongType("a list", j);
        T fresh(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            ReadValue(j[i], fresh[i]);
        value = std::move(fresh);
    }
    else
    {
        const ClassInfo* record = RecordHook<T>::Info();
        if (record == nullptr)
            throw RegistryError("type " + DemangledTypeName(typeid(T).name()) + " is not registered");
        if (!j.is_object()) ThrowWrongType("an object of fields", j);
        T copy = value;
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            const FieldInfo* field = record->FindField(it.key());
            if (field == nullptr) throw RegistryError(record->name + " has no field '" + it.key() + "'");
            field->type->read(field->address(&copy), it.value());
        }
        value = std::move(copy);
    }
}

void CheckBounds(const std::string& field, double value, const FieldLimits& limits);
void CheckSize(const std::string& field, size_t size, const Json& j);
void CheckLimitsApply(const std::string& field, bool number, bool list, const FieldLimits& limits);

template <typename T>
T ArgumentAt(const Json& args, size_t index, size_t arity)
{
    std::decay_t<T> value{};
    const Json& j = (arity == 1 && !args.is_array()) ? args : args.at(index);
    ReadValue(j, value);
    return value;
}
} // namespace detail

template <typename T>
const TypeOps& TypeOpsFor()
{
    static const TypeOps ops = []
    {
        TypeOps o;
        o.typeName = DemangledTypeName(typeid(T).name());
        o.write = [](const void* p) { return detail::WriteValue(*static_cast<const T*>(p)); };
        o.read = [](void* p, const Json& j) { detail::ReadValue(j, *static_cast<T*>(p)); };
        if constexpr (detail::IsVector<T>::value)
        {
            using E = typename detail::IsVector<T>::Element;
            o.element = &TypeOpsFor<E>();
            o.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
            o.at = [](void* p, size_t i) -> void*
            {
                auto& list = *static_cast<T*>(p);
                if (i >= list.size())
                    throw IndexError("index " + std::to_string(i) + " is out of range for a list of " +
                                     std::to_string(list.size()));
                return &list[i];
            };
        }
        if constexpr (requires(T & t, std::string_view key) {
                          typename T::KeyedValue;
                          {
                              t.FindKeyed(key)
                              } -> std::same_as<typename T::KeyedValue*>;
                      })
        {
            o.keyed = &TypeOpsFor<typename T::KeyedValue>();
            o.find = [](void* p, std::string_view key) -> void*
            { return static_cast<T*>(p)->FindKeyed(key); };
        }
        return o;
    }();
    return ops;
}

namespace detail
{
// The field type's own reads, with the limits checked before the field changes.
template <typename V>
const TypeOps* LimitedTypeOps(const std::string& field, const FieldLimits& limits)
{
    constexpr bool kNumber = std::is_arithmetic_v<V> && !std::is_same_v<V, bool>;
    CheckLimitsApply(field, kNumber, IsVector<V>::value, limits);
    const TypeOps& base = TypeOpsFor<V>();
    auto ops = std::make_unique<TypeOps>(base);
    ops->read = [&base, field, limits](void* p, const Json& j)
    {
        V& value = *static_cast<V*>(p);
        if constexpr (kNumber)
        {
            V candidate = value;
            base.read(&candidate, j);
            CheckBounds(field, static_cast<double>(candidate), limits);
            value = candidate;
        }
        else
        {
            if constexpr (IsVector<V>::value)
            {
                if (limits.fixedSize) CheckSize(field, value.size(), j);
            }
            base.read(p, j);
        }
    };
    return KeepTypeOps(std::move(ops));
}
} // namespace detail

template <typename T>
template <typename V>
Binder<T>& Binder<T>::Field(std::string name, V T::*member, const FieldLimits& limits)
{
    const TypeOps* type = detail::LimitedTypeOps<V>(name, limits);
    Field(std::move(name), member);
    mInfo.fields.back().type = type;
    return *this;
}

template <typename T>
template <typename V>
Binder<T>& Binder<T>::Property(std::string name, std::function<V(const T&)> get,
                               std::function<void(T&, const V&)> set)
{
    // Properties are stored in a per-object scratch value; reads and writes go through the
    // accessors so side effects (a body's velocity) happen.
    struct PropertyOps
    {
        std::function<V(const T&)> get;
        std::function<void(T&, const V&)> set;
    };
    auto ops = std::make_shared<PropertyOps>(PropertyOps{std::move(get), std::move(set)});
    TypeOps* type = detail::KeepTypeOps(std::make_unique<TypeOps>());
    type->typeName = DemangledTypeName(typeid(V).name());
    type->write = [ops](const void* object)
    { return detail::WriteValue(ops->get(*static_cast<const T*>(object))); };
    type->read = [ops, name](void* object, const Json& j)
    {
        if (!ops->set) throw RegistryError("'" + name + "' is read-only");
        V value = ops->get(*static_cast<T*>(object));
        detail::ReadValue(j, value);
        ops->set(*static_cast<T*>(object), value);
    };
    // The "address" of a property is the object itself; its type ops know the accessors.
    mInfo.fields.push_back({std::move(name), type, [](void* object) { return object; }, !ops->set});
    return *this;
}

template <typename T>
template <typename R, typename... Args>
Binder<T>& Binder<T>::Op(std::string name, R (T::*method)(Args...))
{
    constexpr size_t arity = sizeof...(Args);
    mInfo.operations.push_back({std::move(name), arity,
                                [method](void* object, const Json& args) -> Json
                                {
                                    if (arity > 1 && (!args.is_array() || args.size() != arity))
                                        throw RegistryError("expected " + std::to_string(arity) +
                                                            " arguments");
                                    if (arity == 1 && args.is_array() && args.size() != 1)
                                        throw RegistryError("expected 1 argument");
                                    if (arity == 0 && !(args.is_null() || (args.is_array() && args.empty())))
                                        throw RegistryError("expected no arguments");
                                    T* self = static_cast<T*>(object);
                                    return [&]<size_t... I>(std::index_sequence<I...>)->Json
                                    {
                                        if constexpr (std::is_void_v<R>)
                                        {
                                            (self->*method)(detail::ArgumentAt<Args>(args, I, arity)...);
                                            return nullptr;
                                        }
                                        else
                                        {
                                            return detail::WriteValue<std::decay_t<R>>(
                                                (self->*method)(detail::ArgumentAt<Args>(args, I, arity)...));
                                        }
                                    }
                                    (std::index_sequence_for<Args...>{});
                                }});
    return *this;
}

template <typename T>
template <typename R, typename... Args>
Binder<T>& Binder<T>::Op(std::string name, R (T::*method)(Args...) const)
{
    return Op(std::move(name), reinterpret_cast<R (T::*)(Args...)>(method));
}

template <typename T>
template <typename Pick>
Binder<T>& Binder<T>::Static(std::string name, MemberPick<Pick> member)
{
    auto* value = Picked(member);
    static_assert(std::is_pointer_v<decltype(value)>, "MB_STATIC names a static data member");
    return Static(std::move(name), [value] { return detail::WriteValue(*value); });
}

template <typename T, typename Parent>
void ClassRegistry::Register(std::string name, void (*bind)(Binder<T>&))
{
    ClaimName(name);
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = typeid(T);
    if constexpr (!std::is_void_v<Parent>) info->parentName = DemangledTypeName(typeid(Parent).name());
    info->cast = [](Component* component) -> void* { return dynamic_cast<T*>(component); };
    Binder<T> binder(*info);
    if (bind != nullptr) bind(binder);
    mByType[typeid(T)] = info.get();
    mClasses[name] = std::move(info);
    mLinked = false;
}

template <typename T>
void ClassRegistry::RegisterRecord(std::string name, void (*bind)(Binder<T>&))
{
    ClaimName(name);
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = typeid(T);
    Binder<T> binder(*info);
    bind(binder);
    mByType[typeid(T)] = info.get();
    mClasses[name] = std::move(info);
}

template <typename T>
T* Codec<Ref<T>, std::enable_if_t<!std::is_same_v<T, GameObject>>>::FindComponent(GameObject* object)
{
    return object->template GetComponent<T>();
}

// Registers a class at start-up: REGISTER_CLASS(LoadingManager, Behaviour) with a static
// `void Bind(eng::Binder<LoadingManager>&)` member next to the class.
#define MB_CONCAT_INNER(a, b) a##b
#define MB_CONCAT(a, b) MB_CONCAT_INNER(a, b)
#define REGISTER_CLASS(Type, ParentType)                                                                     \
    static const bool MB_CONCAT(registered_, __COUNTER__) = []                                               \
    {                                                                                                        \
        ::eng::ClassRegistry::Instance().Register<Type, ParentType>(#Type, &Type::Bind);                     \
        return true;                                                                                         \
    }()
#define REGISTER_RECORD(Type)                                                                                \
    static const bool MB_CONCAT(registered_, __COUNTER__) = []                                               \
    {                                                                                                        \
        ::eng::ClassRegistry::Instance().RegisterRecord<Type>(#Type, &Type::Bind);                           \
        return true;                                                                                         \
    }()

// Bindings that write each name once: the bound name is the member's own, stringised, and the
// class is the one being bound, so a renamed member fails to compile until its binding follows.
//   b.MB_FIELD(levelNum).MB_FIELD(numMarks, FieldLimits::AtLeast(0)).MB_READONLY(rpm)
//    .MB_OP(AddSkidMark).MB_STATIC(instance);
// A binding under a name other than the member's (a platform component's private mMaterial bound
// as "material") is written out: Field("material", &MeshRenderer::mMaterial).
#define MB_MEMBER(member)                                                                                    \
    ::eng::MemberPick                                                                                        \
    {                                                                                                        \
        []<typename BoundClass>(BoundClass*) { return &BoundClass::member; }                                 \
    }
#define MB_FIELD(member, ...) Field(#member, MB_MEMBER(member) __VA_OPT__(, ) __VA_ARGS__)
#define MB_READONLY(member) ReadOnly(#member, MB_MEMBER(member))
#define MB_OP(member) Op(#member, MB_MEMBER(member))
#define MB_STATIC(member) Static(#member, MB_MEMBER(member))

} // namespace eng
