/*
 * Turns text names into live objects, fields and calls, with values carried as JSON. Object paths
 * are split into segments and walked down the scene tree, and the codec for object references uses
 * the same paths. Component access first finds the component's most derived registered class, then
 * searches that class and its parents, and finally works through the type-erased functions stored
 * with the field or operation. Parent links between classes are filled in lazily, so lookups go
 * through Link first. Bad names and values mostly surface as RegistryError.
 */
#include "platform/engine/Registry.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

namespace eng
{

void ThrowWrongType(std::string_view expected, const Json& got)
{
    throw RegistryError(fmt::format("expected {}, got {}", expected, got.dump()));
}

// ---- paths ----

namespace
{
// One step of an object path. The name is a view into the caller's path text, so a segment must
// not outlive that text.
struct PathSegment
{
    std::string_view name;
    int index = 0;
};

// Splits a trailing index off a name: in "Wheel[1]" the bracket is at 5, one digit follows, and
// the result is name "Wheel" with index 1. Without brackets the index is 0. Returns false for an
// empty name, a closing bracket with no opening one, or an index that is missing, negative or too
// large for an int.
bool ParseSegment(std::string_view text, PathSegment& out)
{
    out.name = text;
    out.index = 0;
    if (!text.empty() && text.back() == ']')
    {
        size_t open = text.rfind('[');
        if (open == std::string_view::npos) return false;
        std::string_view digits = text.substr(open + 1, text.size() - open - 2);
        auto result = std::from_chars(digits.data(), digits.data() + digits.size(), out.index);
        if (result.ec != std::errc() || out.index < 0) return false;
        out.name = text.substr(0, open);
    }
    return !out.name.empty();
}

// Returns the live object with the segment's name after skipping as many live matches as the index
// says, so "Wheel[1]" gives the second. Destroyed objects still in the list are not counted.
// `nameOf` maps a list item to its GameObject, which lets one loop serve both scene roots and
// child transforms.
template <typename List, typename NameOf>
GameObject* PickNth(const List& list, const PathSegment& segment, NameOf nameOf)
{
    int seen = 0;
    for (auto* item : list)
    {
        GameObject* object = nameOf(item);
        if (object->name() == segment.name && object->IsAlive())
        {
            if (seen == segment.index) return object;
            ++seen;
        }
    }
    return nullptr;
}
} // namespace

GameObject* FindObjectByPath(std::string_view path)
{
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) return nullptr;
    // "DontDestroyOnLoad:/Root/Child" names an object kept across loads; "/Root/Child" (or
    // "Root/Child") is looked up in the active scene first, then among the kept objects.
    constexpr std::string_view kKeptPrefix = "DontDestroyOnLoad:";
    bool keptOnly = path.substr(0, kKeptPrefix.size()) == kKeptPrefix;
    if (keptOnly) path.remove_prefix(kKeptPrefix.size());
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::vector<PathSegment> segments;
    while (!path.empty())
    {
        // Without a further slash `find` gives npos, and substr(0, npos) then takes the whole
        // rest. An empty segment in the middle, as in "A//B", fails to parse and ends the search,
        // while a single trailing slash is accepted.
        size_t slash = path.find('/');
        PathSegment segment;
        if (!ParseSegment(path.substr(0, slash), segment)) return nullptr;
        segments.push_back(segment);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    if (segments.empty()) return nullptr;
    // The order matters: an object in the active scene hides a kept one with the same path. Each
    // step follows just the one object picked for it. If a later segment is not found below it,
    // the search moves on to the next scene instead of trying another object of the same name.
    for (Scene* scene : {runtime->scenes().activeScene(), runtime->scenes().persistentScene()})
    {
        if (scene == nullptr || (keptOnly && scene != runtime->scenes().persistentScene())) continue;
        GameObject* current = PickNth(scene->roots(), segments[0], [](GameObject* o) { return o; });
        for (size_t i = 1; i < segments.size() && current != nullptr; ++i)
            current = PickNth(current->transform()->children(), segments[i],
                              [](Transform* t) { return t->gameObject(); });
        if (current != nullptr) return current;
    }
    return nullptr;
}

// Builds the path from the object upwards, putting each ancestor's segment in front. A null object
// gives an empty string.
std::string PathOf(const GameObject* object)
{
    if (object == nullptr) return "";
    auto segmentOf = [](const GameObject* o)
    {
        // The k-th sibling of the same name is written Name[k].
        const Transform* parent = o->transform()->parent();
        // Counts the same-named siblings that come before the object. The first of a name has
        // index 0 and is written without brackets, so three siblings called Wheel become Wheel,
        // Wheel[1] and Wheel[2].
        int index = 0;
        auto count = [&](auto& list, auto nameOf)
        {
            for (auto* item : list)
            {
                const GameObject* sibling = nameOf(item);
                if (sibling == o) break;
                if (sibling->name() == o->name()) ++index;
            }
        };
        if (parent != nullptr)
            count(parent->children(), [](Transform* t) { return t->gameObject(); });
        else if (o->scene() != nullptr)
            count(o->scene()->roots(), [](GameObject* g) { return g; });
        return index == 0 ? o->name() : fmt::format("{}[{}]", o->name(), index);
    };
    std::string path = segmentOf(object);
    for (const Transform* t = object->transform()->parent(); t != nullptr; t = t->parent())
        path = segmentOf(t->gameObject()) + "/" + path;
    Runtime* runtime = Runtime::CurrentOrNull();
    bool kept = runtime != nullptr && object->scene() == runtime->scenes().persistentScene();
    return (kept ? "DontDestroyOnLoad:/" : "/") + path;
}

Json Codec<Ref<GameObject>>::Write(const Ref<GameObject>& r)
{
    // A Ref whose target was destroyed tests false, so it is written as null just like one that
    // was never set.
    return r ? Json(PathOf(r.Get())) : Json(nullptr);
}

// Every refusal throws before `r` is assigned, so a failed read leaves the old reference in place.
// JSON null clears it.
void Codec<Ref<GameObject>>::Read(const Json& j, Ref<GameObject>& r)
{
    if (j.is_null())
    {
        r = nullptr;
        return;
    }
    if (!j.is_string()) ThrowWrongType("an object path or null", j);
    GameObject* object = FindObjectByPath(j.get<std::string>());
    if (object == nullptr) throw RegistryError("no object at path '" + j.get<std::string>() + "'");
    r = object;
}

namespace detail
{
void CheckBounds(const std::string& field, double value, const FieldLimits& limits)
{
    // This check has to come first: NaN compares false with everything and would pass both bounds
    // below. It applies even when neither bound is set. The bounds themselves are inclusive.
    if (!std::isfinite(value)) throw RegistryError(fmt::format("{} {} is not a finite number", field, value));
    if (limits.min && value < *limits.min)
        throw RegistryError(
            fmt::format("{} {} is below the smallest accepted value {}", field, value, *limits.min));
    if (limits.max && value > *limits.max)
        throw RegistryError(
            fmt::format("{} {} is above the largest accepted value {}", field, value, *limits.max));
}

// `size` is the number of elements the list holds now, so a fixed-size list keeps whatever length
// it had before the read.
void CheckSize(const std::string& field, size_t size, const Json& j)
{
    if (!j.is_array()) ThrowWrongType("a list", j);
    if (j.size() != size)
        throw RegistryError(fmt::format("{} holds a fixed {} elements, got {}", field, size, j.size()));
}

void CheckLimitsApply(const std::string& field, bool number, bool list, const FieldLimits& limits)
{
    // A limit that cannot apply is a mistake in a class's bindings, found at start-up.
    if ((limits.min || limits.max) && !number)
        throw std::logic_error("bounds are given for '" + field + "', which is not a number field");
    if (limits.fixedSize && !list)
        throw std::logic_error("a fixed size is given for '" + field + "', which is not a list");
}

// Takes ownership and returns a pointer that stays valid for the rest of the program. The vector
// holds unique_ptrs, so when it grows only the pointers move and the descriptions stay where they
// are. Field descriptions store these raw pointers.
TypeOps* KeepTypeOps(std::unique_ptr<TypeOps> ops)
{
    static std::vector<std::unique_ptr<TypeOps>> kept;
    kept.push_back(std::move(ops));
    return kept.back().get();
}
} // namespace detail

// ---- class info ----

const FieldInfo* ClassInfo::FindField(std::string_view field) const
{
    for (const ClassInfo* c = this; c != nullptr; c = c->parent)
    {
        for (const FieldInfo& f : c->fields)
        {
            if (f.name == field) return &f;
        }
    }
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view operation) const
{
    for (const ClassInfo* c = this; c != nullptr; c = c->parent)
    {
        for (const OperationInfo& o : c->operations)
        {
            if (o.name == operation) return &o;
        }
    }
    return nullptr;
}

// Unlike fields and operations, statics are looked up on this class alone; those of a parent must
// be asked for under the parent's name.
const StaticInfo* ClassInfo::FindStatic(std::string_view name) const
{
    for (const StaticInfo& s : statics)
    {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// True for the class's own name as well as for any linked ancestor's.
bool ClassInfo::IsA(std::string_view className) const
{
    for (const ClassInfo* c = this; c != nullptr; c = c->parent)
    {
        if (c->name == className) return true;
    }
    return false;
}

// ---- registry ----

ClassRegistry& ClassRegistry::Instance()
{
    static ClassRegistry registry;
    return registry;
}

// Resolves parent names to pointers once after each change by Register, which clears mLinked.
// Doing it late means a class may be registered before its parent. A parent name with no
// registered class leaves the pointer null, which ends the chain there.
void ClassRegistry::Link() const
{
    if (mLinked) return;
    mLinked = true;
    // A newly registered class may be a closer match for a component type seen earlier, so old
    // answers are dropped.
    mCache.clear();
    for (const auto& [name, info] : mClasses)
    {
        if (info->parentName.empty()) continue;
        auto found = mClasses.find(info->parentName);
        info->parent = found == mClasses.end() ? nullptr : found->second.get();
    }
}

void ClassRegistry::ClaimName(const std::string& name) const
{
    if (mClasses.find(name) == mClasses.end()) return;
    std::fprintf(stderr, "ClassRegistry: the class name '%s' is registered twice\n", name.c_str());
    std::abort();
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const
{
    Link();
    auto found = mClasses.find(name);
    return found == mClasses.end() ? nullptr : found->second.get();
}

const ClassInfo* ClassRegistry::ForType(std::type_index type) const
{
    Link();
    auto found = mByType.find(type);
    return found == mByType.end() ? nullptr : found->second;
}

// Tries every registered class whose cast accepts the component and keeps the one with the most
// ancestors. With a chain A, B, C, where C derives from B and B from A, a C object passes all
// three casts at depths 0, 1 and 2, so C wins. A component of an unregistered subclass gets its
// nearest registered base.
const ClassInfo* ClassRegistry::For(Component* component) const
{
    if (component == nullptr) return nullptr;
    Link();
    std::type_index type = typeid(*component);
    auto cached = mCache.find(type);
    if (cached != mCache.end()) return cached->second;
    const ClassInfo* best = nullptr;
    int bestDepth = -1;
    for (const auto& [name, info] : mClasses)
    {
        // Records have no cast and can never describe a component.
        if (!info->cast || info->cast(component) == nullptr) continue;
        int depth = 0;
        for (const ClassInfo* c = info->parent; c != nullptr; c = c->parent)
            ++depth;
        if (depth > bestDepth)
        {
            best = info.get();
            bestDepth = depth;
        }
    }
    // The result is stored under the dynamic type, null included, so the scan over all classes
    // runs once per type until the next linking.
    mCache[type] = best;
    return best;
}

// The order is by class name, because the classes are kept in a sorted map.
std::vector<const ClassInfo*> ClassRegistry::All() const
{
    Link();
    std::vector<const ClassInfo*> out;
    for (const auto& [name, info] : mClasses)
        out.push_back(info.get());
    return out;
}

const ClassInfo& ClassRegistry::Require(std::string_view name) const
{
    const ClassInfo* info = Find(name);
    if (info == nullptr) throw RegistryError(fmt::format("unknown class '{}'", name));
    return *info;
}

// Walks a dotted path to an address and the type description that reads and writes it. For
// "wheels.2.radius" the first part finds the field `wheels`, "2" steps to the list element, and
// "radius" to a field of that record. The address points into the live component, so it should be
// used at once, before a list on the way can be resized.
ClassRegistry::Resolved ClassRegistry::Resolve(const ClassInfo& info, Component* component,
                                               std::string_view path) const
{
    size_t dot = path.find('.');
    std::string_view first = path.substr(0, dot);
    const FieldInfo* field = nullptr;
    const ClassInfo* owner = nullptr;
    for (const ClassInfo* c = &info; c != nullptr && field == nullptr; c = c->parent)
    {
        for (const FieldInfo& f : c->fields)
        {
            if (f.name == first)
            {
                field = &f;
                owner = c;
                break;
            }
        }
    }
    if (field == nullptr) throw RegistryError(fmt::format("{} has no field '{}'", info.name, first));
    // The cast goes through the class that declares the field, because the stored address function
    // converts the void pointer straight to that class. With multiple inheritance a pointer to the
    // derived object could differ.
    void* object = owner->cast(component);
    Resolved resolved{field->type, field->address(object), field->readOnly};
    std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    while (!rest.empty())
    {
        size_t next = rest.find('.');
        std::string_view part = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        // What a part means depends on the type reached so far: a key for keyed values, an index
        // for lists, otherwise a field name of a record.
        if (resolved.type->keyed != nullptr)
        {
            void* entry = resolved.type->find(resolved.address, part);
            if (entry == nullptr) throw RegistryError(fmt::format("'{}' has no entry '{}'", first, part));
            resolved.address = entry;
            resolved.type = resolved.type->keyed;
            continue;
        }
        if (resolved.type->element != nullptr)
        {
            size_t index = 0;
            auto result = std::from_chars(part.data(), part.data() + part.size(), index);
            // Comparing the end pointer makes sure the whole part was a number, so "2x" is refused
            // instead of being read as 2.
            if (result.ec != std::errc() || result.ptr != part.data() + part.size())
                throw RegistryError(fmt::format("'{}' is not a list index", part));
            resolved.address = resolved.type->at(resolved.address, index);
            resolved.type = resolved.type->element;
            continue;
        }
        const ClassInfo* record = resolved.type->record;
        if (record == nullptr)
        {
            // Records register lazily; look the type up by name.
            for (const auto& [name, candidate] : mClasses)
            {
                // An empty cast marks a record, so component classes are passed over. The match is
                // on the C++ type's name, not on the name it was registered under.
                if (!candidate->cast && DemangledTypeName(candidate->type.name()) == resolved.type->typeName)
                    record = candidate.get();
            }
        }
        if (record == nullptr)
            throw RegistryError(fmt::format("'{}' has no fields (a {})", first, resolved.type->typeName));
        const FieldInfo* sub = record->FindField(part);
        if (sub == nullptr) throw RegistryError(fmt::format("{} has no field '{}'", record->name, part));
        resolved.address = sub->address(resolved.address);
        resolved.type = sub->type;
        // Read-only carries downwards: once any field on the path is read-only, everything beneath
        // it is too.
        resolved.readOnly = resolved.readOnly || sub->readOnly;
    }
    return resolved;
}

Json ClassRegistry::Get(Component* component, std::string_view path) const
{
    // A null component also gives no class here and ends in the same error as an unregistered one.
    const ClassInfo* info = For(component);
    if (info == nullptr) throw RegistryError("the component's class is not registered");
    Resolved resolved = Resolve(*info, component, path);
    return resolved.type->write(resolved.address);
}

void ClassRegistry::Set(Component* component, std::string_view path, const Json& value) const
{
    const ClassInfo* info = For(component);
    if (info == nullptr) throw RegistryError("the component's class is not registered");
    Resolved resolved = Resolve(*info, component, path);
    // Checked before the value is read, so nothing in the component has been touched when this
    // throws.
    if (resolved.readOnly) throw RegistryError(fmt::format("{}.{} is read-only", info->name, path));
    try
    {
        resolved.type->read(resolved.address, value);
    }
    catch (const RegistryError& error)
    {
        // The codec's message knows only the value, so it is thrown again with the class and path
        // in front.
        throw RegistryError(fmt::format("{}.{}: {}", info->name, path, error.what()));
    }
}

// Runs the first operation of that name, searching from the most derived class upwards. A match
// either returns or throws, so a parent's operation of the same name is not tried after bad
// arguments.
Json ClassRegistry::Call(Component* component, std::string_view operation, const Json& args) const
{
    const ClassInfo* info = For(component);
    if (info == nullptr) throw RegistryError("the component's class is not registered");
    for (const ClassInfo* c = info; c != nullptr; c = c->parent)
    {
        for (const OperationInfo& op : c->operations)
        {
            if (op.name != operation) continue;
            try
            {
                // As with fields, the object is cast to the class that declares the operation,
                // since the stored call converts the pointer directly to it.
                return op.call(c->cast(component), args);
            }
            catch (const RegistryError& error)
            {
                throw RegistryError(fmt::format("{}.{}: {}", info->name, operation, error.what()));
            }
            catch (const nlohmann::json::exception& error)
            {
                throw RegistryError(
                    fmt::format("{}.{}: bad arguments: {}", info->name, operation, error.what()));
            }
        }
    }
    throw RegistryError(fmt::format("{} has no operation '{}'", info->name, operation));
}

// Needs no component: the class is found by name and the stored reader fetches the value at the
// time of the call.
Json ClassRegistry::GetStatic(std::string_view className, std::string_view name) const
{
    const ClassInfo& info = Require(className);
    const StaticInfo* found = info.FindStatic(name);
    if (found == nullptr) throw RegistryError(fmt::format("{} has no static '{}'", className, name));
    return found->read();
}

} // namespace eng
