#pragma once
// The program's set-up steps, one file each under app/setup/, run in this order. A step that
// cannot go on sets ctx.exitCode and returns false.
#include "app/AppContext.h"

namespace ds {

bool SetupStore(AppContext& ctx);     // the profile store and the codecs' settings
bool SetupWindow(AppContext& ctx);    // input; the window and the renderer, unless headless
bool SetupAudio(AppContext& ctx);     // the sound device or the silent backend
bool SetupServices(AppContext& ctx);  // the web client and the platform service stand-ins
bool SetupGame(AppContext& ctx);      // runtime systems, scenes, templates, the parts' wiring, the bot
// SetupMenu (app/setup/SetupMenu.h) comes next: the clock, the language, the scripted play.
bool SetupScript(AppContext& ctx);    // last: --script's player actions

}  // namespace ds
