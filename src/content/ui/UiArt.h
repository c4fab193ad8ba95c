#pragma once
// The interface's sprites, drawn in code at first use: panels, pads, icons, the end-screen titles.
#include <string>

namespace ds::art {

// Registers every UI sprite once per process.
void RegisterUiArt();

// Sprite names.
inline constexpr const char* kRound = "ui_round";          // rounded panel, sliced
inline constexpr const char* kRoundSmall = "ui_round_small";
inline constexpr const char* kRoundOff = "ui_round_off";              // a button that cannot be used, sliced
inline constexpr const char* kRoundSmallOff = "ui_round_small_off";  // a locked tile, sliced
inline constexpr const char* kCircle = "ui_circle";
inline constexpr const char* kPadRing = "ui_pad_ring";
inline constexpr const char* kPadKnob = "ui_pad_knob";
inline constexpr const char* kVignette = "ui_damage_vignette";
inline constexpr const char* kBurst = "ui_burst";
inline constexpr const char* kBand = "ui_band";             // the wave banner's band
inline constexpr const char* kIconGrenade = "icon_grenade";
inline constexpr const char* kIconMedical = "icon_medical";
inline constexpr const char* kIconMagazine = "icon_magazine";
inline constexpr const char* kIconCoin = "icon_coin";
inline constexpr const char* kIconGold = "icon_gold";
inline constexpr const char* kIconNone = "icon_none";
inline constexpr const char* kIconBox = "icon_box";
inline constexpr const char* kIconPause = "icon_pause";
inline constexpr const char* kIconHeart = "icon_heart";
inline constexpr const char* kIconBullet = "icon_bullet";
inline constexpr const char* kIconPet = "icon_pet";
inline constexpr const char* kIconVideo = "icon_video";
inline constexpr const char* kIconLock = "icon_lock";
inline constexpr const char* kTitleStageClear = "title_stage_clear";
inline constexpr const char* kTitleGameOver = "title_game_over";
inline constexpr const char* kTitleRequestClear = "title_request_clear";
inline constexpr const char* kTitleRequestFailed = "title_request_failed";

}  // namespace ds::art
