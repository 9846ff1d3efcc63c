#include "ads/AdsLoader.h"
#include "flow/SceneNames.h"
#include "game/GameTestSupport.h"
#include "platform/engine/Registry.h"
#include "platform/ui/Button.h"
#include "profile/ProfileKeys.h"

#include <gtest/gtest.h>
#include <set>
#include <span>

namespace
{

using namespace eng;
using gametest::Game;

// Each row of the build list is registered at its index under its name, and opened by that name
// on its own it comes up with the ad sequencer's object, whether its builder makes one or not.
TEST(BuildList, EveryRowOpensByNameAtItsIndexWithTheAdSequencer)
{
    const std::span<const game::BuildListScene> rows = game::BuildList();
    for (int index = 0; index < static_cast<int>(rows.size()); ++index)
    {
        const std::string name(rows[static_cast<size_t>(index)].name);
        SCOPED_TRACE(name);
        Game g;
        SceneManager& scenes = g.runtime.scenes();
        ASSERT_EQ(scenes.sceneCountInBuildSettings(), static_cast<int>(rows.size()));
        EXPECT_EQ(scenes.BuildName(index), name);
        EXPECT_EQ(scenes.BuildIndexOf(name), index) << "a name is in the build list once";
        g.Open(name);
        ASSERT_NE(scenes.activeScene(), nullptr);
        EXPECT_EQ(scenes.activeScene()->buildIndex(), index);
        EXPECT_NE(game::AdsLoader::instance.Get(), nullptr);
    }
}

// Every scene builds, and every button binding in it names an operation its target's class
// registers, with the number of arguments the operation takes; scene names passed to the loader
// are in the build list.
TEST(BuildList, EverySceneBuildsAndEveryButtonBindingReachesARegisteredOperation)
{
    Game g;
    const ClassRegistry& registry = ClassRegistry::Instance();
    for (int index = 0; index < g.runtime.scenes().sceneCountInBuildSettings(); ++index)
    {
        uint64_t mark = Log::LastNumber();
        g.runtime.scenes().LoadScene(index);
        g.runtime.Step(gametest::kFrame);
        Scene* scene = g.runtime.scenes().activeScene();
        ASSERT_EQ(scene->buildIndex(), index);
        for (const LogLine& line : Log::LinesAfter(mark))
        {
            EXPECT_EQ(line.text.find("failed"), std::string::npos) << scene->name() << ": " << line.text;
        }
        int bindings = 0;
        scene->ForEachObject(
            [&](GameObject* object)
            {
                auto* button = object->GetComponent<ui::Button>();
                if (button == nullptr) return;
                for (const ui::PersistentCall& call : button->onClick.persistentCalls())
                {
                    ++bindings;
                    std::string where = scene->name() + ":" + PathOf(object) + " -> " + call.operation;
                    ASSERT_TRUE(call.target) << where;
                    const ClassInfo* info = registry.For(call.target.Get());
                    ASSERT_NE(info, nullptr) << where;
                    const OperationInfo* op = info->FindOperation(call.operation);
                    ASSERT_NE(op, nullptr) << where;
                    size_t given = call.passEventArguments ? 0 : call.arguments.size();
                    EXPECT_EQ(op->arity, given) << where;
                    if (call.operation == "LoadLevel")
                    {
                        EXPECT_GE(g.runtime.scenes().BuildIndexOf(call.arguments[0].get<std::string>()), 0)
                            << where;
                        std::string back = call.arguments[1].get<std::string>();
                        EXPECT_TRUE(back.empty() || g.runtime.scenes().BuildIndexOf(back) >= 0) << where;
                    }
                }
            });
        // The splash has nothing to press; every other screen of the game moves on by its
        // buttons. The ad test scenes, which build their own ads object, are driven through the
        // registry.
        if (index != game::kSplashSceneIndex &&
            !game::BuildList()[static_cast<size_t>(index)].buildsOwnAdsObject)
        {
            EXPECT_GT(bindings, 0) << scene->name();
        }
    }
}

TEST(BuildList, EveryRegisteredClassLinksToARegisteredParent)
{
    for (const ClassInfo* info : ClassRegistry::Instance().All())
    {
        if (!info->parentName.empty())
        {
            EXPECT_NE(info->parent, nullptr) << info->name << " names parent " << info->parentName;
        }
        std::set<std::string> names;
        for (const FieldInfo& field : info->fields)
            EXPECT_TRUE(names.insert(field.name).second) << info->name << "." << field.name << " twice";
        for (const OperationInfo& op : info->operations)
            EXPECT_TRUE(names.insert(op.name).second) << info->name << "." << op.name << " twice";
    }
}

TEST(ProfileKeys, CarKeysAreThePrefixAndTheDecimalIndex)
{
    EXPECT_EQ(game::CarKey(0), "Car0");
    EXPECT_EQ(game::CarKey(12), "Car12");
}

} // namespace
