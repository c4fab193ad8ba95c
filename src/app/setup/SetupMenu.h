#pragma once
// The menu's set-up step: the device clock (`--clock`), the language override (`--lang`), the
// key counter's stamp at exit and the scripted play (`--play`). Run it after SetupGame.
#include "app/AppContext.h"

namespace ds {

bool SetupMenu(AppContext& ctx);

}  // namespace ds
