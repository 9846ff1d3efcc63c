#include "scenes/RiderDressing.h"

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "scenes/HumanSkeleton.h"

#include <cmath>
#include <map>
#include <memory>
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
    struct Ring
    {
        float radius, y, ny, nr;
    };
    std::vector<Ring> profile;
    for (int i = 0; i <= capRings; ++i)
    {
        float a = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({r0 * std::cos(a), r0 * std::sin(a), std::sin(a), std::cos(a)});
    }
    for (int i = 0; i <= capRings; ++i)
    {
        float a = Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({r1 * std::cos(a), length + r1 * std::sin(a), std::sin(a), std::cos(a)});
    }
    MeshData m;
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
        if (glm::dot(n, m.normals[a] + m.normals[b] + m.normals[c]) < 0.0f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s)
        {
            uint32_t a = static_cast<uint32_t>(r * ringSize + s), b = a + 1;
            uint32_t c = static_cast<uint32_t>((r + 1) * ringSize + s), d = c + 1;
            if (profile[r].radius > 1e-5f) add(a, b, d);
            if (profile[r + 1].radius > 1e-5f) add(a, d, c);
        }
    m.RecalculateTangents();
    return m;
}

// Limb meshes are shared by every rider (one per size).
const std::shared_ptr<Mesh>& LimbMesh(float r0, float r1, float length)
{
    static std::map<std::tuple<float, float, float>, std::shared_ptr<Mesh>> meshes;
    auto& mesh = meshes[{r0, r1, length}];
    if (!mesh) mesh = std::make_shared<Mesh>(TaperedLimb(r0, r1, length), "RiderLimb");
    return mesh;
}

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
void Segment(Transform* bone, const char* child, float r0, float r1, const Color& colour,
             Vec2 girth = Vec2(1.0f))
{
    Transform* next = bone->Find(child);
    if (next == nullptr) return;
    const Vec3 offset = next->localPosition();
    const float length = glm::length(offset);
    GameObject* part = GameObject::Create(std::string(bone->gameObject()->name()) + "Gear", bone);
    part->AddComponent<MeshFilter>()->SetSharedMesh(LimbMesh(r0, r1, length));
    part->AddComponent<MeshRenderer>();
    Painted(part, colour, bone, Vec3(0.0f), Quaternion::FromToRotation(Vec3(0, 1, 0), offset),
            Vec3(girth.x, 1.0f, girth.y));
}

GameObject* Shape(PrimitiveType type, const char* name, Transform* bone, const Color& colour, const Vec3& at,
                  const Vec3& scale, const Quat& turn = Quaternion::Identity())
{
    return Painted(CreatePrimitive(type, name, bone), colour, bone, at, turn, scale);
}

Transform* Bone(Transform* root, const char* name)
{
    // Bones nest, so search the whole rig for the name.
    if (root->gameObject()->name() == name) return root;
    for (Transform* child : root->children())
        if (Transform* found = Bone(child, name)) return found;
    return nullptr;
}

void DressTorso(Transform* root, const RiderColours& c)
{
    Transform* hips = Bone(root, bones::Hips);
    Transform* spine = Bone(root, bones::Spine);
    Transform* chest = Bone(root, bones::Chest);
    Transform* neck = Bone(root, bones::Neck);
    Transform* head = Bone(root, bones::Head);
    if (!hips || !spine || !chest || !neck || !head) return;
    Shape(PrimitiveType::Sphere, "Pelvis", hips, c.legs, Vec3(0.0f, 0.0f, -0.01f), Vec3(0.33f, 0.22f, 0.25f));
    Segment(spine, bones::Chest, 0.125f, 0.14f, c.suit, Vec2(1.2f, 0.85f));
    Segment(chest, bones::Neck, 0.14f, 0.15f, c.suit, Vec2(1.25f, 0.8f));
    Segment(neck, bones::Head, 0.05f, 0.05f, c.legs);
    // Helmet: shell in the suit colour, a white stripe over the crown, a dark visor in front.
    Shape(PrimitiveType::Sphere, "Helmet", head, c.suit, Vec3(0.0f, 0.06f, 0.0f), Vec3(0.29f, 0.29f, 0.32f));
    Shape(PrimitiveType::Sphere, "HelmetStripe", head, c.trim, Vec3(0.0f, 0.075f, -0.005f),
          Vec3(0.07f, 0.29f, 0.32f));
    Shape(PrimitiveType::Sphere, "Visor", head, c.visor, Vec3(0.0f, 0.07f, 0.095f),
          Vec3(0.23f, 0.12f, 0.15f));
    Shape(PrimitiveType::Sphere, "ChinBar", head, c.suit, Vec3(0.0f, -0.005f, 0.09f),
          Vec3(0.2f, 0.1f, 0.15f));
    // A back protector hump between the shoulders, along the leaning back.
    const Quat along = Quaternion::FromToRotation(Vec3(0, 1, 0), neck->localPosition());
    Shape(PrimitiveType::Sphere, "Hump", chest, c.suit, along * Vec3(0.0f, 0.15f, -0.1f),
          Vec3(0.2f, 0.2f, 0.08f), along);
}

void DressArm(Transform* root, const char* upper, const char* lower, const char* hand, const RiderColours& c)
{
    Transform* u = Bone(root, upper);
    Transform* l = Bone(root, lower);
    Transform* h = Bone(root, hand);
    if (!u || !l || !h) return;
    Segment(u, lower, 0.058f, 0.046f, c.trim);
    Segment(l, hand, 0.046f, 0.038f, c.suit);
    // Glove: a gauntlet over the wrist and a palm pointing forward along the grip.
    Shape(PrimitiveType::Cylinder, "Gauntlet", l, c.leather, l->InverseTransformPoint(h->position()) * 0.86f,
          Vec3(0.1f, 0.035f, 0.1f), Quaternion::FromToRotation(Vec3(0, 1, 0), h->localPosition()));
    Shape(PrimitiveType::Sphere, "Glove", h, c.leather, Vec3(0.0f, -0.005f, 0.05f),
          Vec3(0.085f, 0.06f, 0.13f));
}

void DressLeg(Transform* root, const char* upper, const char* lower, const char* foot, const RiderColours& c)
{
    Transform* u = Bone(root, upper);
    Transform* l = Bone(root, lower);
    Transform* f = Bone(root, foot);
    if (!u || !l || !f) return;
    Segment(u, lower, 0.085f, 0.058f, c.legs, Vec2(1.05f, 1.0f));
    Segment(l, foot, 0.058f, 0.046f, c.legs);
    // Boot: a shaft up the lower shin and a foot pointing forward.
    GameObject* shaft = GameObject::Create("BootShaft", f);
    shaft->AddComponent<MeshFilter>()->SetSharedMesh(LimbMesh(0.055f, 0.06f, 0.22f));
    shaft->AddComponent<MeshRenderer>();
    Painted(shaft, c.leather, f, Vec3(0.0f), Quaternion::FromToRotation(Vec3(0, 1, 0), -f->localPosition()),
            Vec3(1.0f));
    Shape(PrimitiveType::Cube, "Boot", f, c.leather, Vec3(0.0f, -0.035f, 0.05f), Vec3(0.095f, 0.085f, 0.25f));
}

} // namespace

void DressRider(Transform* rigRoot, const RiderColours& colours)
{
    DressTorso(rigRoot, colours);
    DressArm(rigRoot, bones::UpperArmL, bones::LowerArmL, bones::HandL, colours);
    DressArm(rigRoot, bones::UpperArmR, bones::LowerArmR, bones::HandR, colours);
    DressLeg(rigRoot, bones::UpperLegL, bones::LowerLegL, bones::FootL, colours);
    DressLeg(rigRoot, bones::UpperLegR, bones::LowerLegR, bones::FootR, colours);
}

} // namespace game
