// Keeps the game library non-empty while its folders fill up.
namespace game
{
void Anchor() {}
} // namespace game
