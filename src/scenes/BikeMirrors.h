#pragma once

#include <string>

namespace eng
{
class Transform;
} // namespace eng

namespace game
{

// A rear-view mirror on the left end of the handlebar: a glass showing the render texture of a
// rear-facing camera turned by `RearLookAt`. The camera draws only while the bike is active.
void AddMirror(eng::Transform* handlebar, const std::string& bikeName);

} // namespace game
