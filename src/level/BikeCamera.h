#pragma once

#include "bike/BikeControl.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Types.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game
{

// The riding HUD's widgets that the camera drives.
struct BikeUIClass
{
    eng::Ref<eng::ui::Image> tachometerNeedle; // rotated with the revs; points right unrotated
    eng::Ref<eng::ui::Image> barShiftGUI;      // nitro reserve as a fill amount
    eng::Ref<eng::ui::Text> speedText;         // speed units, whole
    eng::Ref<eng::ui::Text> GearText;          // gear letter, coloured

    static void Bind(eng::Binder<BikeUIClass>& b);
};

// The level's main camera: a damped chase view that is pulled in before walls, fixed
// viewpoints of the bike, a look at the rider after a crash, a field of view that widens with
// speed, and the riding HUD. The on-screen riding controls call its operations, which write the
// followed bike's touch inputs.
class BikeCamera : public eng::Behaviour
{
public:
    static constexpr float kResetForce = 500000.0f; // straight up, world
    static constexpr float kResetCooldown = 2.0f;   // s of frame time

    std::vector<eng::Ref<eng::Transform>> bikes;            // every bike, in vehicle-index order
    eng::Ref<eng::Transform> target;                        // the followed bike
    eng::Ref<eng::Transform> BikerMan;                      // the rider, looked at after a crash
    float smooth = 0.3f;                                    // yaw damping time (s)
    float distance = 5.0f;                                  // chase distance
    float height = 1.0f;                                    // look-at point above the bike origin
    float Angle = 20.0f;                                    // chase pitch (degrees down)
    std::vector<eng::Ref<eng::Transform>> cameraSwitchView; // fixed viewpoints of the bike
    BikeUIClass BikeUI;
    uint32_t lineOfSightMask = 0; // layers that block the chase view
    float yVelocity = 0.0f;
    float xVelocity = 0.0f;
    int Switch = 0;            // 0 chase, k > 0 cameraSwitchView[k - 1]
    int gearst = 0;            // gear shown
    float thisAngle = -150.0f; // needle angle
    float restTime = 0.0f;     // cool-down of RestBike (s)
    eng::Ref<eng::Rigidbody> myRigidbody;
    eng::Ref<BikeControl> bikeScript;
    int PLValue = 0; // police-light toggle, 0 or 1

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool HBrakeing);
    void BikeShift(bool Shifting);
    void CameraSwitch();
    void RestBike();
    void PoliceLightSwitch();
    float AdjustLineOfSight(eng::Vec3 origin, eng::Vec3 direction) const;

    // The needle angle for `motorRPM`: 175° at rest, clockwise, pinned at -90° from 5300 rpm.
    static float NeedleAngle(float motorRPM);

    static void Bind(eng::Binder<BikeCamera>& b);

private:
    void RefreshTarget();
    void Shortcuts();
    void UpdateHud();
    void GearLabel();
    void AdvanceView();
    void PlaceCamera();

    std::string mSpeedText; // reused buffers: the HUD writes no heap memory in steady play
    std::string mGearText;
};

} // namespace game
