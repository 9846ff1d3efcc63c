#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <string>

namespace game
{

// Shows the caption `key` in its object's text label, and shows it again in the frame the
// interface language changes.
class LocalizedText : public eng::Behaviour
{
public:
    std::string key; // a key of the caption table

    void OnEnable() override;
    void LateUpdate() override;

    // Resolves the caption now (after a change of `key`).
    void Refresh();

    static void Bind(eng::Binder<LocalizedText>& b);

private:
    uint64_t mShownRevision = UINT64_MAX;
    std::string mShownKey;
};

} // namespace game
