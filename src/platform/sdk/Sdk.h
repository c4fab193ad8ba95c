#pragma once
// Local stand-ins for the platform's services: the ad network (Ads.h), the purchase service
// (Store.h), the online game services (GameServicesClient.h) and the share sheet (Share.h).
// They work offline and headless; each has switches that make it fail on purpose, so the
// game's failure paths can be tested. Their results arrive the way a real service's do: later,
// on the main thread, from the frame hook that InstallSdk adds.
#include <functional>

namespace ds {
class Engine;
}

namespace ds::sdk {

// Adds the frame hook that delivers results and runs the ads' clocks; RemoveSdk takes it away.
void InstallSdk(Engine& engine);
void RemoveSdk(Engine& engine);

// Runs queued results and moves the ads' clocks by `realSeconds`. The frame hook calls it;
// tests without an engine may call it by hand.
void Update(float realSeconds);

// Queues `fn` for the next Update (how every stand-in answers).
void Defer(std::function<void()> fn);

// Calls every per-frame ticker (ads in view) — internal to the stand-ins.
void AddTicker(std::function<bool(float)> tick);  // false from the ticker removes it

}  // namespace ds::sdk
