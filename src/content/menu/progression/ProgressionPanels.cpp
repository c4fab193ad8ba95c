/*
 * Builds the contents of the menu's request board and shop, creates the prestige panel, and
 * connects them to the components that run them. The entry function finds the scene's nodes by
 * path, sets the shared links through which the panels reach the menu manager and the message
 * window, and then calls one builder per panel. Each builder makes nodes, binds buttons to an
 * operation name and a mode number, and stores the nodes in its component's lists, where the
 * position carries meaning. The top bar and the windows are reordered last, since nodes added
 * later would otherwise draw over them.
 */
#include "content/menu/progression/ProgressionPanels.h"

#include <cmath>

#include "content/art/SoldierArt.h"
#include "content/menu/MenuUi.h"
#include "content/menu/progression/ItemCatalogue.h"
#include "feedback/AudioManager.h"
#include "menu/DailyReward.h"
#include "menu/ItemManager.h"
#include "menu/LangChange.h"
#include "menu/MenuManager.h"
#include "menu/MessageWin.h"
#include "menu/Prestige.h"
#include "menu/ProgressionLinks.h"
#include "menu/Request.h"
#include "menu/RequestBoard.h"
#include "menu/ShopInformation.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "player/Player.h"

namespace ds::progression {
namespace {

using content::MenuUi;
using ui::At;
using ui::MakeRect;

// The request cards are white, so their lines need a dark colour in place of the white default of
// the text builder.
const Vec4 kCardText{0.12f, 0.12f, 0.14f, 1};
const Vec4 kDark{0.1f, 0.1f, 0.1f, 1};
const Vec4 kPreviewStage{0.14f, 0.15f, 0.18f, 1};  // the shop's window reads as a lit stage in the dark panel

// Turns a preview model slowly so its shape reads.
class PreviewSpin : public Component {
 public:
  float degreesPerSecond = 30;
  // Scaling by the frame time keeps the speed the same at any frame rate: at 30 degrees a second,
  // a full turn takes 12 seconds.
  void OnFrame() override { node().Rotate({0, degreesPerSecond * time().deltaTime, 0}); }
};

// Keeps the preview camera's field of view such that the shop's window shows `span` metres
// across at the camera's distance, whatever the screen's shape: every model fits between the
// arrows.
class PreviewFraming : public Component {
 public:
  // The interface node whose width on screen sets the framing; while it is empty, the field of
  // view is left alone.
  Weak<Node> window;
  float span = 1.9f;
  // Not measured from the scene: if the camera is placed at another distance from the models, this
  // must change with it.
  float distance = 3;
  // Framing on show as well as on each frame sets the view before the first frame update, and
  // later updates follow a change of screen size.
  void OnShow() override { Frame(); }
  void OnFrame() override { Frame(); }

 private:
  void Frame() {
    Node* w = window.Get();
    Camera* cam = node().Get<Camera>();
    if (!w || !cam) return;
    const Vec2 px = ui::ScreenSize(*w), screen = Camera::ScreenSize();
    // A window without a width would mean a division by zero below, so the last field of view
    // stays.
    if (px.x <= 0 || screen.y <= 0) return;
    // The field of view is vertical and covers the whole screen, so the span is first scaled from
    // window width to screen height. A window 280 pixels wide on a screen 720 high gives 1.9 * 720
    // / 280, about 4.9 metres of height, and at distance 3 an angle of about 78 degrees.
    cam->fieldOfView = glm::degrees(2.f * std::atan(span * 0.5f / distance * screen.y / px.x));
  }
};

// Fills the shop's window while the preview is away (a notice or a window is open, the models
// are switching boards), so it never shows as a hole.
class PreviewCurtain : public Component {
 public:
  Weak<Node> models;
  // Checked each frame because the models are shown and hidden elsewhere. The image is on when the
  // models are missing or hidden and off when they show, as it would cover them.
  void OnFrame() override {
    Node* m = models.Get();
    if (Image* img = node().Get<Image>()) img->SetEnabled(!m || !m->IsShown());
  }
};

// While the shop panel is open, the menu's opaque backdrop and the main menu behind it step aside
// so the 3D preview is seen through the panel; they come back when the panel closes.
class PreviewBackdrop : public Component {
 public:
  std::vector<std::string> paths{"Canvas/Background", "Canvas/Title", "Canvas/1_Main"};
  void OnShow() override {
    hidden_.clear();
    for (const auto& p : paths)
      if (Node* n = scene().FindByPath(p); n && n->IsShownSelf()) {
        // A node is recorded only if it was showing, so closing the shop doesn't reveal one that
        // was already hidden for another reason.
        n->Hide();
        hidden_.push_back(n);
      }
  }
  void OnHide() override {
    // A recorded node may be gone by now, hence the test of each handle before showing it.
    for (auto& n : hidden_)
      if (n) n->Show();
    hidden_.clear();
  }

 private:
  std::vector<Weak<Node>> hidden_;
};

// Moves a node to the end of its parent's children, so it draws above what was added later.
void BringToFront(Node* n) {
  // Nodes without a parent have no siblings to move past. Called for several siblings in turn,
  // this stacks them in call order, with the last one on top.
  if (!n || !n->Parent()) return;
  // Must be read before detaching, because the node no longer knows its parent afterwards.
  Node* parent = n->Parent();
  n->SetParent(nullptr, false);
  n->SetParent(parent, false);
}

// Adds the request component and its cards. A card's index is used twice, as the mode its button
// passes to RequestSelect and as its place in requestBoard, so both must keep the same order.
void BuildCards(Scene& s, MenuUi& b, Node& board, Node* messageWin) {
  Request& req = board.Add<Request>();
  req.messageWin = messageWin;
  for (int i = 0; i < Request::kCards; ++i) {
    // Cards stand 260 apart and are 240 wide, leaving gaps of 20: card 0 is centred at -390, card
    // 1 at -130. The empty label makes the button builder add no text, since the lines below fill
    // the card.
    Node& card = b.Btn(board, "Card " + std::to_string(i), At({0.5f, 0.5f}, {-390.f + 260.f * i, 20}, {240, 330}), &board,
                       "RequestSelect", i, "", "", Vec4(1));
    auto& rb = card.Add<RequestBoard>();
    // The order here is the order on the card from top to bottom: company is 40 below the top
    // edge, mission 84, and reward, the sixth, 260.
    Weak<Text>* lines[] = {&rb.company, &rb.mission, &rb.difficulty, &rb.size, &rb.numbers, &rb.reward};
    for (int k = 0; k < 6; ++k) {
      Node& line = MakeRect(s, card, "Line " + std::to_string(k), At({0.5f, 1}, {0, -40.f - 44.f * k}, {220, 40}));
      Text& t = line.Add<Text>();
      t.fontSize = 22;
      t.minFontSize = 15;
      t.alignment = TextAnchor::MiddleLeft;
      t.color = kCardText;
      t.wrap = false;
      *lines[k] = &t;
    }
    // Created after the lines so that it draws over them, and hidden below until the request is
    // finished.
    Node& mark = MakeRect(s, card, "Clear", MenuUi::Full());
    // The stamp over a finished card: its lines stay faintly readable under it.
    b.Img(mark, art::kRound, {0.1f, 0.45f, 0.2f, 0.85f});
    Text& stamp = b.Txt(mark, "Text", MenuUi::Full(), "CLEAR", "완료", 48);
    stamp.color = {1, 1, 1, 1};
    mark.Hide();
    rb.clear = &mark;
    req.requestBoard.push_back(&card);
  }
  b.Btn(board, "Button AD", At({1, 0}, {-24, 24}, {320, 88}, {1, 0}), &board, "Refresh", 0, "New requests (AD)",
        "새 의뢰 (광고)", content::kMenuGrey, 26);
}

// A model per item, in rows at the heights the shop aims the camera at.
void BuildModels(Scene& s, ItemManager& shop, Node& models, Node& window) {
  // Board, row height, item count and target list share one index. The counts add up to the
  // catalogue's 19 items, so a new item needs a larger count here and a model below.
  const float heights[4] = {0.65f, -3.12f, -7.1f, -11.1f};
  const int counts[4] = {4, 6, 6, 3};
  std::vector<Weak<Node>>* lists[4] = {&shop.itemWps3D, &shop.itemSps3D, &shop.itemAcs3D, &shop.itemRob3D};
  const Vec4 grey{0.6f, 0.62f, 0.65f, 1}, green{0.25f, 0.45f, 0.25f, 1}, red{0.8f, 0.15f, 0.15f, 1};
  for (int b = 0; b < 4; ++b) {
    Node& group = s.CreateNode("Board " + std::to_string(b), &models);
    shop.itemsMain3D.push_back(&group);
    for (int k = 0; k < counts[b]; ++k) {
      Node& slot = s.CreateNode("Item " + std::to_string(k), &group);
      // Items stand 3 metres apart, while the window shows 1.9 metres across, so a neighbour stays
      // out of view.
      slot.localPosition = {3.f * static_cast<float>(k), heights[b], 0};
      Node& m = s.CreateNode("Model", &slot);
      m.Add<PreviewSpin>();
      // The shop gets the slot, not the model: the slot keeps its place in the row while the model
      // beneath it spins, scales or shifts.
      lists[b]->push_back(&slot);
      switch (b) {
        case 0:
          m.localScale = Vec3(1.2f);
          // The gun builder is given numbers from 1, so item 0 asks for gun 1.
          art::BuildGun(m, k + 1);
          break;
        case 1:
          switch (k) {
            case 0: art::Part(m, "Body", "sphere", {0, 0, 0}, Vec3(0.35f), green); break;
            case 1: art::Part(m, "Body", "cube", {0, 0, 0}, {0.6f, 0.4f, 0.25f}, Vec4(0.95f, 0.95f, 0.95f, 1));
              art::Part(m, "Cross", "cube", {0, 0, -0.13f}, {0.3f, 0.08f, 0.02f}, red);
              art::Part(m, "Cross2", "cube", {0, 0, -0.13f}, {0.08f, 0.3f, 0.02f}, red); break;
            case 2: art::Part(m, "Body", "cube", {0, 0, 0}, {0.18f, 0.6f, 0.35f}, grey); break;
            case 3: art::Part(m, "Body", "cylinder", {0, 0, 0}, {0.12f, 0.25f, 0.12f}, grey);
              art::Part(m, "Dot", "sphere", {0, 0.28f, 0}, Vec3(0.08f), red); break;
            case 4: art::Part(m, "Body", "cube", {0, 0, 0}, {0.6f, 0.5f, 0.3f}, {0.5f, 0.35f, 0.2f, 1}); break;
            default: art::Part(m, "Lamp", "sphere", {0, 0.1f, 0}, Vec3(0.35f), {1, 0.9f, 0.6f, 1});
              art::Part(m, "Base", "cylinder", {0, -0.2f, 0}, {0.15f, 0.1f, 0.15f}, grey); break;
          }
          break;
        case 2: {
          // The tilt sits on a node of its own below the spinning one. The spin then still turns
          // about the vertical axis, with the accessory standing upright.
          Node& upright = s.CreateNode("Upright", &m);
          upright.SetLocalEulerAngles({-90, 0, 0});
          upright.localScale = Vec3(1.6f);
          art::BuildAccessory(upright, k);
          break;
        }
        default:
          // The first two items on this board are the pets; the third is the pet energy, drawn as
          // a capped cell.
          if (k < 2) {
            m.localPosition.y = -0.4f;
            art::BuildPet(m, k);
          } else {
            art::Part(m, "Cell", "cylinder", {0, 0, 0}, {0.3f, 0.3f, 0.3f}, {0.2f, 0.85f, 0.4f, 1});
            art::Part(m, "Cap", "cylinder", {0, 0.33f, 0}, {0.12f, 0.05f, 0.12f}, grey);
          }
          break;
      }
    }
  }
  // Camera and lights are children of the models node, so hiding that node turns off the whole
  // preview at once.
  Node& cam = s.CreateNode("Item Camera", &models);
  Camera& c = cam.Add<Camera>();
  c.depth = 10;
  // A starting value; the framing component replaces it as soon as the window has a size.
  c.fieldOfView = 40;
  c.clearColor = kPreviewStage;
  cam.Add<PreviewFraming>().window = &window;
  shop.itemCamera = &cam;
  Node& light = s.CreateNode("Item Light", &models);
  light.SetLocalEulerAngles({40, 30, 0});
  Light& l = light.Add<Light>();
  l.type = Light::Type::Directional;
  l.intensity = 1.8f;
  // A lamp beside the camera keeps the dark gun metal readable.
  Node& lamp = s.CreateNode("Item Lamp", &cam);
  // As a child of the camera the lamp travels with it from item to item, so each model is lit from
  // the same side.
  lamp.localPosition = {0.8f, 1.2f, 0.5f};
  Light& fill = lamp.Add<Light>();
  fill.type = Light::Type::Point;
  fill.intensity = 1.6f;
  fill.range = 8;
}

// Creates the shop's component early, because the later steps fill its fields and bind their
// buttons to its panel. The scene's 3D node is optional: without it the panel still gets its
// lists, buttons and windows, but no models or preview camera.
void BuildShop(Scene& s, MenuUi& b, Node& shopPanel, Node* notice, MenuManager* menu, Node* item3D) {
  // The panel is opaque but for its window onto the 3D preview, in the middle of the screen where
  // the preview camera puts the item; around the panel the menu's own backdrop stays.
  Node& window = MakeRect(s, shopPanel, "Preview", At({0.5f, 0.5f}, {0, 42}, {280, 260}));
  if (Image* bg = shopPanel.Get<Image>()) {
    bg->backdrop = {0.06f, 0.07f, 0.08f, 1};
    bg->cutout = &window;
  }
  ItemManager& shop = shopPanel.Add<ItemManager>();
  shopPanel.Add<PreviewBackdrop>();
  shop.itemData = ShopCatalogue();
  shop.notice = notice;
  if (menu) shop.winDon = menu->donWin;
  Node* sp = &shopPanel;

  shop.inforamationText = &b.Txt(shopPanel, "Title", At({0.5f, 1}, {0, -100}, {560, 44}), "", "", 30);
  shop.inforamationText->minFontSize = 20;
  Node& select = MakeRect(s, shopPanel, "Image Select", At({0, 0.5f}, {20, 202}, {250, 100}, {0, 0.5f}));
  b.Img(select, art::kRound, content::kMenuAccent);
  // The highlight is made before the board buttons, so they draw over it and it shows as a frame:
  // 250 by 100 behind buttons of 230 by 84, starting at the first button's height.
  shop.buttonSelect = &select;
  const char* en[4] = {"Weapon", "Support", "Accessory", "Pet"};
  const char* ko[4] = {"무기", "지원", "액세서리", "펫"};
  const float ys[4] = {202, 83, -38, -158};
  for (int i = 0; i < 4; ++i)
    b.Btn(shopPanel, shop.boardButtonNames[static_cast<size_t>(i)], At({0, 0.5f}, {30, ys[i]}, {230, 84}, {0, 0.5f}), sp,
          "ResetView", i, en[i], ko[i], content::kMenuGrey);

  // The information panels, one per board, and the help window. Lines 0 to 4 keep to one line
  // (a long name shrinks); line 5, the description, may take two.
  for (int i = 0; i < 4; ++i) {
    Node& w = MakeRect(s, shopPanel, "Board " + std::to_string(i), At({1, 0.5f}, {-24, 0}, {360, 360}, {1, 0.5f}));
    b.Img(w, art::kRound, {0.15f, 0.16f, 0.19f, 1}, true);
    auto& info = w.Add<ShopInformation>();
    for (int l = 0; l < 7; ++l) {
      const float top = -20.f - 44.f * static_cast<float>(l) - (l == 6 ? 46.f : 0.f);
      const float height = l == 5 ? 90.f : 44.f;
      Node& line = MakeRect(s, w, "Line " + std::to_string(l), At({0.5f, 1}, {0, top}, {330, height}, {0.5f, 1}));
      Text& t = line.Add<Text>();
      t.fontSize = l == 5 ? 20 : 22;
      t.minFontSize = 14;
      t.wrap = l >= 5;
      t.alignment = TextAnchor::UpperLeft;
      info.informationText.push_back(&t);
    }
    w.Hide();
    // Places 0 to 3 in this list are the boards' information panels; the help window is added
    // after them as place 4, so the order of these steps matters.
    shop.shopWin.push_back(&w);
  }
  // Under the window: owned, the count of a consumable, in use.
  shop.getItemIcon = &b.Txt(shopPanel, "Owned", At({0.5f, 0}, {-120, 158}, {170, 40}), "Owned", "보유 중", 26,
                            TextAnchor::MiddleCenter, content::kMenuAccent).node();
  // The node is kept rather than the text, so the shop can show or hide the label as a whole.
  shop.useIcon = &b.Txt(shopPanel, "InUse", At({0.5f, 0}, {120, 158}, {170, 40}), "In use", "사용 중", 26,
                        TextAnchor::MiddleCenter, {0.4f, 0.9f, 0.5f, 1}).node();
  shop.getNumber = &b.Txt(shopPanel, "Count", At({0.5f, 0}, {0, 158}, {60, 40}), "", "", 30);
  shop.getNumber->minFontSize = 18;
  // Both arrows call the same operation; the mode gives the direction, 0 for previous and 1 for
  // next.
  b.Btn(shopPanel, "Button Prev", At({0.5f, 0.5f}, {-182, 42}, {64, 110}), sp, "ShowItemArrow", 0, "<", "", content::kMenuGrey, 44);
  b.Btn(shopPanel, "Button Next", At({0.5f, 0.5f}, {182, 42}, {64, 110}), sp, "ShowItemArrow", 1, ">", "", content::kMenuGrey, 44);
  b.Btn(shopPanel, "Button Buy", At({1, 0}, {-214, 24}, {180, 88}, {1, 0}), sp, "BuyItem", 0, "Buy", "구매");
  b.Btn(shopPanel, "Button Upgrade", At({1, 0}, {-24, 24}, {180, 88}, {1, 0}), sp, "Upgrade", 0, "Upgrade", "강화");
  b.Btn(shopPanel, "Button Use", At({0.5f, 0}, {0, 40}, {200, 88}, {0.5f, 0}), sp, "UseMountItem", 0, "Use", "장착",
        content::kMenuGrey);
  b.Btn(shopPanel, "Button Help", At({0.5f, 1}, {-250, -18}, {64, 64}, {0.5f, 1}), sp, "HelpWin", 0, "?", "", content::kMenuGrey, 40);

  Node& help = b.Panel(shopPanel, "Image Win Help", At({0.5f, 0.5f}, {0, 0}, {940, 480}));
  b.Txt(help, "Text", At({0.5f, 1}, {0, -40}, {860, 280}, {0.5f, 1}),
        "Pick a board on the left and browse with the arrows.\nBuy with coins, upgrade weapons up to level 99,\n"
        "and press Use to take an item into the next level.\nThe double bag doubles every consumable you buy.",
        "왼쪽에서 보드를 고르고 화살표로 둘러보세요.\n코인으로 구매하고, 무기는 99레벨까지 강화하며,\n"
        "장착을 눌러 다음 레벨에 가져가세요.\n더블 가방은 구매하는 소모품을 두 배로 늘립니다.",
        28)
      .minFontSize = 18;
  Node& toggle = MakeRect(s, help, "Toggle", At({0, 0}, {40, 40}, {70, 70}, {0, 0}));
  b.Img(toggle, art::kRoundSmall, content::kMenuGrey, true);
  Node& check = MakeRect(s, toggle, "Checkmark", At({0.5f, 0.5f}, {0, 0}, {44, 44}));
  b.Img(check, art::kCircle, content::kMenuAccent);
  Switch& sw = toggle.Add<Switch>();
  Weak<ItemManager> ws = &shop;
  // The switch's new value is ignored: any change calls HelpWin with 1, while the help button
  // passes 0 and the close button 3.
  sw.onValueChanged = [ws](bool) {
    if (ItemManager* m = ws.Get()) m->HelpWin(1);
  };
  b.Txt(help, "Label", At({0, 0}, {130, 40}, {420, 70}, {0, 0}), "Do not show again", "다시 보지 않기", 26,
        TextAnchor::MiddleLeft)
      .minFontSize = 18;
  b.Btn(help, "Button Close", At({1, 0}, {-24, 30}, {200, 80}, {1, 0}), sp, "HelpWin", 3, "OK", "확인");
  help.Hide();
  shop.shopWin.push_back(&help);

  // The shop's own buy window: its confirm passes 1, its cancel 0.
  Node& buy = b.Panel(shopPanel, "BuyWin", At({0.5f, 0.5f}, {0, 0}, {720, 360}));
  Text& info = b.Txt(buy, "Info", At({0.5f, 1}, {0, -24}, {660, 90}, {0.5f, 1}), "", "", 35);
  info.minFontSize = 20;
  Text& item = b.Txt(buy, "Item", At({0.5f, 0.5f}, {0, 10}, {660, 90}), "", "", 25, TextAnchor::MiddleCenter,
                     content::kMenuAccent);
  item.minFontSize = 16;
  b.Btn(buy, "Button OK", At({0.5f, 0}, {-150, 30}, {260, 88}, {0.5f, 0}), sp, "BuyItemOK", 1, "OK", "확인");
  b.Btn(buy, "Button Cancel", At({0.5f, 0}, {150, 30}, {260, 88}, {0.5f, 0}), sp, "BuyItemOK", 0, "Cancel", "취소",
        content::kMenuGrey);
  buy.Hide();
  // The shop confirms purchases in this window of its own, not in the menu's shared message
  // window.
  shop.messageWin = &buy;
  Weak<Text> wInfo = &info, wItem = &item;
  // Lets code that knows only the scene's links write into the buy window. The handles are tested
  // on each call, as the texts may no longer exist.
  LinksOf(s).messageInfo = [wInfo, wItem](int infoSize, const std::string& text, int itemSize, const std::string& itemName) {
    if (Text* t = wInfo.Get()) {
      t->fontSize = infoSize;
      t->text = text;
    }
    // An empty item name leaves the second line and its size as they were; it does not blank the
    // line.
    if (Text* t = wItem.Get(); t && !itemName.empty()) {
      t->fontSize = itemSize;
      t->text = itemName;
    }
  };

  if (item3D) {
    Node& models = s.CreateNode("Models", item3D);
    // Starts hidden, so neither the preview camera nor its lights are active until the preview is
    // shown.
    models.Hide();
    shop.item3DParent = &models;
    BuildModels(s, shop, models, window);
    // The same colour as the preview camera's background, so the switch between this image and the
    // 3D view doesn't flash.
    b.Img(window, "", kPreviewStage);
    window.Add<PreviewCurtain>().models = &models;
    // Sits on the 3D node itself and passes on to the shop through this reference.
    item3D->Add<ItemPreviewRelay>().shop = &shop;
  }
}

// Creates the whole panel, hidden, and then adds the main menu's button that opens it. If the main
// menu isn't found, the panel is still built but gets no button there.
void BuildPrestige(Scene& s, MenuUi& b, Node& canvas, Node* messageWin, Node* notice) {
  Node& panel = b.Panel(canvas, "7_Prestige", At({0.5f, 0.5f}, {0, -42}, {1180, 580}));
  b.Txt(panel, "Header", At({0.5f, 1}, {0, -50}, {760, 64}), "Prestige", "프레스티지", 44, TextAnchor::MiddleCenter,
        content::kMenuAccent);
  b.Txt(panel, "Text", At({0.5f, 1}, {0, -140}, {1000, 100}),
        "Clear all four stages to prestige: the play data starts over,\nkills score more and the warehouses change. "
        "Purchases stay.",
        "네 개의 스테이지를 모두 클리어하면 프레스티지할 수 있습니다.\n플레이 데이터는 초기화되고 점수가 올라갑니다. 구매는 유지됩니다.",
        26)
      .minFontSize = 18;
  Prestige& p = panel.Add<Prestige>();
  p.messageWin = messageWin;
  p.notice = notice;
  // Place 0 is the arrow's position before any prestige, left of the badges. The loop then adds
  // one position per badge, so targetPos is indexed by level, whereas prestiges starts at level 1:
  // level 2 is targetPos[2] but prestiges[1].
  p.targetPos.push_back({-420, -20, 0});
  for (int i = 0; i < Prestige::kMaxLevel; ++i) {
    // Badges stand 120 apart: level 1 at -360, level 2 at -240.
    const float x = -360.f + 120.f * static_cast<float>(i);
    Node& badge = MakeRect(s, panel, "Badge " + std::to_string(i + 1), At({0.5f, 0.5f}, {x, 20}, {100, 100}));
    b.Img(badge, PrestigeBadge(i + 1));
    badge.Hide();
    p.prestiges.push_back(&badge);
    p.targetPos.push_back({x, -60, 0});
  }
  Node& effect = MakeRect(s, panel, "Effect", At({0.5f, 0.5f}, {0, 20}, {120, 120}));
  b.Img(effect, art::kCircle, {1, 0.9f, 0.4f, 0.35f});
  effect.Hide();
  p.effect = &effect;
  Node& arrow = MakeRect(s, panel, "Arrow", At({0.5f, 0.5f}, {-420, -60}, {60, 40}));
  b.Txt(arrow, "Text", MenuUi::Full(), "^", "", 40, TextAnchor::MiddleCenter, content::kMenuAccent);
  p.arrow = &arrow;
  Node* pn = &panel;
  p.upgradeBTN = &b.Btn(panel, "Button Upgrade", At({0.5f, 0}, {0, 40}, {340, 96}, {0.5f, 0}), pn, "PrestigeMessageWin", 0,
                        "Prestige", "프레스티지");
  b.Btn(panel, "Button Close", At({1, 1}, {-16, -16}, {88, 88}, {1, 1}), pn, "CloseWin", 0, "X", "", content::kMenuGrey, 40);
  panel.Hide();

  // The main menu's prestige button opens the panel and carries the badge.
  if (Node* main = s.FindByPath("Canvas/1_Main")) {
    Node& btn = MakeRect(s, *main, "Button Prestige", At({1, 1}, {-30, -110}, {150, 150}, {1, 1}));
    // Level 0's badge is a placeholder picture; the badge component added to the menu manager's
    // node holds the pictures for the real level.
    b.Img(btn, PrestigeBadge(0), Vec4(1), true);
    Button& button = btn.Add<Button>();
    Weak<Node> wp = &panel;
    button.onClick = [wp](int) {
      if (Node* n = wp.Get()) n->Show();
      AudioManager::Sfx2D("Menu", "0");
    };
    b.Txt(btn, "Text", At({0.5f, 0.5f}, {0, 0}, {140, 40}), "Prestige", "프레스티지", 24).minFontSize = 16;
  }
  // Gives the message window its way back to this panel, which its prestige confirmation needs.
  if (messageWin)
    if (auto* mw = messageWin->Get<MessageWin>()) mw->prestige = &panel;
}

}  // namespace

// Meant to run once the menu's own nodes exist, since it finds them by path. A missing panel is
// skipped, but without the canvas or the language component nothing is built.
void FillProgressionPanels(Scene& scene) {
  // Comes first because the panels below refer to the pictures by sprite name.
  RegisterProgressionArt();
  Node* canvas = scene.FindByPath("Canvas");
  Node* langNode = scene.FindByPath("LangChange");
  u_LangChange* lang = langNode ? langNode->Get<u_LangChange>() : nullptr;
  if (!canvas || !lang) return;
  MenuUi b{scene, *lang};
  Node* managerNode = scene.FindByPath("MenuManager");
  MenuManager* menu = managerNode ? managerNode->Get<MenuManager>() : nullptr;
  Node* messageWin = scene.FindByPath("Canvas/MessageWin");
  MessageWin* mw = messageWin ? messageWin->Get<MessageWin>() : nullptr;
  Node* notice = scene.FindByPath("Canvas/Notice");

  ProgressionLinks& links = LinksOf(scene);
  Weak<MenuManager> wm = menu;
  // Opens the menu's money box for the chosen currency, ehs[0] for coins and ehs[1] otherwise, and
  // returns the buy state that call leaves behind. Without a menu manager the answer is false, so
  // no purchase goes through.
  links.myBox = [wm](Money money, int data) {
    MenuManager* m = wm.Get();
    if (!m) return false;
    m->MyBox(m->ehs[money == Money::Coins ? 0 : 1], data);
    return m->buyState;
  };
  Weak<MessageWin> ww = mw;
  links.showAdOffer = [ww](bool state, int size, const std::string& text) {
    if (MessageWin* w = ww.Get()) w->ShowAdOffer(state, size, text);
  };
  // Reaches the message window's prestige question with 0 through the link, so the caller needs no
  // reference to the window.
  links.prestigeConfirm = [ww] {
    if (MessageWin* w = ww.Get()) w->Prestige(0);
  };

  if (Node* board = scene.FindByPath("Canvas/4_QuestBoard")) BuildCards(scene, b, *board, messageWin);
  if (Node* shop = scene.FindByPath("Canvas/5_Shop")) BuildShop(scene, b, *shop, notice, menu, scene.FindByPath("Item3D"));
  BuildPrestige(scene, b, *canvas, messageWin, notice);

  if (managerNode) {
    DailyReward& rewards = managerNode->Add<DailyReward>();
    rewards.notice = notice;
    if (menu) rewards.tc = menu->tc;
    PrestigeButton& badge = managerNode->Add<PrestigeButton>();
    // Starts at 0, unlike the panel's badges, so the position in this list is the prestige level
    // itself.
    for (int l = 0; l <= Prestige::kMaxLevel; ++l) badge.prestigeImages.push_back(PrestigeBadge(l));
    badge.buttonPath = kPrestigeButtonPath;
  }
  // The back key closes these windows first, as their own close buttons do.
  const std::pair<const char*, const char*> backPanels[] = {{"Canvas/5_Shop/BuyWin", "Button Cancel"},
                                                           {"Canvas/5_Shop/Image Win Help", "Button Close"},
                                                           {"Canvas/7_Prestige", "Button Close"}};
  // The paths and button names must match those given by the builders above; a renamed panel would
  // silently drop out of the back key's list. The buy and help windows lie inside the shop, which
  // is why they have entries of their own.
  if (menu)
    for (const auto& [path, close] : backPanels)
      if (Node* panel = scene.FindByPath(path)) menu->backPanels.push_back({panel, panel->Find(close)});
  // The top row stays above the panels, the windows above it, the fade over everything.
  for (const char* path : {"Canvas/TopBar", "Canvas/GoldWin", "Canvas/CoinWin", "Canvas/MessageWin", "Canvas/QuitWin",
                           "Canvas/Notice", "Canvas/FadePlan"})
    BringToFront(scene.FindByPath(path));
}

}  // namespace ds::progression
