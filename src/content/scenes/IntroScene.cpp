// The Intro scene: a black plane that fades away, the typed story with its shadow twin, the
// title, the two start-button sets and the load bar. The cipher's two texts sit in a hidden node.
#include "content/menu/MenuContent.h"
#include "content/menu/MenuUi.h"
#include "content/scenes/Scenes.h"
#include "menu/Intro.h"
#include "menu/LangChange.h"
#include "persistence/CodecSettings.h"
#include "platform/core/Scene.h"

namespace ds {

void BuildIntroScene(Scene& scene) {
  using content::MenuUi;
  using ui::At;
  art::RegisterUiArt();
  scene.CreateNode("Main Camera");
  Node& langNode = scene.CreateNode("LangChange");
  u_LangChange& lang = langNode.Add<u_LangChange>();
  MenuUi b{scene, lang};

  Node& introNode = scene.CreateNode("Intro");
  Intro& intro = introNode.Add<Intro>();
  intro.storyEn = content::kIntroStoryEn;
  intro.storyKo = content::kIntroStoryKo;
  Node* in = &introNode;

  Node& canvas = ui::MakeCanvas(scene, "Canvas");
  b.Img(ui::MakeFill(scene, canvas, "Background"), "", {0.04f, 0.05f, 0.06f, 1});

  // Never shown: the cipher's texts are scene data, read once at start.
  Node& keys = ui::MakeRect(scene, canvas, "KeyTexts", At({0, 0}, {0, 0}, {1, 1}));
  const CodecSettings& codec = CurrentCodecSettings();
  intro.kText[0] = &b.Txt(keys, "P", MenuUi::Full(), codec.passwordText, "", 1);
  intro.kText[1] = &b.Txt(keys, "V", MenuUi::Full(), codec.ivText, "", 1);
  for (auto& t : intro.kText) t->secret = true;
  keys.Hide();

  Node& t0 = ui::MakeRect(scene, canvas, "Title", At({0.5f, 0.5f}, {0, 120}, {760, 150}));
  b.Txt(t0, "Text", MenuUi::Full(), "DEADSTOCK", "데드스톡", 96, TextAnchor::MiddleCenter, content::kMenuAccent);
  Node& t1 = ui::MakeRect(scene, canvas, "SubTitle", At({0.5f, 0.5f}, {0, 30}, {760, 50}));
  b.Txt(t1, "Text", MenuUi::Full(), "warehouse zombie cleaning", "창고 좀비 청소", 30);
  intro.Title[0] = &t0;
  intro.Title[1] = &t1;

  // The story: its text, and a first child that shows the same string (the shadow).
  Node& story = ui::MakeRect(scene, canvas, "Story", At({0.5f, 0.5f}, {0, 60}, {1100, 420}));
  Text& shadow = b.Txt(story, "Shadow", At({0.5f, 0.5f}, {3, -3}, {1100, 420}), "", "", 30, TextAnchor::MiddleLeft,
                       {0, 0, 0, 0.7f});
  shadow.shadow = false;
  Text& st = story.Add<Text>();
  st.fontSize = 30;
  st.alignment = TextAnchor::MiddleLeft;
  st.lineSpacing = 1.2f;
  shadow.lineSpacing = 1.2f;
  intro.Title[2] = &story;

  Node& newSet = ui::MakeRect(scene, canvas, "Buttons New", At({0.5f, 0}, {0, 80}, {400, 110}));
  b.Btn(newSet, "Button Start", MenuUi::Full(), in, "StartButton", 0, "Start", "시작", content::kMenuAccent, 40);
  Node& oldSet = ui::MakeRect(scene, canvas, "Buttons Returning", At({0.5f, 0}, {0, 80}, {400, 110}));
  b.Btn(oldSet, "Button Continue", MenuUi::Full(), in, "StartButton", 1, "Continue", "이어하기", content::kMenuAccent, 40);
  oldSet.Hide();
  intro.buttons = {&newSet, &oldSet};

  Node& loadBar = ui::MakeRect(scene, canvas, "LoadBar", At({0.5f, 0}, {0, 60}, {800, 28}));
  b.Img(loadBar, art::kRoundSmall, {0.2f, 0.2f, 0.22f, 1});
  Node& bar = ui::MakeRect(scene, loadBar, "Bar", {{0, 0}, {1, 1}, {0, 0.5f}, {-400, 0}, {0, 0}});
  b.Img(bar, art::kRoundSmall, content::kMenuAccent);
  bar.localScale = {0, 1, 1};
  intro.loadBar = &loadBar;
  intro.loadingBar = &bar;

  Node& black = ui::MakeFill(scene, canvas, "BlackPlane");
  intro.blackPlane = &b.Img(black, "", {0, 0, 0, 1});
}

}  // namespace ds
