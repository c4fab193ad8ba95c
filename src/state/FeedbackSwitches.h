#pragma once
// The player's two feedback switches (the options screen sets them from the stored values
// "vibra" and "shake"; both on at process start). Guns read shakeState for their own shot shake.
namespace ds {

struct FeedbackSwitches {
  static bool vibrationState;
  static bool shakeState;
};

}  // namespace ds
