/*
 * Checks how the render system turns the live scene into a render frame: the chosen camera, the
 * sun and point lights, draw items, settings, effects and toasts. The tests set up components, run
 * a frame and compare the last frame's contents with what was set. The frame is a snapshot, so a
 * change to a component shows up only after another frame, whereas the camera tests also query the
 * component directly. Quality level outlives a scene load, and the test that changes it sets it to
 * 1 at the end.
 */
#include "SceneTestSupport.h"

#include "platform/device/Toast.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/math/Quaternion.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/RenderSettings.h"

#include <glm/gtc/matrix_transform.hpp>

namespace scenetest
{

TEST(RenderSystem, MainCameraIsTheTaggedOneElseTheFirstEnabled)
{
    SceneFixture f;
    // Without a camera a frame is still built; it only reports that it has none.
    EXPECT_EQ(Camera::main(), nullptr);
    f.Frame();
    EXPECT_FALSE(f.render().lastFrame().hasCamera);

    Camera* first = f.MakeCamera("First", Vec3(0.0f), false);
    // Created between two untagged cameras, so neither the first nor the last place in creation
    // order can explain why it is chosen.
    Camera* tagged = f.MakeCamera("Tagged", Vec3(1.0f, 2.0f, 3.0f), true);
    Camera* later = f.MakeCamera("Later", Vec3(0.0f), false);
    (void)later;
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetFieldOfView(45.0f);
    tagged->SetBackgroundColor(Color{0.1f, 0.2f, 0.3f, 1.0f});
    f.Frame();
    const RenderFrame& frame = f.render().lastFrame();
    EXPECT_TRUE(frame.hasCamera);
    EXPECT_EQ(frame.camera.position, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(frame.camera.fieldOfView, 45.0f);
    EXPECT_EQ(frame.camera.clearColor, (Color{0.1f, 0.2f, 0.3f, 1.0f}));

    // The three ways to drop out are tried in turn: a disabled component, an inactive object and a
    // destroyed one. No frame runs between them, so each change must count at once.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), later);
    Destroy(later->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(RenderSystem, CameraDefaultsAndClamps)
{
    SceneFixture f;
    Camera* camera = f.MakeCamera();
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.3f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 1000.0f);
    camera->SetFieldOfView(500.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 179.0f);
    camera->SetFarClipPlane(0.1f); // never in front of the near plane
    EXPECT_GT(camera->farClipPlane(), camera->nearClipPlane());
    // The rectangle is cut to the unit square: y = -1 becomes 0, and a width of 2 from x = 0.5
    // becomes the 0.5 that is left. The height of 0.5 already fits.
    camera->SetRect(Rect{0.5f, -1.0f, 2.0f, 0.5f});
    EXPECT_EQ(camera->rect(), (Rect{0.5f, 0.0f, 0.5f, 0.5f}));
}

TEST(RenderSystem, ScreenPointsAccountForTheViewportRect)
{
    SceneFixture f(400, 200);
    Camera* camera = f.MakeCamera();
    camera->SetRect(Rect{0.5f, 0.0f, 0.5f, 1.0f}); // the right half: 200 x 200 pixels
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    // A point on the view axis falls in the middle of the viewport, not of the screen: x = 200 +
    // 100 = 300. The z component is the depth in metres.
    const Vec3 ahead = camera->WorldToScreenPoint(Vec3(0.0f, 0.0f, 10.0f));
    EXPECT_NEAR(ahead.x, 300.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 100.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    // A point up and to the right lands where the ray back through its pixel goes.
    const Vec3 world(2.0f, 1.0f, 8.0f);
    // At a depth of 8 m the square view reaches about 4.62 m each way, so the point lies near
    // pixel (343.3, 121.7).
    const Vec3 screen = camera->WorldToScreenPoint(world);
    const Ray ray = camera->ScreenPointToRay(screen);
    // Measuring the distance from the ray's own origin keeps the check valid wherever along the
    // line of sight the ray starts.
    const Vec3 back = ray.GetPoint(glm::length(world - ray.origin));
    EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f);
    const Vec3 viewport = camera->WorldToViewportPoint(world);
    // Viewport coordinates run from 0 to 1 inside the camera's rectangle, so the screen position
    // adds the 200 pixel offset of the right half.
    EXPECT_NEAR(screen.x, 200.0f + viewport.x * 200.0f, 1e-3f);
    EXPECT_NEAR(glm::length(camera->ScreenToWorldPoint(screen) - world), 0.0f, 1e-3f);
}

TEST(RenderSystem, SunIsTheBrightestDirectionalAndPointLightsTheNearest)
{
    SceneFixture f;
    f.MakeCamera("Camera", Vec3(0.0f));
    Light* dim = f.MakeLight("Dim", LightType::Directional, 0.4f);
    Light* bright = f.MakeLight("Bright", LightType::Directional, 1.2f);
    bright->transform()->SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f)); // straight down
    bright->SetColor(Color{1.0f, 0.9f, 0.8f, 1.0f});
    (void)dim;
    // Ten point lights at 1..10 m; the eight nearest are used, nearest first.
    for (int i = 10; i >= 1; --i)
        f.MakeLight("Point", LightType::Point, 1.0f, Vec3(0.0f, 0.0f, float(i)));
    f.Frame();
    const RenderFrame& frame = f.render().lastFrame();
    ASSERT_TRUE(frame.sun.enabled);
    EXPECT_FLOAT_EQ(frame.sun.intensity, 1.2f);
    // Lights shine along their forward axis; 90 degrees about X turns +Z into -Y.
    EXPECT_NEAR(frame.sun.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(frame.sun.color, (Color{1.0f, 0.9f, 0.8f, 1.0f}));
    ASSERT_EQ(frame.pointLights.size(), RenderFrame::kMaxPointLights);
    // The lights were created farthest first, so plain creation order would put z = 10 in front.
    // Sorted by distance from the camera, entry i sits at i + 1 metres, and those at 9 and 10 m
    // are left out.
    for (size_t i = 0; i < frame.pointLights.size(); ++i)
        EXPECT_FLOAT_EQ(frame.pointLights[i].position.z, float(i + 1));

    // With both directional lights off no sun is left; the point lights still present do not stand
    // in for one.
    bright->SetEnabled(false);
    dim->SetEnabled(false);
    f.Frame();
    EXPECT_FALSE(f.render().lastFrame().sun.enabled);
}

TEST(RenderSystem, ItemsComeFromLiveRenderersWithTheirWorldTransformAndMaterial)
{
    SceneFixture f;
    f.MakeCamera();
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    // The name is left empty, so the object is named after its shape.
    GameObject* child = CreatePrimitive(PrimitiveType::Sphere, "", parent->transform());
    EXPECT_EQ(child->name(), "Sphere");
    child->transform()->SetLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
    MeshRenderer* renderer = child->GetComponent<MeshRenderer>();
    renderer->material().texture = "panel"; // a standard sprite
    renderer->material().emissive = Color{0.5f, 0.0f, 0.0f, 1.0f};
    renderer->SetCastShadows(false);
    MeshRenderer* hidden = f.MakeBox("Hidden", Vec3(0.0f), Vec3(1.0f), Color::Red());
    MeshRenderer* off = f.MakeBox("Off", Vec3(0.0f), Vec3(1.0f), Color::Red());
    // A renderer with no mesh filter has nothing to draw and must be left out without upsetting
    // the others.
    GameObject::Create("No filter")->AddComponent<MeshRenderer>();
    hidden->gameObject()->SetActive(false);
    off->SetEnabled(false);

    f.Frame();
    const RenderFrame& frame = f.render().lastFrame();
    ASSERT_EQ(frame.items.size(), 1u);
    const DrawItem& item = frame.items[0];
    // Column 3 of the matrix holds the translation: the parent's (10, 0, 0) plus the local (0, 2,
    // 0).
    EXPECT_EQ(Vec3(item.model[3]), Vec3(10.0f, 2.0f, 0.0f));
    EXPECT_TRUE(item.material.texture);
    EXPECT_EQ(item.material.emissive, (Color{0.5f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(item.castShadows);
    EXPECT_TRUE(item.receiveShadows);
    // The null device keeps the uploaded data, which lets the test compare it with the shared
    // sphere mesh.
    const MeshData* uploaded = f.nullDevice()->GetMeshData(item.mesh);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(uploaded->VertexCount(), PrimitiveMesh(PrimitiveType::Sphere)->vertexCount());

    off->SetEnabled(true);
    hidden->gameObject()->SetActive(true);
    f.Frame();
    // The sphere and the two boxes; the renderer without a filter is still missing.
    EXPECT_EQ(f.render().lastFrame().items.size(), 3u);
    // Every box shares one upload.
    EXPECT_EQ(f.render().lastFrame().items[1].mesh, f.render().lastFrame().items[2].mesh);
}

TEST(RenderSystem, UnknownTextureNameWarnsOnceAndDrawsPlainColour)
{
    SceneFixture f;
    f.MakeCamera();
    MeshRenderer* box = f.MakeBox("Box", Vec3(0.0f, 0.0f, 5.0f), Vec3(1.0f), Color::White());
    box->material().texture = "no-such-texture";
    const uint64_t before = Log::LastNumber();
    f.Frame();
    f.Frame();
    // The item stays in the frame with an empty texture handle, so an unknown name costs the
    // texture, not the object.
    EXPECT_FALSE(f.render().lastFrame().items.at(0).material.texture);
    size_t warnings = 0;
    for (const LogLine& line : Log::LinesAfter(before))
        if (line.text.find("no-such-texture") != std::string::npos) ++warnings;
    // Two frames look the name up, yet only one log line mentions it; otherwise a wrong name would
    // fill the log at frame rate.
    EXPECT_EQ(warnings, 1u);
}

TEST(RenderSystem, SettingsEffectsAndQualityReachTheFrame)
{
    SceneFixture f;
    Camera* camera = f.MakeCamera();
    RenderSettings::SetAmbientLight(Color{0.1f, 0.2f, 0.3f, 1.0f});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color{0.5f, 0.6f, 0.7f, 1.0f});
    RenderSettings::SetFogStartDistance(20.0f);
    RenderSettings::SetFogEndDistance(200.0f);
    MotionBlur* blur = camera->gameObject()->AddComponent<MotionBlur>();
    // Above the limit on purpose: the frame must carry 0.95, because a full blend would never let
    // a new picture show.
    blur->SetAmount(2.0f);
    QualitySettings::SetQualityLevel(2);
    f.Frame();
    const RenderFrame& frame = f.render().lastFrame();
    EXPECT_EQ(frame.ambient, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_FLOAT_EQ(frame.fog.start, 20.0f);
    EXPECT_FLOAT_EQ(frame.fog.end, 200.0f);
    EXPECT_EQ(frame.fog.color, (Color{0.5f, 0.6f, 0.7f, 1.0f}));
    EXPECT_TRUE(frame.effects.motionBlur);
    EXPECT_FLOAT_EQ(frame.effects.motionBlurAmount, 0.95f);
    EXPECT_EQ(f.render().device().QualityLevel(), 2);

    blur->SetEnabled(false);
    // A level out of range must not get through; the level remains 2.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(0);
    // The level is the game's, not the scene's: a scene load keeps it.
    f.runtime.LoadSceneNow("Test");
    f.Frame();
    EXPECT_FALSE(f.render().lastFrame().effects.motionBlur);
    EXPECT_EQ(f.render().device().QualityLevel(), 0);
    // The level is not tied to this fixture's scene, so it is set to 1 for the tests that follow.
    QualitySettings::SetQualityLevel(1);
}

TEST(RenderSystem, ToastOnScreenIsDrawnAndFadesAway)
{
    SceneFixture f;
    // The scene has no camera, so this also shows that toasts do not depend on one.
    f.runtime.Service<Toast>().Show("Saved");
    f.Frame();
    f.StepSeconds(0.5f);
    ASSERT_EQ(f.render().lastFrame().toasts.size(), 1u);
    EXPECT_EQ(f.render().lastFrame().toasts[0].text, "Saved");
    EXPECT_FLOAT_EQ(f.render().lastFrame().toasts[0].alpha, 1.0f);
    // The toast is fully opaque 0.5 s in and must be gone from the frame 2 s later.
    f.StepSeconds(2.0f);
    EXPECT_TRUE(f.render().lastFrame().toasts.empty());
}

TEST(RenderSystem, RegistryReachesRenderComponentsByName)
{
    SceneFixture f;
    Camera* camera = f.MakeCamera();
    Light* light = f.MakeLight("Sun", LightType::Directional, 1.0f);
    MeshRenderer* box = f.MakeBox("Box", Vec3(0.0f), Vec3(1.0f), Color::White());
    ClassRegistry& registry = ClassRegistry::Instance();

    // Each write goes through the registry by property name and is read back from the component,
    // so a name tied to the wrong member would show.
    registry.Set(camera, "fieldOfView", 40.0);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);
    // Enumerations are answered by name, not by number.
    EXPECT_EQ(registry.Get(light, "type"), "Directional");
    registry.Set(light, "intensity", 0.25);
    EXPECT_FLOAT_EQ(light->intensity(), 0.25f);
    registry.Set(box, "enabled", false);
    EXPECT_FALSE(box->enabled());
    // A dotted name reaches into the material, and the four numbers become a colour.
    registry.Set(box, "material.color", Json::array({0.0, 1.0, 0.0, 1.0}));
    EXPECT_EQ(box->material().color, Color::Green());
    // An object reference is answered as the path of its game object in the scene.
    EXPECT_EQ(registry.GetStatic("Camera", "main"), "/Main Camera");
    // An unknown property is an error, so a misspelt name in a script cannot go unnoticed.
    EXPECT_THROW(registry.Set(light, "nope", 1), std::exception);
}

} // namespace scenetest
