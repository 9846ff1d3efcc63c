/*
 * Combines the canvas groups found from an object up through its ancestors into one alpha and two
 * switches. Nothing is cached: each query walks the hierarchy again, so a changed group or a new
 * parent takes effect at the next query.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"

#include <algorithm>

namespace eng::ui
{

void CanvasGroup::SetAlpha(float alpha)
{
    mAlpha = alpha >= 0.0f ? std::min(alpha, 1.0f) : 0.0f; // NaN reads as fully transparent
}

// A null object gives the defaults: opaque, interactable and blocking. Alphas of 0.5 on the object
// and 0.4 on its parent give 0.2.
CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject* object)
{
    Effect effect;
    for (const Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr;
         t = t->parent())
    {
        bool stop = false;
        for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>())
        {
            // A disabled group is skipped whole, so its ignore-parents flag does not end the walk
            // either.
            if (!group->enabled()) continue;
            effect.alpha *= group->mAlpha;
            effect.interactable = effect.interactable && group->mInteractable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->mBlocksRaycasts;
            stop = stop || group->mIgnoreParentGroups;
        }
        // Tested after the inner loop, so all enabled groups on this object count before its
        // ancestors are cut off.
        if (stop) break;
    }
    return effect;
}

void CanvasGroup::Bind(Binder<CanvasGroup>& b)
{
    b.Property<float>(
         "alpha", [](const CanvasGroup& g) { return g.alpha(); },
         [](CanvasGroup& g, const float& v) { g.SetAlpha(v); })
        .Property<bool>(
            "interactable", [](const CanvasGroup& g) { return g.interactable(); },
            [](CanvasGroup& g, const bool& v) { g.SetInteractable(v); })
        .Property<bool>(
            "blocksRaycasts", [](const CanvasGroup& g) { return g.blocksRaycasts(); },
            [](CanvasGroup& g, const bool& v) { g.SetBlocksRaycasts(v); })
        .Property<bool>(
            "ignoreParentGroups", [](const CanvasGroup& g) { return g.ignoreParentGroups(); },
            [](CanvasGroup& g, const bool& v) { g.SetIgnoreParentGroups(v); });
}

REGISTER_CLASS(CanvasGroup, Behaviour);

} // namespace eng::ui
