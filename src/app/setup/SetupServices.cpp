#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/net/Http.h"
#include "platform/sdk/Sdk.h"
#include "services/PurchaseController.h"

namespace ds {

// The web client's frame hook, the platform service stand-ins and the purchase log's address.
bool SetupServices(AppContext& ctx) {
  Engine& engine = *ctx.engine;
  net::InstallNet(engine);
  sdk::InstallSdk(engine);
  PurchaseController::logEndpoint = PurchaseController::EndpointFromOption(ctx.options.purchaseLogEndpoint);
  ctx.AtExit([&engine] {
    sdk::RemoveSdk(engine);
    net::RemoveNet(engine);
  });
  return true;
}

}  // namespace ds
