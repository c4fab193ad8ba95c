#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/device/Paths.h"
#include "platform/net/Http.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/Store.h"
#include "services/PurchaseController.h"

namespace ds {

// The web client's frame hook, the platform service stand-ins and the purchase log's address.
bool SetupServices(AppContext& ctx) {
  Engine& engine = *ctx.engine;
  net::InstallNet(engine);
  sdk::InstallSdk(engine);
  PurchaseController::logEndpoint = PurchaseController::EndpointFromOption(ctx.options.purchaseLogEndpoint);
  // The local store keeps its orders beside the profile, as a phone's store keeps them on its
  // servers: an order charged before a quit or a kill is delivered at the next start. Its
  // payment takes the time of a round trip to a store.
  if (Paths::EnsureDir(Paths::DataDir())) sdk::SetStoreLedger(Paths::DataDir() + "/store-orders.txt");
  sdk::StoreSettings().processingSeconds = 1.0;
  ctx.AtExit([&engine] {
    sdk::RemoveSdk(engine);
    net::RemoveNet(engine);
  });
  return true;
}

}  // namespace ds
