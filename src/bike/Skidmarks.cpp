#include "bike/Skidmarks.h"

#include "bike/WheelSkidmarks.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/math/VectorMath.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshFilter.h"

#include <algorithm>

namespace game
{

using namespace eng;

void Skidmarks::Awake()
{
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
    if (transform()->position() != Vec3(0.0f)) transform()->SetPosition(Vec3(0.0f));
}

int Skidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex)
{
    intensity = std::min(intensity, 1.0f);
    if (intensity < 0.0f || skidmarks.empty()) return -1;
    const int ring = static_cast<int>(skidmarks.size());
    markSection& cur = skidmarks[static_cast<size_t>(numMarks % ring)];
    cur.pos = pos + normal * groundOffset;
    cur.normal = normal;
    cur.intensity = intensity;
    cur.lastIndex = lastIndex;
    if (lastIndex != -1)
    {
        markSection& last = skidmarks[static_cast<size_t>(lastIndex % ring)];
        const Vec3 across = Vector3::Normalize(Vector3::Cross(cur.pos - last.pos, normal));
        const Vec3 half = across * (markWidth * 0.5f);
        cur.posl = cur.pos + half;
        cur.posr = cur.pos - half;
        cur.tangent = Vec4(across, 1.0f);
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
    if (!skidmake) AttachEmitters();
    if (!updated) return;
    updated = false;
    RebuildMesh();
}

void Skidmarks::AttachEmitters()
{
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
    const int ring = static_cast<int>(skidmarks.size());
    const int live = std::min(numMarks, ring);
    uint32_t j = 0;
    for (int i = 0; i < live; ++i)
    {
        const markSection& cur = skidmarks[static_cast<size_t>(i)];
        if (cur.lastIndex == -1 || cur.lastIndex <= numMarks - ring) continue;
        const markSection& last = skidmarks[static_cast<size_t>(cur.lastIndex % ring)];
        mVertices.insert(mVertices.end(), {last.posl, last.posr, cur.posl, cur.posr});
        mNormals.insert(mNormals.end(), {last.normal, last.normal, cur.normal, cur.normal});
        mTangents.insert(mTangents.end(), {last.tangent, last.tangent, cur.tangent, cur.tangent});
        const Color lastColor(0.0f, 0.0f, 0.0f, last.intensity);
        const Color curColor(0.0f, 0.0f, 0.0f, cur.intensity);
        mColors.insert(mColors.end(), {lastColor, lastColor, curColor, curColor});
        mUv.insert(mUv.end(), {Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f)});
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
    b.Field("pos", &markSection::pos)
        .Field("normal", &markSection::normal)
        .Field("tangent", &markSection::tangent)
        .Field("posl", &markSection::posl)
        .Field("posr", &markSection::posr)
        .Field("intensity", &markSection::intensity)
        .Field("lastIndex", &markSection::lastIndex);
}

void Skidmarks::Bind(Binder<Skidmarks>& b)
{
    b.Field("maxMarks", &Skidmarks::maxMarks)
        .Field("markWidth", &Skidmarks::markWidth)
        .Field("groundOffset", &Skidmarks::groundOffset)
        .Field("numMarks", &Skidmarks::numMarks)
        .Field("skidmarks", &Skidmarks::skidmarks)
        .Field("updated", &Skidmarks::updated)
        .Field("skidmake", &Skidmarks::skidmake)
        .Op("AddSkidMark", &Skidmarks::AddSkidMark);
}

REGISTER_RECORD(markSection);
REGISTER_CLASS(Skidmarks, eng::Behaviour);

} // namespace game
