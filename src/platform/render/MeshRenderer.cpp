/*
 * Keeps a mesh renderer registered with the render system while it is enabled, and exposes its
 * material and shadow settings by name. OnEnable stores the system pointer that OnDisable later
 * uses and clears.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/render/RenderSystem.h"

namespace eng
{

void Material::Bind(Binder<Material>& b)
{
    b.Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("textureScale", &Material::textureScale)
        .Field("textureOffset", &Material::textureOffset)
        .Field("useVertexColors", &Material::useVertexColors)
        .Field("emissive", &Material::emissive)
        .Field("unlit", &Material::unlit)
        .Field("transparent", &Material::transparent);
}

void MeshRenderer::OnEnable()
{
    mSystem = &Runtime::Current().Service<RenderSystem>();
    mSystem->AddRenderer(this);
}

void MeshRenderer::OnDisable()
{
    // The pointer is null unless registered, so a repeated call, such as OnDestroy after
    // OnDisable, does nothing.
    if (mSystem != nullptr) mSystem->RemoveRenderer(this);
    mSystem = nullptr;
}

void MeshRenderer::OnDestroy()
{
    OnDisable();
}

void MeshRenderer::Bind(Binder<MeshRenderer>& b)
{
    b.Field("material", &MeshRenderer::mMaterial)
        .Field("castShadows", &MeshRenderer::mCastShadows)
        .Field("receiveShadows", &MeshRenderer::mReceiveShadows);
}

REGISTER_RECORD(Material);
REGISTER_CLASS(MeshRenderer, eng::Behaviour);

} // namespace eng
