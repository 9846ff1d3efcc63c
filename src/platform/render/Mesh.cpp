/*
 * Keeps geometry in main memory and at most one copy of it on a render device. Changes to the
 * arrays go through Touch(), which only sets flags; the device sees them at the next Upload(),
 * which returns the existing handle when nothing changed. The handle is stored together with a
 * weak reference to the lease it was made under, and it counts as valid only while that lease is
 * alive and is the one being asked about.
 */
#include "platform/render/Mesh.h"

#include "platform/engine/Log.h"
#include "platform/render/RenderDevice.h"

#include <algorithm>

namespace eng
{

Mesh::Mesh(std::string name) : mName(std::move(name)) {}

Mesh::Mesh(MeshData data, std::string name) : mName(std::move(name)), mData(std::move(data))
{
    RecalculateBounds();
}

Mesh::~Mesh()
{
    Release();
}

void Mesh::Touch()
{
    mDirty = true;
    // A mesh changed after it reached the device is one that scripts rebuild.
    if (mUploadedOnce) mDynamic = true;
}

void Mesh::SetVertices(const std::vector<Vec3>& vertices)
{
    mData.positions.assign(vertices.begin(), vertices.end());
    Touch();
}

void Mesh::SetNormals(const std::vector<Vec3>& normals)
{
    mData.normals.assign(normals.begin(), normals.end());
    Touch();
}

void Mesh::SetTangents(const std::vector<Vec4>& tangents)
{
    mData.tangents.assign(tangents.begin(), tangents.end());
    Touch();
}

void Mesh::SetColors(const std::vector<Color>& colors)
{
    mData.colors.assign(colors.begin(), colors.end());
    Touch();
}

void Mesh::SetUv(const std::vector<Vec2>& uv)
{
    mData.uv.assign(uv.begin(), uv.end());
    Touch();
}

void Mesh::SetTriangles(const std::vector<uint32_t>& triangles)
{
    mData.indices.assign(triangles.begin(), triangles.end());
    Touch();
}

void Mesh::SetTriangles(const std::vector<int>& triangles)
{
    // The whole list is checked before anything is written, so one bad index, as in {0, 1, -1},
    // leaves the old triangles and the dirty flag untouched.
    if (std::any_of(triangles.begin(), triangles.end(), [](int index) { return index < 0; }))
    {
        Log::Error("Mesh '" + mName + "': triangles with a negative index refused, triangles kept");
        return;
    }
    mData.indices.resize(triangles.size());
    std::copy(triangles.begin(), triangles.end(), mData.indices.begin());
    Touch();
}

// The mesh is marked when the reference is handed out, not when it is written through. A reference
// kept across an Upload() no longer marks later edits, so fetch it again for each rebuild.
MeshData& Mesh::EditData()
{
    Touch();
    return mData;
}

void Mesh::SetData(const MeshData& data)
{
    mData.positions.assign(data.positions.begin(), data.positions.end());
    mData.normals.assign(data.normals.begin(), data.normals.end());
    mData.tangents.assign(data.tangents.begin(), data.tangents.end());
    mData.colors.assign(data.colors.begin(), data.colors.end());
    mData.uv.assign(data.uv.begin(), data.uv.end());
    mData.indices.assign(data.indices.begin(), data.indices.end());
    Touch();
}

void Mesh::Clear()
{
    mData.Clear();
    mBounds = {};
    Touch();
}

void Mesh::RecalculateNormals()
{
    mData.RecalculateNormals();
    Touch();
}

void Mesh::RecalculateTangents()
{
    mData.RecalculateTangents();
    Touch();
}

void Mesh::RecalculateBounds()
{
    Vec3 lo{0.0f};
    Vec3 hi{0.0f};
    mData.Bounds(lo, hi);
    mBounds.center = (lo + hi) * 0.5f;
    mBounds.size = hi - lo;
}

MeshHandle Mesh::handleOn(const std::shared_ptr<DeviceLease>& lease) const
{
    return lease && mLease.lock() == lease ? mHandle : MeshHandle{};
}

void Mesh::Release()
{
    // With the lease expired or its device null there is nothing left to destroy, and the handle
    // is simply forgotten.
    if (auto held = mLease.lock(); held && held->device != nullptr && mHandle)
        held->device->DestroyMesh(mHandle);
    mLease.reset();
    mHandle = {};
}

MeshHandle Mesh::Upload(const std::shared_ptr<DeviceLease>& lease)
{
    if (!lease || lease->device == nullptr) return {};
    RenderDevice& device = *lease->device;
    const bool here = mHandle && mLease.lock() == lease;
    if (here && !mDirty) return mHandle;
    // Moving unchanged data to another device keeps the box already computed.
    if (mDirty)
    {
        Vec3 lo, hi;
        mData.Bounds(lo, hi);
        mDrawBounds = MeshBounds{(lo + hi) * 0.5f, hi - lo};
    }
    if (here)
    {
        // Cleared before the attempt, so refused data is not sent again on every call.
        mDirty = false;
        const MeshInfo* info = device.GetMeshInfo(mHandle);
        // In-place updates suit a dynamic buffer, or a static one whose mesh has not turned
        // dynamic.
        if (info != nullptr && (info->usage == MeshUsage::Dynamic || !mDynamic))
        {
            // A refused update keeps the previous geometry on the device (the device logs why).
            if (device.UpdateMesh(mHandle, mData)) ++mUploads;
            return mHandle;
        }
        // Became dynamic after a static upload: move to growable buffers once, keeping the old
        // upload when the new data is refused.
        const MeshHandle created = device.CreateMesh(mData, MeshUsage::Dynamic);
        if (!created) return mHandle;
        device.DestroyMesh(mHandle);
        mHandle = created;
        ++mUploads;
        return mHandle;
    }
    // A refusal leaves no lease and no handle, which this test recognises, so the error is not
    // logged every frame. An upload lost with its device still has its old handle value, passes
    // the test and is made again.
    if (!here && !mDirty && mUploadedOnce && mLease.expired() && !mHandle) return {}; // refused before
    Release();
    mDirty = false;
    const MeshHandle created = device.CreateMesh(mData, mDynamic ? MeshUsage::Dynamic : MeshUsage::Static);
    // Set even when creation failed, because the early return above depends on it.
    mUploadedOnce = true;
    if (!created)
    {
        Log::Error("Mesh '" + mName + "' was not uploaded; it draws nothing until it is changed");
        return {};
    }
    ++mUploads;
    mHandle = created;
    mLease = lease;
    return mHandle;
}

} // namespace eng
