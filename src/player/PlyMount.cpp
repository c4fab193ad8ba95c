/*
 * Turns the stored shop lists into level effects when the component is created. OnCreate reads the
 * owned list and the magazine stock, then calls MountItemsShow, which uses up one magazine and
 * mounts what the in-use list marks with "1". Bonuses leave through static values, while head
 * accessories and pets are spawned into the scene. A spawned pet later reports its energy back
 * through RoboEngCount.
 */
#include "player/PlyMount.h"

#include <sstream>

#include "state/PlayerState.h"
#include "persistence/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "player/Player.h"
#include "state/PlayerHooks.h"

namespace ds {

bool PlyMount::laserPointState = false;
int PlyMount::magazin2 = 1;

namespace {
const bool g_registered = ProcessState::Register([] {
  PlyMount::laserPointState = false;
  PlyMount::magazin2 = 1;
});

// The decoded flag list, with the entries a short list lacks read as "0".
std::vector<std::string> Flags(const std::string& stored, const char* what) {
  // A stored "1,0" gives two entries and is padded to 19, so the fixed indexes used below, up to
  // 17, stay in range. A longer list keeps its extra entries.
  std::vector<std::string> out;
  std::stringstream in(stored);
  for (std::string p; std::getline(in, p, ',');) out.push_back(p);
  if (out.size() < PlyMount::kItemCount) {
    // Nothing stored yet is a fresh profile, not a damaged one.
    if (!stored.empty())
      Log::Warn("stored ", what, " list has ", out.size(), " entries, fewer than the ", PlyMount::kItemCount,
              " items; the missing ones read as 0");
    out.resize(PlyMount::kItemCount, "0");
  }
  return out;
}
}  // namespace

PlyMount::PlyMount()
    : tempText{keys::kOwnedItems, keys::kMagazineStock, keys::kItemsInUse, keys::kSpawnReductionPoints} {}

const std::string& PlyMount::Key(size_t i) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return i < tempText.size() ? tempText[i] : none;
}

void PlyMount::OnCreate() {
  const auto owned = Flags(PlayerHooks::Decode(Prefs().GetString(Key(0), "")), "owned");
  if (roboEnergy) roboEnergy->Hide();
  // Must read the stock before MountItemsShow lowers it: a stock of 1 still doubles this level's
  // magazine, then 0 is stored and the next level gets 1.
  if (Prefs().GetInt(Key(1), 0) <= 0) {
    magazin2 = 1;
  } else {
    magazin2 = 2;
    if (magazinX2) magazinX2->Show();
  }
  if (owned[7] == "1") laserPointState = true;
  if (owned[8] == "1") PlayerState::getDoubleBag = 2;
  PlayerHooks::SetText(RoboEngTxt.Get(), "");
  itmAreaLight = owned[9];
  MountItemsShow();
}

void PlyMount::MountItemsShow() {
  const int m = Prefs().GetInt(Key(1), 0);
  if (m > 0) {
    PlayerHooks::SetText(magazinX2.Get(), std::to_string(m));
    Prefs().SetInt(Key(1), m - 1);  // one magazine a level
  }
  useMounted = PlayerHooks::Decode(Prefs().GetString(Key(2), ""));
  const auto inUse = Flags(useMounted, "in-use");

  if (inUse[10] == "1" || inUse[11] == "1" || inUse[12] == "1" || inUse[14] == "1")
    PlayerState::addDefenseValueStatic = 1.2f;
  else if (inUse[13] == "1")
    PlayerState::addDefenseValueStatic = 1.6f;
  else if (inUse[15] == "1")
    PlayerState::addDefenseValueStatic = 2.4f;

  // q is the item number minus 10, which is also the index of its template in mountItemAcry.
  for (size_t q = 0; q < 6; ++q) {
    if (inUse[10 + q] != "1") continue;
    if (q == 0 || q == 1 || q == 5) {
      if (playerHead[1]) playerHead[1]->Show();
      if (playerHead[0]) playerHead[0]->Hide();
    }
    if (q < mountItemAcry.size() && playerHeadPos)
      scene().Spawn(mountItemAcry[q], playerHeadPos->Position(), QuatFromEuler({-90, 0, 0}), playerHeadPos.Get());
  }

  bool pet = false;
  for (size_t i = 0; i < 2; ++i) {
    if (inUse[16 + i] != "1" || i >= mountItemRobo.size()) continue;
    spawnedPet = scene().Spawn(mountItemRobo[i]);
    // Shows 0 until the pet's own countdown sends its first value.
    RoboEngCount(0);
    pet = true;
  }
  if (pet && roboEnergy) roboEnergy->Show();
}

void PlyMount::RoboEngCount(int number) { PlayerHooks::SetText(RoboEngTxt.Get(), std::to_string(number)); }

}  // namespace ds
