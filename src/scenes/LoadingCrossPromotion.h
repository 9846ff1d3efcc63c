#pragma once

namespace eng
{
class Transform;
}

namespace game
{

class CrossPromotion;

// The promotion on a loading window: under `window` a "CrossPromotion" panel with the large
// image (or video), the app's icon, title and account and an install button; and a root
// "CrossPromotion" object carrying the script, wired to that panel and to the account artwork.
// Every scene with a loading window calls it, so every load can show the promotion.
CrossPromotion* BuildLoadingCrossPromotion(eng::Transform* window);

} // namespace game
