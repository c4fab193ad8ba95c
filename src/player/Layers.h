#pragma once
// The physics layers of the soldier's things. Shots fly through the soldier, other shots, shells,
// the pet and pickups; grenades and shells do not bump into the soldier who threw them.
#include <cstdint>

namespace ds::layers {

inline constexpr int kPlayer = 8;
inline constexpr int kProjectile = 9;
inline constexpr int kShell = 10;
inline constexpr int kPet = 11;
inline constexpr int kPickup = 12;  // drop items: triggers the soldier walks into
inline constexpr int kGrenade = 13;

inline constexpr std::uint32_t Bit(int layer) { return 1u << layer; }
// What shots hit: everything but the layers above.
inline constexpr std::uint32_t kShotMask =
    ~(Bit(kPlayer) | Bit(kProjectile) | Bit(kShell) | Bit(kPet) | Bit(kPickup) | Bit(kGrenade));

// Sets the layer matrix for the soldier's layers (idempotent; the matrix is process-wide).
void ConfigurePlayerLayers();

}  // namespace ds::layers
