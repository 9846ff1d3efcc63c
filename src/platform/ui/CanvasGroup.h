#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

namespace eng
{
class GameObject;
}

namespace eng::ui
{

// Fades, disables or makes click-through a whole branch of the UI. Nested groups multiply their
// alpha and AND their switches, unless a group ignores the groups above it.
class CanvasGroup : public Behaviour
{
public:
    float alpha() const { return mAlpha; } // 0..1
    void SetAlpha(float alpha);            // clamped to 0..1
    bool interactable() const { return mInteractable; }
    void SetInteractable(bool value) { mInteractable = value; }
    bool blocksRaycasts() const { return mBlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { mBlocksRaycasts = value; }
    bool ignoreParentGroups() const { return mIgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { mIgnoreParentGroups = value; }

    // What the enabled groups on `object` and its ancestors add up to.
    struct Effect
    {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject* object);
    static float EffectiveAlpha(const GameObject* object) { return EffectOn(object).alpha; }

    static void Bind(Binder<CanvasGroup>& b);

private:
    float mAlpha = 1.0f;
    bool mInteractable = true;
    bool mBlocksRaycasts = true;
    bool mIgnoreParentGroups = false;
};

} // namespace eng::ui
