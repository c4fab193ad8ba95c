/*
 * Holds the shop's rows as data and paints the matching item pictures and prestige badges in code.
 * Registration gives the sprite registry a name and a maker for each picture; a maker, when run,
 * paints a 64 by 64 RGBA buffer from rounded boxes and discs and registers the pixels under that
 * same name. The item number ties the parts together: a row's place in the catalogue, the number
 * in its picture name and the case that paints it must agree. Moving or inserting a row therefore
 * means changing the painting code as well.
 */
#include "content/menu/progression/ItemCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/Sprites.h"

namespace ds::progression {

// The position in this list is the item number: 0 to 3 are weapons, 4 to 9 support items, 10 to 15
// head accessories and 16 to 18 pets and their energy. The number column is the amount one
// purchase gives, so pet energy counts in seconds: 3600 for its one hour.
std::vector<Items> ShopCatalogue() {
  // name, power, speed, reload, bullets, defense, number, cost, English, Korean. The guns' numbers
  // match their templates: damage, muzzle speed, reload time and magazine.
  return {
      {"Carbine", 20.f, 35, 0.6f, 30, 0, 1, 0, "A quick automatic carbine. Every soldier starts with one.",
       "빠른 자동 카빈. 모든 병사가 처음부터 가지고 있습니다.", ItemPicture(0)},
      {"Twin Gun", 24.f, 32, 0.8f, 24, 0, 1, 3000, "Two barrels fire a burst of three.",
       "두 개의 총열로 3연발을 쏩니다.", ItemPicture(1)},
      {"Marksman", 50.f, 55, 0.9f, 10, 0, 1, 6500, "Slow, heavy shots that go through a crowd.",
       "느리지만 강력한 한 발. 좀비 무리를 꿰뚫습니다.", ItemPicture(2)},
      {"Rocket Launcher", 60.f, 18, 1.4f, 4, 0, 1, 15000, "Rockets that blast everything around the hit.",
       "맞은 곳 주변을 모두 날려 버리는 로켓.", ItemPicture(3)},

      {"Grenade", 5, 0, 0, 0, 0, 1, 300, "One grenade to throw in a level.\nWith the double bag: two.",
       "레벨에서 던질 수류탄 1개.\n더블 가방이 있으면 2개.", ItemPicture(4)},
      {"Medical Kit", 30, 0, 0, 0, 0, 2, 400, "Two kits that heal the soldier.\nWith the double bag: four.",
       "병사를 치료하는 구급상자 2개.\n더블 가방이 있으면 4개.", ItemPicture(5)},
      {"Magazine", 0, 0, 0, 0, 0, 2, 350, "Two extra magazines, one used a level.\nWith the double bag: four.",
       "여분의 탄창 2개, 레벨마다 1개 사용.\n더블 가방이 있으면 4개.", ItemPicture(6)},
      {"Laser Sight", 0, 0, 0, 0, 0, 1, 2500, "A red dot on every gun, and more points a hit.",
       "모든 총에 레이저 조준점. 명중 점수가 올라갑니다.", ItemPicture(7)},
      {"Double Bag", 0, 0, 0, 0, 0, 1, 5000, "Every grenade, kit, magazine and pet energy bought counts twice.",
       "구매한 수류탄, 구급상자, 탄창, 펫 에너지가 두 배가 됩니다.", ItemPicture(8)},
      {"Area Light", 0, 0, 0, 0, 0, 1, 2000, "A lamp that lights the warehouse around the soldier.",
       "병사 주변의 창고를 밝혀 주는 조명.", ItemPicture(9)},

      {"Beret", 0, 0, 0, 0, 1.2f, 1, 1500, "A soldier's beret. Zombie strikes hurt a little less.",
       "병사의 베레모. 좀비 공격이 조금 덜 아픕니다.", ItemPicture(10)},
      {"Baseball Cap", 0, 0, 0, 0, 1.2f, 1, 1500, "A cap for hot warehouse days.", "더운 창고에서 쓰는 야구 모자.",
       ItemPicture(11)},
      {"Night Goggles", 0, 0, 0, 0, 1.2f, 1, 2200, "Goggles for the dark aisles.", "어두운 통로를 위한 고글.",
       ItemPicture(12)},
      {"Gold Crown", 0, 0, 0, 0, 1.6f, 1, 6000, "Heavy gold. Strikes glance off it.", "무거운 황금 왕관. 공격이 빗나갑니다.",
       ItemPicture(13)},
      {"Headset", 0, 0, 0, 0, 1.2f, 1, 1800, "Hear them coming.", "좀비가 오는 소리를 듣습니다.", ItemPicture(14)},
      {"Armoured Helmet", 0, 0, 0, 0, 2.4f, 1, 12000, "The best protection a head can get.",
       "머리를 지키는 최고의 방어구.", ItemPicture(15)},

      {"Ground Robot", 0, 0, 0, 0, 0, 1, 4000, "A robot that follows the soldier and shoots zombies.\nRuns on pet energy.",
       "병사를 따라다니며 좀비를 쏘는 로봇.\n펫 에너지로 움직입니다.", ItemPicture(16)},
      {"Flying Drone", 0, 0, 0, 0, 0, 1, 9000, "A drone that flies over the boxes and shoots.\nRuns on pet energy.",
       "상자 위를 날아다니며 쏘는 드론.\n펫 에너지로 움직입니다.", ItemPicture(17)},
      {"Pet Energy", 0, 0, 0, 0, 0, 3600, 500, "One hour of energy for the pets.\nWith the double bag: two.",
       "펫이 한 시간 동안 움직일 에너지.\n더블 가방이 있으면 두 시간.", ItemPicture(18)},
  };
}

// The catalogue row and the sprite maker both build the name here, so the two cannot drift apart;
// item 4 gives "item_picture_4".
std::string ItemPicture(int item) { return "item_picture_" + std::to_string(item); }
std::string PrestigeBadge(int level) { return "prestige_badge_" + std::to_string(level); }

namespace {

// A small RGBA drawing surface, four bytes a pixel, with the top row first.
struct Canvas {
  int w, h;
  std::vector<std::uint8_t> px;
  // The zero fill makes every pixel transparent, so whatever the shapes leave uncovered, such as
  // the corners around a board, stays see-through.
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 4), 0) {}
  // Blends a colour over the pixel with coverage a from 0 to 1. Pixels outside the surface are
  // dropped, so a shape may overhang the edge.
  void Put(int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
    const float keep = 1 - a;
    p[0] = static_cast<std::uint8_t>(std::min(255.f, p[0] * keep + r * 255 * a));
    p[1] = static_cast<std::uint8_t>(std::min(255.f, p[1] * keep + g * 255 * a));
    p[2] = static_cast<std::uint8_t>(std::min(255.f, p[2] * keep + b * 255 * a));
    // Coverage builds up towards 255 instead of being replaced: a half-covered pixel gets 127, and
    // a second half-covering shape brings it to about 191.
    p[3] = static_cast<std::uint8_t>(std::min(255.f, p[3] + 255 * a * (1 - p[3] / 255.f)));
  }
  // A filled rounded rectangle in unit coordinates (0..1, y down).
  void Box(float x0, float y0, float x1, float y1, float rad, float r, float g, float b) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Samples the middle of the pixel; without the half, shapes would sit half a pixel off.
        const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        // How far the sample lies outside the box shrunk by rad on each side, and 0 within it.
        // Measuring from that inner box and then subtracting rad rounds the corners.
        const float dx = std::max({x0 + rad - u, 0.f, u - (x1 - rad)});
        const float dy = std::max({y0 + rad - v, 0.f, v - (y1 - rad)});
        const float d = std::sqrt(dx * dx + dy * dy) - rad;
        // The signed distance d, scaled to pixels, becomes a soft edge one pixel wide: half a
        // pixel inside gives 1, on the outline 0.5, half a pixel outside 0.
        const float a = std::clamp(0.5f - d * w, 0.f, 1.f);
        if (a > 0) Put(x, y, r, g, b, a);
      }
  }
  // With the corner radius equal to half the side, the inner box shrinks to the centre point,
  // which leaves a circle.
  void Disc(float cx, float cy, float rad, float r, float g, float b) { Box(cx - rad, cy - rad, cx + rad, cy + rad, rad, r, g, b); }
};

// Each board has its colour; each item a simple silhouette of what it is.
void MakeItemPicture(int item) {
  Canvas c(64, 64);
  const float board[4][3] = {{0.25f, 0.32f, 0.42f}, {0.28f, 0.40f, 0.26f}, {0.42f, 0.30f, 0.22f}, {0.30f, 0.26f, 0.44f}};
  // Follows the catalogue's grouping: item 9 gets board colour 1, item 10 colour 2 and item 16
  // colour 3.
  const int b = item < 4 ? 0 : item < 10 ? 1 : item < 16 ? 2 : 3;
  c.Box(0.02f, 0.02f, 0.98f, 0.98f, 0.15f, board[b][0], board[b][1], board[b][2]);
  const float m = 0.85f;  // the silhouette's grey
  switch (item) {
    case 0: case 1: case 2: case 3: {
      // Each gun is longer than the one before: 0.45 of the picture for item 0, up to 0.75 for
      // item 3. The grip hangs from the rear end, so it moves with the length.
      const float len = 0.45f + 0.1f * static_cast<float>(item);
      c.Box(0.5f - len / 2, 0.42f, 0.5f + len / 2, 0.52f, 0.02f, m, m, m);     // barrel and body
      c.Box(0.5f - len / 2 + 0.05f, 0.5f, 0.5f - len / 2 + 0.17f, 0.72f, 0.02f, m, m, m);  // grip
      if (item == 1) c.Box(0.5f - len / 2, 0.35f, 0.5f + len / 2, 0.4f, 0.02f, m, m, m);
      if (item == 2) c.Box(0.42f, 0.3f, 0.62f, 0.38f, 0.03f, m, m, m);  // scope
      // The rocket's tip is centred on the muzzle at 0.875 and reaches 0.965, just inside the
      // board's edge at 0.98.
      if (item == 3) c.Disc(0.5f + len / 2, 0.47f, 0.09f, 0.9f, 0.4f, 0.2f);
      break;
    }
    case 4: c.Disc(0.5f, 0.55f, 0.25f, 0.3f, 0.45f, 0.25f); c.Box(0.44f, 0.2f, 0.56f, 0.32f, 0.02f, m, m, m); break;
    case 5: c.Box(0.22f, 0.3f, 0.78f, 0.75f, 0.06f, 0.95f, 0.95f, 0.95f);
      c.Box(0.45f, 0.38f, 0.55f, 0.67f, 0.01f, 0.85f, 0.15f, 0.15f);
      c.Box(0.36f, 0.47f, 0.64f, 0.58f, 0.01f, 0.85f, 0.15f, 0.15f); break;
    case 6: c.Box(0.38f, 0.2f, 0.62f, 0.82f, 0.05f, m, m, 0.6f); break;
    case 7: c.Disc(0.5f, 0.5f, 0.12f, 1, 0.1f, 0.1f); c.Box(0.1f, 0.48f, 0.9f, 0.52f, 0.01f, 1, 0.2f, 0.2f); break;
    case 8: c.Box(0.2f, 0.35f, 0.8f, 0.8f, 0.1f, 0.55f, 0.4f, 0.25f); c.Box(0.38f, 0.22f, 0.62f, 0.38f, 0.05f, 0.55f, 0.4f, 0.25f);
      c.Box(0.3f, 0.5f, 0.7f, 0.56f, 0.01f, m, m, m); break;
    case 9: c.Disc(0.5f, 0.45f, 0.22f, 1, 0.9f, 0.5f); c.Box(0.42f, 0.65f, 0.58f, 0.82f, 0.02f, m, m, m); break;
    case 16: c.Box(0.25f, 0.35f, 0.75f, 0.7f, 0.08f, m, m, m); c.Disc(0.35f, 0.78f, 0.08f, 0.2f, 0.2f, 0.2f);
      c.Disc(0.65f, 0.78f, 0.08f, 0.2f, 0.2f, 0.2f); c.Disc(0.5f, 0.5f, 0.07f, 0.2f, 0.9f, 1); break;
    case 17: c.Disc(0.5f, 0.55f, 0.18f, m, m, m); c.Box(0.1f, 0.3f, 0.9f, 0.36f, 0.02f, m, m, m);
      c.Disc(0.5f, 0.55f, 0.07f, 0.2f, 0.9f, 1); break;
    case 18: c.Box(0.3f, 0.25f, 0.7f, 0.8f, 0.05f, 0.2f, 0.9f, 0.4f); c.Box(0.42f, 0.17f, 0.58f, 0.26f, 0.02f, m, m, m); break;
    default: {  // the six head accessories: a head with a coloured hat
      const float hats[6][3] = {{0.6f, 0.1f, 0.1f}, {0.2f, 0.3f, 0.8f}, {0.2f, 0.5f, 0.2f}, {1, 0.8f, 0.2f}, {0.15f, 0.15f, 0.15f}, {0.45f, 0.48f, 0.5f}};
      // Items 10 to 15 map to hats 0 to 5. The clamp keeps the index in the table for a number
      // that has no case of its own; 19 would get the last hat.
      const int a = std::clamp(item - 10, 0, 5);
      c.Disc(0.5f, 0.6f, 0.24f, 0.9f, 0.75f, 0.6f);
      c.Box(0.24f, 0.28f, 0.76f, 0.5f, 0.12f, hats[a][0], hats[a][1], hats[a][2]);
      break;
    }
  }
  // The pixel buffer is moved out, so the canvas must not be painted on after this.
  ui::RegisterSprite(ItemPicture(item), c.w, c.h, std::move(c.px));
}

// A star with one point per level, on a disc whose colour climbs from bronze to diamond.
void MakeBadge(int level) {
  Canvas c(64, 64);
  const float tiers[8][3] = {{0.35f, 0.35f, 0.38f}, {0.72f, 0.45f, 0.25f}, {0.75f, 0.75f, 0.78f}, {0.95f, 0.78f, 0.25f},
                             {0.3f, 0.8f, 0.6f}, {0.35f, 0.6f, 0.95f}, {0.7f, 0.4f, 0.95f}, {0.85f, 0.95f, 1}};
  const auto& t = tiers[std::clamp(level, 0, 7)];
  // The darker, larger disc goes first; the smaller one over it leaves a rim 0.08 wide.
  c.Disc(0.5f, 0.5f, 0.46f, t[0] * 0.6f, t[1] * 0.6f, t[2] * 0.6f);
  c.Disc(0.5f, 0.5f, 0.38f, t[0], t[1], t[2]);
  for (int i = 0; i < level; ++i) {
    // Starts at the top, a quarter turn back, and goes clockwise because y points down. Level 4
    // puts its points at top, right, bottom and left; level 0 draws none.
    const float ang = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(level, 1)) - 1.5707963f;
    c.Disc(0.5f + 0.24f * std::cos(ang), 0.5f + 0.24f * std::sin(ang), 0.06f, 1, 1, 1);
  }
  ui::RegisterSprite(PrestigeBadge(level), c.w, c.h, std::move(c.px));
}

}  // namespace

// The counts here must follow the catalogue's 19 rows and the badges 0 to 7; a new item without a
// maker would have a picture name but no picture registered here.
void RegisterProgressionArt() {
  // The number is captured by value because the maker may run long after the loop variable is
  // gone.
  for (int i = 0; i < 19; ++i) ui::RegisterSpriteMaker(ItemPicture(i), [i] { MakeItemPicture(i); });
  for (int l = 0; l <= 7; ++l) ui::RegisterSpriteMaker(PrestigeBadge(l), [l] { MakeBadge(l); });
}

}  // namespace ds::progression
