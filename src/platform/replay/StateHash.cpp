/*
 * Folds the simulated state into one 64-bit number by feeding it word by word through a running
 * hash. Each word is mixed into the result of those before it, so the order of objects and stream
 * names matters as much as their values. A recording and its playback must therefore visit both in
 * the same order.
 */
#include "platform/replay/StateHash.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody.h"

#include <bit>
#include <cstring>

namespace eng
{

namespace
{

// FNV-1a over 64-bit words.
struct Fnv
{
    uint64_t value = 0xcbf29ce484222325ull;
    void Word(uint64_t word) { value = (value ^ word) * 0x100000001b3ull; }
    // The bit pattern is hashed, not the value, so 0.0 and -0.0 count as different.
    void Float(float f) { Word(std::bit_cast<uint32_t>(f)); }
    void Vector(const Vec3& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
};

} // namespace

uint64_t StateHash(const Scene* scene, double hudClock, const std::vector<std::string>& streams)
{
    Fnv hash;
    if (scene != nullptr)
    {
        scene->ForEachObject(
            [&](GameObject* object)
            {
                if (!object->IsLive()) return;
                Rigidbody* body = object->GetComponent<Rigidbody>();
                if (body == nullptr) return;
                hash.Vector(body->position());
                Quat q = body->rotation();
                hash.Float(q.x);
                hash.Float(q.y);
                hash.Float(q.z);
                hash.Float(q.w);
                hash.Vector(body->velocity());
                hash.Vector(body->angularVelocity());
            });
    }
    hash.Word(std::bit_cast<uint64_t>(hudClock));
    // Without a current runtime the clocks add no words, and the streams are still hashed.
    if (Runtime* runtime = Runtime::CurrentOrNull())
    {
        hash.Word(std::bit_cast<uint64_t>(runtime->time().fixedTime));
        hash.Float(runtime->time().timeScale);
    }
    for (const std::string& name : streams)
        for (uint64_t word : Random::For(name).State())
            hash.Word(word);
    return hash.value;
}

} // namespace eng
