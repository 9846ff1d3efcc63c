/*
 * Builds body parts as mesh objects hung on a skeleton's bones, and finds those bones by name.
 * Segment and Shape each create a part under a bone and finish in Painted, which gives it its
 * layer, local pose and colour. Tapered meshes come from one shared cache keyed by size, so a
 * part's girth goes into its own scale and not into the mesh. A lookup that misses a bone returns
 * null or an empty optional.
 */
#include "scenes/DressingParts.h"

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/HumanSkeleton.h"

#include <cmath>
#include <map>
#include <tuple>

namespace game
{

using namespace eng;

namespace
{

// A limb segment along +Y from 0 to `length`: a sphere of radius r0 at the bottom and r1 at the
// top joined by a taper, so the next segment's end hides the joint.
MeshData TaperedLimb(float r0, float r1, float length, int segments = 14, int capRings = 4)
{
    // One circle of the outline: its radius and height, then the upward (ny) and outward (nr)
    // parts of its normal.
    struct Ring
    {
        float radius, y, ny, nr;
    };
    std::vector<Ring> profile;
    for (int i = 0; i <= capRings; ++i)
    {
        // The bottom cap sweeps from -90 to 0 degrees and the top one from 0 to 90, so the rings
        // run upward in order and the band between the two equators forms the taper. Four cap
        // rings give ten circles.
        float a = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({r0 * std::cos(a), r0 * std::sin(a), std::sin(a), std::cos(a)});
    }
    for (int i = 0; i <= capRings; ++i)
    {
        float a = Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({r1 * std::cos(a), length + r1 * std::sin(a), std::sin(a), std::cos(a)});
    }
    MeshData m;
    // The seam's vertices are stored twice, at both ends of the ring, so u can reach 1 there
    // instead of jumping back to 0: 14 segments need 15 vertices.
    const int ringSize = segments + 1;
    for (size_t r = 0; r < profile.size(); ++r)
        for (int s = 0; s <= segments; ++s)
        {
            float t = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 around(std::cos(t), 0.0f, std::sin(t));
            m.positions.push_back(around * profile[r].radius + Vec3(0.0f, profile[r].y, 0.0f));
            m.normals.push_back(glm::normalize(around * profile[r].nr + Vec3(0.0f, profile[r].ny, 0.0f)));
            m.uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                              static_cast<float>(r) / static_cast<float>(profile.size() - 1));
        }
    auto add = [&m](uint32_t a, uint32_t b, uint32_t c)
    {
        // Wound so the plain cross product of the edges points out of the surface.
        const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // The corners may therefore come in either order; a triangle facing against its vertex
        // normals is flipped here.
        if (glm::dot(n, m.normals[a] + m.normals[b] + m.normals[c]) < 0.0f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s)
        {
            uint32_t a = static_cast<uint32_t>(r * ringSize + s), b = a + 1;
            uint32_t c = static_cast<uint32_t>((r + 1) * ringSize + s), d = c + 1;
            // At a pole a whole ring shrinks to one point, and the triangle with two corners on it
            // would have no area. The bottom band so keeps just (a, d, c) and the top band just
            // (a, b, d).
            if (profile[r].radius > 1e-5f) add(a, b, d);
            if (profile[r + 1].radius > 1e-5f) add(a, d, c);
        }
    m.RecalculateTangents();
    return m;
}

} // namespace

// Limb meshes are shared by every person (one per size).
const std::shared_ptr<Mesh>& LimbMesh(float r0, float r1, float length)
{
    static std::map<std::tuple<float, float, float>, std::shared_ptr<Mesh>> meshes;
    // The first request for a size inserts an empty entry, filled below. Keys compare floats
    // exactly, so sizes a hair apart get separate meshes. Entries are never erased and a map's
    // references survive later inserts, so the returned reference stays valid. Nothing locks the
    // map, so calls must not overlap across threads.
    auto& mesh = meshes[{r0, r1, length}];
    if (!mesh) mesh = std::make_shared<Mesh>(TaperedLimb(r0, r1, length), "HumanLimb");
    return mesh;
}

// The part must already be parented to the bone, since the pose is set as local values, and must
// carry a MeshRenderer.
GameObject* Painted(GameObject* part, const Color& colour, Transform* bone, const Vec3& at, const Quat& turn,
                    const Vec3& scale)
{
    part->SetLayer(bone->gameObject()->layer());
    part->transform()->SetLocalPosition(at);
    part->transform()->SetLocalRotation(turn);
    part->transform()->SetLocalScale(scale);
    part->GetComponent<MeshRenderer>()->material().color = colour;
    return part;
}

// A tapered segment from a bone to its child, thickened across by `girth` (x, z).
void Segment(Transform* bone, const char* child, float r0, float r1, const Color& colour, Vec2 girth)
{
    Transform* next = bone->Find(child);
    if (next == nullptr) return;
    // This is the bone-to-child vector only when the child sits directly under the bone.
    const Vec3 offset = next->localPosition();
    const float length = glm::length(offset);
    GameObject* part = GameObject::Create(std::string(bone->gameObject()->name()) + "Gear", bone);
    part->AddComponent<MeshFilter>()->SetSharedMesh(LimbMesh(r0, r1, length));
    part->AddComponent<MeshRenderer>();
    // The mesh runs along +Y from its origin, so turning +Y onto the offset lays it from bone to
    // child. Scale applies before the turn: girth widens the limb across, and y stays 1 to keep
    // its length.
    Painted(part, colour, bone, Vec3(0.0f), Quaternion::FromToRotation(Vec3(0, 1, 0), offset),
            Vec3(girth.x, 1.0f, girth.y));
}

GameObject* Shape(PrimitiveType type, const char* name, Transform* bone, const Color& colour, const Vec3& at,
                  const Vec3& scale, const Quat& turn)
{
    return Painted(CreatePrimitive(type, name, bone), colour, bone, at, turn, scale);
}

Transform* Bone(Transform* root, const char* name)
{
    // Bones nest, so search the whole rig for the name.
    if (root->gameObject()->name() == name) return root;
    // Depth first, so when names repeat the first match down the earliest branch wins.
    for (Transform* child : root->children())
        if (Transform* found = Bone(child, name)) return found;
    return nullptr;
}

std::optional<TorsoBones> FindTorso(Transform* root)
{
    TorsoBones b{Bone(root, bones::Hips), Bone(root, bones::Spine), Bone(root, bones::Chest),
                 Bone(root, bones::Neck), Bone(root, bones::Head)};
    // All or nothing: a caller that gets a value can use every pointer in it without checking.
    if (!b.hips || !b.spine || !b.chest || !b.neck || !b.head) return std::nullopt;
    return b;
}

std::optional<LimbBones> FindLimb(Transform* root, const char* upper, const char* lower, const char* end)
{
    // Each name is searched from the root on its own; that the three form a chain is not checked.
    LimbBones b{Bone(root, upper), Bone(root, lower), Bone(root, end)};
    if (!b.upper || !b.lower || !b.end) return std::nullopt;
    return b;
}

} // namespace game
