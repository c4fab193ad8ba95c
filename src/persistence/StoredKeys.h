#pragma once
// Key strings of stored values that more than one component names. One key string per value.
namespace ds::keys {

inline constexpr const char* kHealthBonusPoints = "hpBonusPoints";

}  // namespace ds::keys
