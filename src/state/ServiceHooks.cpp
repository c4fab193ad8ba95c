/*
 * Builds the shared set, and registers its seams, on first use.
 */
#include "state/ServiceHooks.h"

namespace ds {

ServiceHooks& Hooks() {
  static ServiceHooks hooks;
  return hooks;
}

}  // namespace ds
