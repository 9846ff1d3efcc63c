/*
 * Checks the garage screen: browsing bikes, buying one, selecting an owned one, the gliding camera
 * and the price list behind it. The tests drive the screen script either by taps on canvas paths
 * or by calling its button methods, then compare its flags and labels with the stored cash,
 * ownership and chosen vehicle. A purchase takes two steps, a confirmation dialog and then a yes,
 * and the tests look at the cash on both. The catalogue test needs no scene and compares the
 * garage rows with the bike models.
 */
#include "flow/LoadingManager.h"
#include "frontend/CamLerp.h"
#include "frontend/VehicleSelection.h"
#include "game/frontend/FrontendTestSupport.h"
#include "platform/engine/Transform.h"
#include "platform/math/VectorMath.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "scenes/BikeCatalogue.h"
#include "scenes/GarageCatalogue.h"
#include "scenes/Showroom.h"

#include <gtest/gtest.h>

namespace
{

using namespace eng;
using game::VehicleSelection;
using gametest::Game;
using gametest::kFrame;

struct Garage
{
    // The script's instance is dereferenced unchecked by the helpers below, so the scene has to be
    // opened here, before a test uses them.
    Garage() : g(fronttest::NoAds()) { g.Open("Vehicle Selection"); }
    VehicleSelection& v() { return *VehicleSelection::instance; }
    std::string price() { return v().PriceText->text(); }
    bool shown(const char* path) { return g.Object(path)->activeSelf(); }
    Game g;
};

TEST(Garage, AFreshProfileOwnsTheFirstBikeAndShowsItsStats)
{
    Garage s;
    EXPECT_EQ(PlayerPrefs::GetInt("Car0"), 1);
    EXPECT_EQ(s.price(), "OWNED");
    EXPECT_EQ(s.v().EarningText->text(), "0 Xp's");
    EXPECT_EQ(s.v().NameText->text(), game::BikeModels()[0].name);
    // Stats are whole numbers out of 100 and the bar's fill is a fraction: a value of 80 fills
    // 0.8.
    EXPECT_FLOAT_EQ(s.v().Speed->fillAmount(), static_cast<float>(s.v().SpeedValue[0]) / 100.0f);
    EXPECT_TRUE(s.shown("Canvas/selectbtn"));
    EXPECT_FALSE(s.shown("Canvas/Buybtn"));
    EXPECT_FALSE(s.shown("Canvas/LeftBtn"));
    EXPECT_TRUE(s.v().Lights[0]->activeSelf());
}

// Cash against the second bike's price, through the buttons a player taps.
struct PurchaseCase
{
    const char* name;
    // Relative to the price so that the cases survive a price change: -1 is one short, 0 leaves
    // nothing over after buying.
    int cashOverPrice; // "Earning" - Price[1]
    bool confirms;     // Select and Buy open the confirmation (else Select: insufficient, Buy: nothing)
};

class GaragePurchase : public ::testing::TestWithParam<PurchaseCase>
{
};

TEST_P(GaragePurchase, OpensTheRightDialogAndSpendsExactlyThePrice)
{
    const PurchaseCase& c = GetParam();
    Garage s;
    const int price = s.v().Price[1];
    // The stored cash is read when a button is pressed, so it is set up before the first tap.
    PlayerPrefs::SetInt(game::kEarning, price + c.cashOverPrice);
    s.g.Tap("Canvas/RightBtn");
    EXPECT_EQ(s.price(), std::to_string(price) + " Xp's");
    EXPECT_TRUE(s.shown("Canvas/Buybtn"));

    s.g.Tap("Canvas/Buybtn");
    EXPECT_EQ(s.v().IsUnlock, c.confirms);
    EXPECT_EQ(s.shown("Canvas/UnLockDialoge"), c.confirms);
    // Closes what Buy may have opened, so that the flags checked after SelectBtn come from
    // SelectBtn alone. It also runs in the case where no confirmation is open.
    s.v().UnlockNo();

    // A marker that is neither the first nor the second bike's index, so a store by SelectBtn
    // would show.
    PlayerPrefs::SetInt(game::kVehicle, 7);
    s.v().SelectBtn();
    EXPECT_EQ(s.v().IsUnlock, c.confirms);
    EXPECT_EQ(s.v().IsInsufficient, !c.confirms);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kVehicle), 7) << "a bike not owned is never chosen";
    if (!c.confirms)
    {
        s.g.Tap("Canvas/InsufficientCashDialoge/Panel/Ok");
        EXPECT_FALSE(s.v().IsInsufficient);
        // Refusing and dismissing the dialog cost nothing: the cash is what the test stored.
        EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), price + c.cashOverPrice);
        return;
    }
    s.g.Tap("Canvas/UnLockDialoge/Panel/Yes");
    // Price plus the extra, less the price, leaves just the extra: 0 in the exact case and 5000 in
    // the case well above.
    EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), c.cashOverPrice);
    EXPECT_EQ(PlayerPrefs::GetInt("Car1"), 1);
    EXPECT_EQ(s.price(), "OWNED");
    EXPECT_TRUE(s.shown("Canvas/selectbtn"));
    EXPECT_FALSE(s.shown("Canvas/Buybtn"));
    EXPECT_FALSE(s.v().IsUnlock);

    // A second confirmation (a double tap, a driver call) spends nothing more.
    s.v().UnlockYes();
    EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), c.cashOverPrice);
}

// Zero and minus one sit on either side of the limit, so a comparison that shut out the exact
// price would fail the first case.
INSTANTIATE_TEST_SUITE_P(Cash, GaragePurchase,
                         ::testing::Values(PurchaseCase{"ExactlyThePrice", 0, true},
                                           PurchaseCase{"OneBelow", -1, false},
                                           PurchaseCase{"WellAbove", 5000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Garage, UnlockYesWithoutAnOpenConfirmationOrEnoughCashBuysNothing)
{
    Garage s;
    s.v().RightBtnFun();
    const int price = s.v().Price[1];
    // Exactly enough cash, so the missing dialog is the only reason left for UnlockYes to refuse.
    PlayerPrefs::SetInt(game::kEarning, price);
    s.v().UnlockYes(); // no dialog open
    EXPECT_EQ(PlayerPrefs::GetInt("Car1"), 0);
    s.v().BuyBtn();
    ASSERT_TRUE(s.v().IsUnlock);
    // One short at the moment of the yes: the cash has to be compared again there, since the check
    // made when the dialog opened no longer holds. The refusal also closes the dialog.
    PlayerPrefs::SetInt(game::kEarning, price - 1); // spent elsewhere while the dialog was open
    s.v().UnlockYes();
    EXPECT_EQ(PlayerPrefs::GetInt("Car1"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kEarning), price - 1);
    EXPECT_FALSE(s.v().IsUnlock);
}

TEST(Garage, BrowsingStopsAtBothEndsAndMovesTheLight)
{
    Garage s;
    const int n = static_cast<int>(s.v().Cars.size());
    ASSERT_GE(n, 2);
    s.v().LeftBtnFun();
    EXPECT_EQ(s.v().carindex, 0);
    EXPECT_FALSE(s.shown("Canvas/LeftBtn"));
    // Reaching the last bike takes n - 1 presses; the three extra ones must leave the index at the
    // end.
    for (int i = 0; i < n + 2; ++i)
        s.v().RightBtnFun();
    EXPECT_EQ(s.v().carindex, n - 1);
    EXPECT_FALSE(s.shown("Canvas/RightBtn"));
    EXPECT_TRUE(s.shown("Canvas/LeftBtn"));
    EXPECT_EQ(s.v().NameText->text(), game::BikeModels()[static_cast<size_t>(n - 1)].name);
    // Exactly one light may be on, the one of the bike shown; the others have to be switched off
    // as browsing passes them.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(s.v().Lights[static_cast<size_t>(i)]->activeSelf(), i == n - 1) << i;
    for (int i = 0; i < n + 2; ++i)
        s.v().LeftBtnFun();
    EXPECT_EQ(s.v().carindex, 0);
    EXPECT_FALSE(s.shown("Canvas/LeftBtn"));
    EXPECT_TRUE(s.shown("Canvas/RightBtn"));
}

TEST(Garage, ABikeIndexSetFromOutsideTheListIsRefusedNotIndexed)
{
    Garage s;
    // Limits the log search to lines written after this point, so an earlier message can't satisfy
    // it.
    uint64_t mark = Log::LastNumber();
    // Written past the buttons, which keep the index within the list. Each of the three calls
    // below must cope with it without reaching into the lists.
    s.v().carindex = 99;
    s.v().SelectBtn();
    s.v().RightBtnFun();
    s.v().BuyBtn();
    EXPECT_TRUE(Log::Contains("outside 0..", mark));
    EXPECT_FALSE(s.v().IsUnlock);
    EXPECT_EQ(PlayerPrefs::GetInt(game::kVehicle), 0);
}

TEST(Garage, SelectingAnOwnedBikeStoresItAndLoadsTheLevelList)
{
    Garage s;
    s.g.Tap("Canvas/selectbtn");
    EXPECT_EQ(PlayerPrefs::GetInt(game::kVehicle), 0);
    EXPECT_EQ(game::LoadingManager::instance->loadingSceneName, "Level Selection");
    EXPECT_TRUE(s.shown("Canvas/LoadingWindow"));
}

TEST(GarageCamera, GlidesRoundTheOriginAndSitsOnTheTargetAfterFiveSeconds)
{
    Garage s;
    auto* cam = s.g.Get<game::CamLerp>("Main Camera");
    ASSERT_NE(cam, nullptr);
    // The children of parent are the camera's stops and num is the index of the current one, so
    // child 1 is where a single press to the right leads.
    Transform* target = cam->parent->GetChild(1);
    const float radius = Vector3::Magnitude(target->position());
    s.g.Tap("Canvas/RightBtn"); // both the list and the camera move
    EXPECT_EQ(cam->num, 1);
    s.g.Advance(0.2f);
    // The distance from the origin tells an arc from a chord: between stops 90 degrees apart, the
    // middle of a chord lies at about 0.71 of the radius, far outside the 5 percent allowed below.
    const Vec3 mid = cam->transform()->position();
    // A straight line between two points of the circle would pass well inside it.
    EXPECT_NEAR(Vector3::Magnitude(mid), radius, 0.05f * radius);
    EXPECT_GT(Vector3::Distance(mid, target->position()), 0.5f) << "still on its way";
    s.g.Advance(5.0f);
    EXPECT_LT(Vector3::Distance(cam->transform()->position(), target->position()), 1e-2f);

    for (int i = 0; i < 10; ++i)
        cam->OnNext();
    EXPECT_EQ(cam->num, cam->parent->childCount() - 1);
    // The index stays at the last stop, but t goes back to 0 on each press, even one that can't
    // move on.
    EXPECT_EQ(cam->t, 0.0f) << "a press at the end restarts the glide";
    for (int i = 0; i < 10; ++i)
        cam->OnPrevious();
    EXPECT_EQ(cam->num, 0);
}

TEST(GarageCatalogue, FollowsTheBikeCatalogueAndPricesAnEconomy)
{
    const auto& models = game::BikeModels();
    auto rows = game::GarageRows();
    // Asserted, not just expected, because the loop uses one index for both lists.
    ASSERT_EQ(rows.size(), models.size()) << "every bike of vehicleList has a price and ratings";
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].name, models[i].name) << "row " << i << " is another bike";
        for (int rating : {game::SpeedRating(rows[i].ride), game::AccelerationRating(rows[i].ride),
                           game::HandlingRating(rows[i].ride), game::GripRating(rows[i].ride)})
        {
            EXPECT_GE(rating, 0);
            EXPECT_LE(rating, 100);
        }
        // The first row has no row before it to compare with; from the second on, prices must rise
        // strictly.
        if (i > 0)
        {
            EXPECT_GT(rows[i].price, rows[i - 1].price);
        }
    }
    EXPECT_EQ(rows[0].price, 0);
    // Two or three first completions (740 to 950 each) buy the second bike.
    EXPECT_GT(rows[1].price, 950);
    // With the line before, the second bike costs from 951 to 2220.
    EXPECT_LE(rows[1].price, 3 * 740);
    // The last needs most of the fifteen levels at the middle tiers.
    EXPECT_GT(rows.back().price, 8 * 740);
    // Fifteen levels at 620 make 9300, the most the last bike may cost; the lower bound is 8 times
    // 740, or 5920.
    EXPECT_LE(rows.back().price, 15 * 620);
}

} // namespace
