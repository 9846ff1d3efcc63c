/*
 * Keeps tyre marks in a fixed ring of sections and draws them as one mesh of quads. AddSkidMark
 * writes a section, links it to the previous one of its trail and returns its sequence number,
 * which the caller passes back as lastIndex to continue the trail. It only sets updated;
 * LateUpdate then rebuilds the whole mesh once, however many sections were added. The first
 * LateUpdate also gives the wheel colliders their WheelSkidmarks. Awake must come first, since it
 * sizes the ring and creates the mesh.
 */
#include "bike/Skidmarks.h"

#include "bike/WheelSkidmarks.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/math/VectorMath.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshFilter.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace game
{

using namespace eng;

void Skidmarks::Awake()
{
    // A negative maxMarks gives an empty ring, for which SlotOf finds no slot and AddSkidMark
    // returns -1. The reserves allow four vertices and six indices per section.
    skidmarks.assign(static_cast<size_t>(std::max(maxMarks, 0)), markSection{});
    const size_t vertices = 4 * skidmarks.size();
    mVertices.reserve(vertices);
    mNormals.reserve(vertices);
    mTangents.reserve(vertices);
    mColors.reserve(vertices);
    mUv.reserve(vertices);
    mTriangles.reserve(6 * skidmarks.size());

    auto* filter = GetComponent<MeshFilter>();
    if (filter == nullptr)
    {
        // Marks are still collected, so a filter added later draws them.
        mMesh = std::make_shared<Mesh>("Skidmarks");
    }
    else
    {
        if (!filter->sharedMesh()) filter->SetSharedMesh(std::make_shared<Mesh>("Skidmarks"));
        mMesh = filter->sharedMesh();
    }
    mMesh->MarkDynamic();
}

void Skidmarks::Start()
{
    // Section positions go into the mesh unchanged, so an object away from the origin would draw
    // the marks shifted by its own position.
    if (transform()->position() != Vec3(0.0f)) transform()->SetPosition(Vec3(0.0f));
}

// Maps a sequence number to its place in the ring: with 4 slots, sequence 10 lies in slot 2. A
// negative number, such as the -1 that starts a trail, has no slot.
std::optional<size_t> Skidmarks::SlotOf(int sequence) const
{
    if (sequence < 0 || skidmarks.empty()) return std::nullopt;
    return static_cast<size_t>(sequence) % skidmarks.size();
}

// Stops before numMarks++ could overflow, and refuses a negative count. The error is logged once,
// and again only if the counter has been usable in between.
bool Skidmarks::CounterUsable()
{
    if (numMarks >= 0 && numMarks < std::numeric_limits<int>::max())
    {
        mCounterLogged = false;
        return true;
    }
    if (!mCounterLogged)
    {
        Log::Error(
            fmt::format("Skidmarks: numMarks {} cannot count further; no more sections are laid", numMarks));
        mCounterLogged = true;
    }
    return false;
}

// Tells whether a section can be joined to its predecessor. Once that slot has been reused, a quad
// would stretch to an unrelated mark. With 10 sections laid in a ring of 4, links to 7 and 8 pass,
// while 6 and older do not.
bool Skidmarks::LinksToLiveSection(const markSection& section) const
{
    // Wider arithmetic: numMarks - ring must not overflow whatever numMarks holds.
    const long long oldestLive = static_cast<long long>(numMarks) - static_cast<long long>(skidmarks.size());
    return section.lastIndex >= 0 && section.lastIndex > oldestLive;
}

// Returns the new section's sequence number, or -1 if nothing was laid. Intensity above 1 is cut
// to 1, while a negative one is refused. A lastIndex of -1 starts a new trail.
int Skidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex)
{
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f) return -1;
    if (lastIndex < -1)
    {
        Log::Warning(
            fmt::format("Skidmarks.AddSkidMark: lastIndex {} is not a section; nothing added", lastIndex));
        return -1;
    }
    if (!CounterUsable()) return -1;
    const std::optional<size_t> slot = SlotOf(numMarks);
    if (!slot) return -1;
    markSection& cur = skidmarks[*slot];
    cur.pos = pos + normal * groundOffset;
    cur.normal = normal;
    cur.intensity = intensity;
    cur.lastIndex = lastIndex;
    if (const std::optional<size_t> lastSlot = SlotOf(lastIndex))
    {
        markSection& last = skidmarks[*lastSlot];
        // The sideways direction is perpendicular to both the travel and the ground normal; the
        // two edges lie half of markWidth to either side of the centre.
        const Vec3 across = Vector3::Normalize(Vector3::Cross(cur.pos - last.pos, normal));
        const Vec3 half = across * (markWidth * 0.5f);
        cur.posl = cur.pos + half;
        cur.posr = cur.pos - half;
        cur.tangent = Vec4(across, 1.0f);
        // The first section of a trail had no direction of travel when it was laid, so it takes
        // its edges and tangent from the second.
        if (last.lastIndex == -1)
        {
            last.tangent = cur.tangent;
            last.posl = last.pos + half;
            last.posr = last.pos - half;
        }
    }
    updated = true;
    return numMarks++;
}

void Skidmarks::LateUpdate()
{
    // Sections are added by sequence number during the frame; clearing updated before the rebuild
    // leaves it free to mark the next change.
    if (!skidmake) AttachEmitters();
    if (!updated) return;
    updated = false;
    RebuildMesh();
}

void Skidmarks::AttachEmitters()
{
    // Wheels are gathered first and given their component after the walk, so the set of live
    // components does not change while it is being visited. This runs once: a wheel collider
    // created later gets nothing from here.
    std::vector<WheelCollider*> colliders;
    Runtime::Current().ForEachLiveComponent(
        [&](Component* c)
        {
            if (auto* wheel = dynamic_cast<WheelCollider*>(c)) colliders.push_back(wheel);
        });
    for (WheelCollider* wheel : colliders)
        wheel->gameObject()->AddComponent<WheelSkidmarks>();
    skidmake = true;
}

void Skidmarks::RebuildMesh()
{
    if (!mMeshReserved)
    {
        // The mesh keeps its storage across Clear, so after this no rebuild allocates.
        const size_t vertices = 4 * skidmarks.size();
        MeshData& data = mMesh->EditData();
        data.positions.reserve(vertices);
        data.normals.reserve(vertices);
        data.tangents.reserve(vertices);
        data.colors.reserve(vertices);
        data.uv.reserve(vertices);
        data.indices.reserve(6 * skidmarks.size());
        mMeshReserved = true;
    }
    mMesh->Clear();
    mVertices.clear();
    mNormals.clear();
    mTangents.clear();
    mColors.clear();
    mUv.clear();
    mTriangles.clear();
    // Until the ring has filled, only the first numMarks slots hold sections; after that all of
    // them do.
    const size_t live = numMarks < 0 ? 0 : std::min(static_cast<size_t>(numMarks), skidmarks.size());
    uint32_t j = 0;
    for (size_t i = 0; i < live; ++i)
    {
        const markSection& cur = skidmarks[i];
        // Skips trail starts as well, whose lastIndex is -1: they are drawn as the near end of the
        // next section's quad.
        if (!LinksToLiveSection(cur)) continue;
        const markSection& last = skidmarks[*SlotOf(cur.lastIndex)];
        mVertices.insert(mVertices.end(), {last.posl, last.posr, cur.posl, cur.posr});
        mNormals.insert(mNormals.end(), {last.normal, last.normal, cur.normal, cur.normal});
        mTangents.insert(mTangents.end(), {last.tangent, last.tangent, cur.tangent, cur.tangent});
        // The colour is black, with the intensity as alpha, so a mark fades between its two ends.
        const Color lastColor(0.0f, 0.0f, 0.0f, last.intensity);
        const Color curColor(0.0f, 0.0f, 0.0f, cur.intensity);
        mColors.insert(mColors.end(), {lastColor, lastColor, curColor, curColor});
        mUv.insert(mUv.end(), {Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f)});
        // j counts quads drawn, not slots visited, because skipped sections add no vertices. The
        // second quad has v = 4 and the triangles 4, 6, 5 and 6, 7, 5.
        const uint32_t v = 4 * j;
        mTriangles.insert(mTriangles.end(), {v, v + 2, v + 1, v + 2, v + 3, v + 1});
        ++j;
    }
    mMesh->SetVertices(mVertices);
    mMesh->SetNormals(mNormals);
    mMesh->SetTangents(mTangents);
    mMesh->SetTriangles(mTriangles);
    mMesh->SetColors(mColors);
    mMesh->SetUv(mUv);
    mMesh->RecalculateBounds();
}

void markSection::Bind(Binder<markSection>& b)
{
    b.MB_FIELD(pos)
        .MB_FIELD(normal)
        .MB_FIELD(tangent)
        .MB_FIELD(posl)
        .MB_FIELD(posr)
        .MB_FIELD(intensity)
        .MB_FIELD(lastIndex, FieldLimits::AtLeast(-1));
}

void Skidmarks::Bind(Binder<Skidmarks>& b)
{
    b.MB_FIELD(maxMarks)
        .MB_FIELD(markWidth)
        .MB_FIELD(groundOffset)
        .MB_FIELD(numMarks, FieldLimits::AtLeast(0))
        .MB_FIELD(skidmarks, FieldLimits::FixedSize())
        .MB_FIELD(updated)
        .MB_FIELD(skidmake)
        .MB_OP(AddSkidMark);
}

REGISTER_RECORD(markSection);
REGISTER_CLASS(Skidmarks, eng::Behaviour);

} // namespace game
