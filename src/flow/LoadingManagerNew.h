#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace eng::ui
{
class Slider;
}

namespace game
{

// A simpler loading display: a slider, a percentage text and a row of dots that fill up and
// restart every 2 s. The loaded scene activates as soon as it is built.
class LoadingManagerNew : public eng::Behaviour
{
public:
    static constexpr float kFirstDotsDelay = 0.02f; // s before the dots first start
    static constexpr float kDotsCycle = 2.0f;       // s between restarts of the dots
    static constexpr float kDotInterval = 0.5f;     // s between two dots

    static eng::Ref<LoadingManagerNew> instance;

    std::vector<eng::Ref<eng::ui::Image>> loadingImages; // the dots, shown one after another
    eng::Ref<eng::ui::Slider> loadingBar;                // progress 0..1
    eng::Ref<eng::ui::Text> loadingText;                 // progress as "45 %"

    void Awake() override;
    void Start() override;

    void StartLoading();
    void LoadLevel(std::string name);

    // The label for progress p in 0..1: p × 100 rounded, then " %".
    static std::string PercentText(float p);

    static void Bind(eng::Binder<LoadingManagerNew>& b);

private:
    eng::Routine Dots();
    eng::Routine LoadAsync(std::string name);

    eng::RoutineHandle mDotsRoutine;
};

} // namespace game
