#pragma once
// The Menu scene's progression content: the request board's four cards, the shop with its boards,
// help window, buy window and the 3D previews, the prestige panel and its main-menu button, the
// rewards on the controller's node, and the links from these panels to the menu's wallet and
// message window. The menu's builder calls FillProgressionPanels once its own nodes exist
// ("Canvas", "Canvas/4_QuestBoard", "Canvas/5_Shop", "Canvas/MessageWin", "Canvas/Notice",
// "Canvas/1_Main", "Item3D", "MenuManager", "LangChange"); a missing node leaves its part out.
namespace ds {
class Scene;
}

namespace ds::progression {

void FillProgressionPanels(Scene& scene);


// Where the prestige badge sits on the main menu.
inline constexpr const char* kPrestigeButtonPath = "Canvas/1_Main/Button Prestige";

}  // namespace ds::progression
