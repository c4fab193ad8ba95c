#pragma once
// The names the soldier's templates are registered under.
#include <string>

namespace ds::tpl {

inline constexpr const char* kPlayer = "Player";
// The first character of a gun's name is its number.
inline constexpr const char* kGun1 = "1_Carbine";
inline constexpr const char* kGun2 = "2_TwinGun";
inline constexpr const char* kGun3 = "3_Marksman";
inline constexpr const char* kGun4 = "4_RocketLauncher";
inline constexpr const char* kProjectile = "Projectile";
inline constexpr const char* kRocket = "Rocket";
inline constexpr const char* kShell = "Shell";
inline constexpr const char* kGrenade = "Grenade";
inline constexpr const char* kPetGround = "RoboPet Ground";
inline constexpr const char* kPetFlying = "RoboPet Flying";
inline std::string Accessory(int i) { return "Accessory " + std::to_string(i); }
// Effects.
inline constexpr const char* kHitSpark = "Hit Spark";
inline constexpr const char* kExplosion = "Explosion";
inline constexpr const char* kPlayerHit = "Player Hit";
inline constexpr const char* kFreezeEffect = "Freeze Effect";

}  // namespace ds::tpl
