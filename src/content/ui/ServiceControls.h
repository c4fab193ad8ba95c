#pragma once
// The platform-service components in the Menu and Game scenes, and the controls that reach them.
// Each is a build step of its scene, after the scene's own builders and before the overlays.
namespace ds {
class Scene;
namespace content {

// Menu: a root node "Services" (AdsController + AdRewardHandler, GameServices + ServicesMenu,
// GeneralShare), the PurchaseController on "MenuManager" (it answers the gold window's
// "BuyGold"), the gold window's packages from the product table with a "+1 gold" video, and the
// main menu's "Button Leaderboard", "Button Achievements" and "Button Share".
void AddMenuServices(Scene& scene);

// Game: a root node "Services" (AdsController + AdRewardHandler for the banner, the interstitial
// and the item box's video; GameServices; GeneralShare) and the end screen's "Button Share".
void AddGameServices(Scene& scene);

}  // namespace content
}  // namespace ds
