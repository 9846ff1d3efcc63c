/*
 * Turns the bike's trigger contacts into the end of a level. OnTriggerEnter sorts them by tag and,
 * once the HUD and the follow camera are found, starts one of two delayed chains: Wait and then
 * Wait1 for the end point, or GameFailed for water. Each chain finishes by raising a flag on the
 * HUD. The delayed steps look up the HUD or the body again, because either may be gone by the time
 * they run.
 */
#include "level/LetMissionComplete.h"

#include "bike/BikeControl.h"
#include "level/BikeCamera.h"
#include "level/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace game
{

using namespace eng;

// Both outputs are written even when the result is false, so one may be set while the other is
// null; use them only after true.
bool LetMissionComplete::FindLevel(UIManager*& hud, BikeCamera*& camera)
{
    hud = UIManager::instance.Get();
    Camera* main = Camera::main();
    camera = main != nullptr ? main->GetComponent<BikeCamera>() : nullptr;
    if (hud != nullptr && camera != nullptr) return true;
    if (!mMissingLogged)
        Log::Info("LetMissionComplete: no level HUD or follow camera in this scene; triggers are ignored");
    mMissingLogged = true;
    return false;
}

void LetMissionComplete::OnTriggerEnter(Collider* other)
{
    if (other == nullptr) return;
    const std::string& tag = other->gameObject()->tag();
    // Filtering by tag first spares other contacts the lookup and keeps them from causing its log
    // line.
    if (tag != "EndPoint" && tag != "Water") return;
    UIManager* hud = nullptr;
    BikeCamera* camera = nullptr;
    if (!FindLevel(hud, camera)) return;
    if (tag == "EndPoint")
        ReachedEndPoint(other, camera);
    else
        FellIntoWater(camera);
}

void LetMissionComplete::ReachedEndPoint(Collider* trigger, BikeCamera* camera)
{
    // A riderless bike sliding into the bay has not completed anything.
    if (auto* bike = GetComponent<BikeControl>(); bike != nullptr && bike->crash)
    {
        Log::Info("LetMissionComplete: the bike reached the end point after a crash; not a completion");
        return;
    }
    Transform* end = trigger->transform();
    if (end->childCount() > 0) end->GetChild(0)->gameObject()->SetActive(true);
    camera->SetEnabled(false);
    if (UIManager::instance->controls) UIManager::instance->controls->SetActive(false);
    SilenceEngine();
    // Wait starts the second delay itself, so the completion flag rises 0.2 + 1.5 = 1.7 s after
    // arrival.
    Invoke(&LetMissionComplete::Wait, kFreezeDelay);
}

// The engine-sound stage of the bike sets the layers' volumes every physics step, so a volume
// of 0 alone would be undone by the next step; muting holds.
void LetMissionComplete::SilenceEngine()
{
    if (auto* own = GetComponent<AudioSource>()) own->SetEnabled(false);
    auto* bike = GetComponent<BikeControl>();
    if (bike == nullptr) return;
    for (const Ref<AudioSource>& layer :
         {bike->bikeSounds.IdleEngine, bike->bikeSounds.LowEngine, bike->bikeSounds.HighEngine})
    {
        if (!layer) continue;
        layer->SetVolume(0.0f);
        layer->SetMute(true);
    }
}

void LetMissionComplete::FellIntoWater(BikeCamera* camera)
{
    // Unlike the end point, water counts for a crashed bike too, and the controls and engine sound
    // are left as they are.
    camera->SetEnabled(false);
    Invoke(&LetMissionComplete::GameFailed, kWaterDelay);
}

void LetMissionComplete::Wait()
{
    // Forces no longer move a kinematic body, so the bike holds still while the completion delay
    // runs.
    if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(true);
    Invoke(&LetMissionComplete::Wait1, kCompleteDelay);
}

void LetMissionComplete::Wait1()
{
    if (UIManager::instance) UIManager::instance->isGameCompleted = true;
}

void LetMissionComplete::GameFailed()
{
    if (UIManager::instance) UIManager::instance->gameOver = true;
}

void LetMissionComplete::Bind(Binder<LetMissionComplete>& b)
{
    b.MB_OP(Wait).MB_OP(Wait1).MB_OP(GameFailed);
}

REGISTER_CLASS(LetMissionComplete, eng::Behaviour);

} // namespace game
