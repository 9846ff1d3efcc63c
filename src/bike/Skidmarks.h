#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"
#include "platform/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace game
{

// One cross-section of a tyre mark, in world space.
struct markSection
{
    eng::Vec3 pos{0.0f};
    eng::Vec3 normal{0.0f};
    eng::Vec4 tangent{0.0f}; // across-mark direction, w = 1
    eng::Vec3 posl{0.0f};    // left edge
    eng::Vec3 posr{0.0f};    // right edge
    float intensity = 0.0f;  // opacity 0..1
    int lastIndex = 0;       // sequence number of the previous section of the mark, -1 opens a mark

    static void Bind(eng::Binder<markSection>& b);
};

// The level's tyre marks: a fixed ring of sections and one mesh rebuilt from them at the end of
// every frame that added sections.
class Skidmarks : public eng::Behaviour
{
public:
    int maxMarks = 1024;        // ring capacity (sections)
    float markWidth = 0.275f;   // m
    float groundOffset = 0.02f; // lift above the contact along the normal (m)
    int numMarks = 0;           // sections ever added; section n lives in slot n mod maxMarks
    std::vector<markSection> skidmarks;
    bool updated = false;  // sections added since the last rebuild
    bool skidmake = false; // emitters attached

    // Adds a section; its sequence number, or -1 when nothing was added.
    int AddSkidMark(eng::Vec3 pos, eng::Vec3 normal, float intensity, int lastIndex);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    static void Bind(eng::Binder<Skidmarks>& b);

private:
    // The ring slot of sequence number n, the one place the ring is indexed: none for a negative
    // number or an empty ring.
    std::optional<size_t> SlotOf(int sequence) const;
    // False for a counter this ring cannot go on from (negative, or at the largest int), logged
    // once until the counter is usable again.
    bool CounterUsable();
    // Whether the section's predecessor is a real section still in the ring.
    bool LinksToLiveSection(const markSection& section) const;
    void AttachEmitters();
    void RebuildMesh();

    std::shared_ptr<eng::Mesh> mMesh;
    bool mMeshReserved = false;
    bool mCounterLogged = false;
    // Rebuild buffers, reserved for a full ring so a rebuild never allocates.
    std::vector<eng::Vec3> mVertices;
    std::vector<eng::Vec3> mNormals;
    std::vector<eng::Vec4> mTangents;
    std::vector<eng::Color> mColors;
    std::vector<eng::Vec2> mUv;
    std::vector<uint32_t> mTriangles;
};

} // namespace game
