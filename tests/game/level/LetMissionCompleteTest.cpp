/*
 * Hands tagged colliders straight to the bike's trigger handler and advances the runtime in short
 * steps to check the timed sequences that follow. The end point leads through a freeze to a
 * completed run, water leads to a crash, and other contacts leave the ride going. Most tests share
 * the Ride fixture, which opens level 2 with its tutorial done; the last builds a bare runtime to
 * cover a scene that has no HUD.
 */
#include "game/level/LevelTestSupport.h"

#include "bike/BikeControl.h"
#include "level/Game_Manager.h"
#include "level/LetMissionComplete.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace
{

using leveltest::Level;

struct Ride : Level
{
    Ride() : Level(2) {}
    eng::GameObject& bike() const { return *game::Game_Manager::instance->active_Vehicle->gameObject(); }
    game::LetMissionComplete& trigger() const { return *bike().GetComponent<game::LetMissionComplete>(); }
    // The tagged object must exist and carry a box collider, since the result goes to the handler
    // as if physics had reported the contact.
    eng::Collider* Tagged(std::string_view tag) const
    {
        return eng::GameObject::FindWithTag(tag)->GetComponent<eng::BoxCollider>();
    }
};

TEST(LetMissionComplete, EndPointStopsEverythingThenFreezesThenCompletes)
{
    Ride ride;
    game::BikeControl& control = *ride.bike().GetComponent<game::BikeControl>();
    eng::Collider* end = ride.Tagged("EndPoint");
    // The arrival object is the end point's first child, so the order of children in the scene
    // matters here.
    eng::GameObject* arrival = end->transform()->GetChild(0)->gameObject();
    EXPECT_FALSE(arrival->activeSelf()) << "the arrival object waits for the bike";
    ride.trigger().OnTriggerEnter(end);

    EXPECT_TRUE(arrival->activeSelf());
    EXPECT_FALSE(ride.camera().enabled());
    EXPECT_FALSE(ride.hud().controls->activeSelf());
    EXPECT_FALSE(ride.bike().GetComponent<eng::AudioSource>()->enabled());
    // The checks straddle each deadline: 0.1 s is before the freeze at 0.2 s, and 0.25 s is after
    // it.
    ride.Advance(0.1f);
    EXPECT_FALSE(ride.bike().GetComponent<eng::Rigidbody>()->isKinematic());
    ride.Advance(0.15f);
    EXPECT_TRUE(ride.bike().GetComponent<eng::Rigidbody>()->isKinematic()) << "frozen 0.2 s after arrival";
    // The engine's stage sets the layers' volumes every step; they must stay silent.
    for (const eng::Ref<eng::AudioSource>& layer :
         {control.bikeSounds.IdleEngine, control.bikeSounds.LowEngine, control.bikeSounds.HighEngine})
        EXPECT_TRUE(layer->mute() || layer->volume() == 0.0f) << layer->gameObject()->name();

    // This brings the total to 1.65 s, just short of the scene change at 1.7 s; the next step
    // reaches 1.85 s.
    ride.Advance(1.4f);
    EXPECT_EQ(ride.scene(), "Game Play");
    ride.Advance(0.2f);
    EXPECT_EQ(ride.scene(), "Game Over") << "the results 1.5 s after the freeze";
    EXPECT_EQ(eng::PlayerPrefs::GetString(game::kGameOver), "LevelCompleted");
}

// The 1.7 s between arrival and the completion flag still count against the clock.
TEST(LetMissionComplete, ArrivingWithOneSecondLeftEndsAsTimeUp)
{
    Ride ride;
    // The clock runs out at 1.0 s, before the completion flag is due at 1.7 s, so the time-up
    // result wins and no reward is stored.
    ride.hud().mytime = 1.0f;
    ride.trigger().OnTriggerEnter(ride.Tagged("EndPoint"));
    ride.Advance(1.8f);
    EXPECT_EQ(ride.scene(), "Game Over");
    EXPECT_EQ(eng::PlayerPrefs::GetString(game::kGameOver), "TimeUp");
    EXPECT_EQ(eng::PlayerPrefs::GetInt(game::kTotalEarning), 0);
}

TEST(LetMissionComplete, WaterStopsTheCameraAndFailsTwoSecondsLater)
{
    Ride ride;
    ride.trigger().OnTriggerEnter(ride.Tagged("Water"));
    EXPECT_FALSE(ride.camera().enabled());
    // Unlike the end point, water leaves the controls on screen during the wait.
    EXPECT_TRUE(ride.hud().controls->activeSelf());
    ride.Advance(1.9f);
    EXPECT_EQ(ride.scene(), "Game Play");
    ride.Advance(0.2f);
    EXPECT_EQ(ride.scene(), "Game Over");
    EXPECT_EQ(eng::PlayerPrefs::GetString(game::kGameOver), "Crash");
}

TEST(LetMissionComplete, AnUntaggedTriggerAndACrashedBikeAtTheEndChangeNothing)
{
    Ride ride;
    eng::GameObject* other = eng::GameObject::Create("Puddle");
    other->SetTag("Untagged");
    auto* volume = other->AddComponent<eng::BoxCollider>();
    volume->SetIsTrigger(true);
    ride.trigger().OnTriggerEnter(volume);
    // The crash flag is set before the end point is touched, so the arrival must be refused at the
    // contact itself.
    ride.bike().GetComponent<game::BikeControl>()->crash = true;
    ride.trigger().OnTriggerEnter(ride.Tagged("EndPoint"));
    EXPECT_TRUE(ride.camera().enabled());
    EXPECT_TRUE(ride.hud().controls->activeSelf());
    // Two seconds outlast the 1.7 s arrival sequence, so one started by mistake would have changed
    // the scene by now.
    ride.Advance(2.0f);
    EXPECT_FALSE(ride.hud().isGameCompleted);
    EXPECT_EQ(ride.scene(), "Game Play");
}

// A scene without the level's HUD and follow camera: the triggers are noted once and ignored.
TEST(LetMissionComplete, WithoutAHudItLogsOnceAndDoesNothing)
{
    eng::Runtime runtime;
    // The instance is static and could still refer to a HUD from an earlier test, so it is cleared
    // explicitly.
    game::UIManager::instance = eng::Ref<game::UIManager>();
    eng::GameObject* bike = eng::GameObject::Create("Bike");
    auto* script = bike->AddComponent<game::LetMissionComplete>();
    eng::GameObject* end = eng::GameObject::Create("End");
    end->SetTag("EndPoint");
    auto* volume = end->AddComponent<eng::BoxCollider>();
    volume->SetIsTrigger(true);
    runtime.Step(gametest::kFrame);
    // Only lines logged after this number are counted, which leaves out any from setup or earlier
    // tests.
    const uint64_t before = eng::Log::LastNumber();
    script->OnTriggerEnter(volume);
    script->OnTriggerEnter(volume);
    int lines = 0;
    for (const eng::LogLine& line : eng::Log::LinesAfter(before))
        lines += line.text.find("LetMissionComplete") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

} // namespace
