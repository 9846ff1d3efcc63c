#pragma once

#include "platform/math/Types.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng
{

class RenderDevice;

// Axis-aligned box in a mesh's own space.
struct MeshBounds
{
    Vec3 center{0.0f}; // metres
    Vec3 size{0.0f};   // full extent along each axis, metres

    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }
};

// The device a mesh's upload lives on. The render system replaces it when it changes devices, so
// a mesh holding an expired one knows its handle is gone and uploads afresh.
struct DeviceLease
{
    RenderDevice* device = nullptr;
};

// Geometry that scripts build and rebuild (skid marks, generated roads) or that content shares
// (primitives). Every change marks the mesh dirty; the render system uploads a dirty mesh once per
// frame, in place while the new data fits the buffers already on the device. Setters copy into the
// storage the mesh already has, so a rebuild of the same size allocates nothing.
class Mesh
{
public:
    explicit Mesh(std::string name = "Mesh");
    explicit Mesh(MeshData data, std::string name = "Mesh");
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

    const std::vector<Vec3>& vertices() const { return mData.positions; }
    void SetVertices(const std::vector<Vec3>& vertices);
    const std::vector<Vec3>& normals() const { return mData.normals; }
    void SetNormals(const std::vector<Vec3>& normals);
    const std::vector<Vec4>& tangents() const { return mData.tangents; }
    void SetTangents(const std::vector<Vec4>& tangents);
    const std::vector<Color>& colors() const { return mData.colors; }
    void SetColors(const std::vector<Color>& colors);
    const std::vector<Vec2>& uv() const { return mData.uv; }
    void SetUv(const std::vector<Vec2>& uv);
    const std::vector<uint32_t>& triangles() const { return mData.indices; }
    void SetTriangles(const std::vector<uint32_t>& triangles);
    // Negative indices are refused (logged) and the triangles kept as they were.
    void SetTriangles(const std::vector<int>& triangles);

    size_t vertexCount() const { return mData.VertexCount(); }
    const MeshData& data() const { return mData; }
    // Direct access for builders that fill the arrays themselves; marks the mesh dirty.
    MeshData& EditData();
    void SetData(const MeshData& data);

    // Empties every array (keeping their storage) and the bounds.
    void Clear();
    void RecalculateNormals();
    void RecalculateTangents();
    // Bounds from the vertices; triangles and setters do not update them on their own.
    void RecalculateBounds();
    const MeshBounds& bounds() const { return mBounds; }
    void SetBounds(const MeshBounds& bounds) { mBounds = bounds; }
    // The box of the vertices last uploaded, which culling uses: unlike bounds() it follows every
    // change, whether or not the builder recalculated the bounds.
    const MeshBounds& drawBounds() const { return mDrawBounds; }

    // A mesh that scripts rebuild gets growable buffers on the device. Set before the first upload;
    // a mesh changed after it was first uploaded becomes dynamic on its own.
    void MarkDynamic() { mDynamic = true; }
    bool isDynamic() const { return mDynamic; }
    bool isDirty() const { return mDirty; }
    // Uploads made since the mesh was created (creates and in-place updates).
    uint32_t uploadCount() const { return mUploads; }

    // The mesh's handle on `lease`'s device, uploading first when the mesh changed or was never
    // uploaded there. None when the data is refused (logged once per change).
    MeshHandle Upload(const std::shared_ptr<DeviceLease>& lease);
    // The handle of the last upload, without uploading (none when it is on another device).
    MeshHandle handleOn(const std::shared_ptr<DeviceLease>& lease) const;

private:
    void Touch();
    void Release();

    std::string mName;
    MeshData mData;
    MeshBounds mBounds;
    MeshBounds mDrawBounds;
    bool mDirty = true;
    bool mDynamic = false;
    bool mUploadedOnce = false;
    uint32_t mUploads = 0;
    std::weak_ptr<DeviceLease> mLease; // the device holding mHandle
    MeshHandle mHandle;
};

} // namespace eng
