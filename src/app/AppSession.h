#pragma once
// One run of the program: its start (the command line, the set-up steps, the first scene), its
// frames and its finish (the run report, the teardown). `RunApp` is a session run to its end;
// tests hold one in-process and step it themselves, with the very same set-up steps.
#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"

namespace ds {

class Engine;

class AppSession {
 public:
  AppSession();
  ~AppSession();  // finishes a session that is still running (no report printed)
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  // Parses the command line, runs the set-up steps and starts the first scene. False when the
  // session does not run: bad options, --help or --version (already answered on the standard
  // streams), or a set-up step that could not go on; `exitCode()` then says how the program ends.
  bool Start(const std::vector<std::string>& args);

  // One frame: the window's events, the frame, the picture. False once the run is over (the game
  // quit, the window closed, the frame or time limit reached, a stop signal); no frame runs then.
  bool Step();
  // Frames until the run is over.
  void Run();
  bool Over() const;

  // The run report (one JSON line) and the teardown; returns the exit code. With `print`, what
  // the program prints at exit goes to the standard output (the UI dump, then the report).
  int Finish(bool print = true);
  bool finished() const { return finished_; }

  Engine& engine() { return *engine_; }
  AppContext& context() { return ctx_; }
  const Options& options() const { return ctx_.options; }
  long long frames() const { return frames_; }
  int exitCode() const { return ctx_.exitCode; }
  // The report line of the finished run ("" before Finish).
  const std::string& report() const { return report_; }

  // Ends the run before the next frame (what SIGINT and SIGTERM do to the program).
  static void RequestStop();

 private:
  void Teardown();
  std::string ReportLine();

  AppContext ctx_;
  std::unique_ptr<Engine> engine_;
  bool started_ = false;
  bool finished_ = false;
  bool windowClosed_ = false;
  long long frames_ = 0;
  long long frameLimit_ = -1;
  long long lastTick_ = 0;  // steady-clock nanoseconds of the last windowed frame
  std::string report_;
};

}  // namespace ds
