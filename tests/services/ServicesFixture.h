/*
 * Wires a test engine to the simulated sdk and network and points the shared service hooks at this
 * object's fields. Tests set some fields to steer the answers and read the others to see what was
 * called. The hooks capture this, so they are valid only while the fixture lives, and a newer
 * fixture takes them over.
 */
#pragma once
// A headless scene with the service stand-ins installed and the menu's hooks recorded.
#include <string>
#include <vector>

#include "platform/net/Http.h"
#include "platform/sdk/Sdk.h"
#include "state/ServiceHooks.h"
#include "support/TestEngine.h"

namespace ds::test {

struct NoticeCall {
  int fontSize;
  std::string text;
  int image;
  float seconds;
};

struct ServicesFixture {
  TestEngine t;
  int nowScene = 1;
  int messageFrom = -1;
  bool korean = false;
  int gold = 0;
  bool walletTakes = true;  // what the wallet answers to a gain
  int fullCharges = 0;
  int regenerations = 0;
  int itemBoxRewards = 0;
  std::vector<NoticeCall> notices;

  ServicesFixture() {
    sdk::InstallSdk(*t.engine);
    net::InstallNet(*t.engine);
    ServiceHooks& h = Hooks();
    h.nowScene = [this] { return nowScene; };
    h.messageFrom = [this] { return messageFrom; };
    h.korean = [this] { return korean; };
    h.gainGold = [this](int g) {
      if (walletTakes) gold += g;
      return walletTakes;
    };
    h.fullCharge = [this] { ++fullCharges; };
    h.regenerateRequests = [this] { ++regenerations; };
    h.itemBoxReward = [this] { ++itemBoxRewards; };
    h.showNotice = [this](Node&, int size, const std::string& text, int image, float seconds) {
      notices.push_back({size, text, image, seconds});
    };
  }
  // Removes in the reverse order of installation, while the engine member still exists.
  ~ServicesFixture() {
    net::RemoveNet(*t.engine);
    sdk::RemoveSdk(*t.engine);
  }
};

}  // namespace ds::test
