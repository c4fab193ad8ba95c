#include "player/PlyMount.h"

#include "platform/core/ProcessState.h"

namespace ds {

bool PlyMount::laserPointState = false;
int PlyMount::magazin2 = 1;

namespace {
const bool g_registered = ProcessState::Register([] {
  PlyMount::laserPointState = false;
  PlyMount::magazin2 = 1;
});
}  // namespace

}  // namespace ds
