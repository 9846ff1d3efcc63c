/*
 * Gives a handlebar a working rear-view mirror: a camera renders into a named texture, and a thin
 * glass cube displays it. Stalk, glass, aim point and camera are all children of the handlebar, so
 * they turn with the steering. The texture name alone links camera to glass, so bikes need
 * different names to have separate images.
 */
#include "scenes/BikeMirrors.h"

#include "bike/RearLookAt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveObject.h"
#include "platform/render/RenderSystem.h"

namespace game
{

namespace
{
// 128 by 72 has the same 16:9 shape as the 0.16 by 0.09 glass, so the image is not stretched.
constexpr int kTextureWidth = 128;
constexpr int kTextureHeight = 72;
const eng::Vec3 kMirrorAt{-0.42f, 0.28f, -0.02f}; // from the handlebar's centre
const eng::Vec3 kGlassSize{0.16f, 0.09f, 0.01f};
// Ahead of the glass, a little inwards and down: the camera looks back past it, slightly
// outwards and up, as a rider sees the road behind in a mirror.
const eng::Vec3 kAimFromMirror{0.12f, -0.04f, 1.0f};
} // namespace

void AddMirror(eng::Transform* handlebar, const std::string& bikeName)
{
    const std::string texture = "Mirror " + bikeName;
    eng::Runtime::Current().Service<eng::RenderSystem>().RegisterRenderTexture(texture, kTextureWidth,
                                                                               kTextureHeight);
    eng::GameObject* stalk = eng::CreatePrimitive(eng::PrimitiveType::Cube, "MirrorStalk", handlebar);
    // Centred at half the mirror's height, 0.14, the 0.28 tall stalk reaches from the handlebar's
    // centre height up to the glass centre.
    stalk->transform()->SetLocalPosition(kMirrorAt * eng::Vec3(0.85f, 0.5f, 1.0f));
    stalk->transform()->SetLocalScale(eng::Vec3(0.015f, kMirrorAt.y, 0.015f));
    stalk->GetComponent<eng::MeshRenderer>()->material().color = eng::Color{0.1f, 0.1f, 0.1f, 1.0f};

    eng::GameObject* glass = eng::CreatePrimitive(eng::PrimitiveType::Cube, "MirrorGlass", handlebar);
    glass->transform()->SetLocalPosition(kMirrorAt);
    glass->transform()->SetLocalScale(kGlassSize);
    eng::Material& look = glass->GetComponent<eng::MeshRenderer>()->material();
    look.texture = texture;
    look.unlit = true;
    // A reflection: left and right swap.
    look.textureScale = eng::Vec2(-1.0f, 1.0f);
    // The offset brings the negated coordinate back into 0 to 1: 0.25 becomes -0.25 + 1 = 0.75.
    look.textureOffset = eng::Vec2(1.0f, 0.0f);
    glass->GetComponent<eng::MeshRenderer>()->SetCastShadows(false);

    eng::GameObject* aim = eng::GameObject::Create("MirrorAim", handlebar);
    aim->transform()->SetLocalPosition(kMirrorAt + kAimFromMirror);
    eng::GameObject* view = eng::GameObject::Create("MirrorCamera", handlebar);
    // Sits 0.02 behind the glass centre, beyond its 0.005 half thickness, so the glass stays out
    // of the backward view.
    view->transform()->SetLocalPosition(kMirrorAt + eng::Vec3(0.0f, 0.0f, -0.02f));
    eng::Camera* camera = view->AddComponent<eng::Camera>();
    camera->SetTargetTexture(texture);
    camera->SetFieldOfView(35.0f);
    camera->SetNearClipPlane(0.1f);
    camera->SetFarClipPlane(400.0f);
    camera->SetBackgroundColor(eng::Color{0.62f, 0.74f, 0.86f, 1.0f});
    view->AddComponent<RearLookAt>()->target = aim->transform();
}

} // namespace game
