#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/math/Types.h"

#include <string>

namespace eng
{

class RenderSystem;

// How a renderer's surface looks. Textures are found by name in the render system's table.
struct Material
{
    Color color{1.0f, 1.0f, 1.0f, 1.0f}; // multiplies texture and vertex colour; alpha when transparent
    std::string texture;                 // empty: plain colour
    Vec2 textureScale{1.0f, 1.0f};       // uv tiling
    Vec2 textureOffset{0.0f, 0.0f};
    bool useVertexColors = false;
    Color emissive{0.0f, 0.0f, 0.0f, 1.0f}; // added after lighting
    bool unlit = false;                     // colour as is, no lights (fog still applies)
    bool transparent = false;               // alpha blended, drawn after opaque, back to front

    static void Bind(Binder<Material>& b);
};

// Draws the object's MeshFilter mesh with a material at the object's world transform.
class MeshRenderer final : public Behaviour
{
public:
    Material& material() { return mMaterial; }
    const Material& material() const { return mMaterial; }
    void SetMaterial(const Material& material) { mMaterial = material; }
    bool castShadows() const { return mCastShadows; }
    void SetCastShadows(bool cast) { mCastShadows = cast; }
    bool receiveShadows() const { return mReceiveShadows; }
    void SetReceiveShadows(bool receive) { mReceiveShadows = receive; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Bind(Binder<MeshRenderer>& b);

private:
    Material mMaterial;
    bool mCastShadows = true;
    bool mReceiveShadows = true;
    RenderSystem* mSystem = nullptr; // set while registered; outlives the runtime's components
};

} // namespace eng
