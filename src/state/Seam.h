#pragma once
// A seam is one call a part makes into another part that it may not include (the layers run one
// way only). The program's set-up connects every seam; a seam called while nobody connected it is
// an error: logged, counted in the running engine's errors (the run report's "errors") and in
// seams::UnconnectedUses(), and the call answers a default value. Never a silent no-op.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ds {

class SeamBase;

namespace seams {
// Names of the seams nobody has connected.
std::vector<std::string> Unconnected();
// Every seam's name, in registration order.
std::vector<std::string> All();
// Calls made through unconnected seams since the process started (or since ResetCounters).
int UnconnectedUses();
// Required scene look-ups that found nothing (see state/Lookup.h), as "who: path".
const std::vector<std::string>& LookupFailures();
void RecordLookupFailure(const std::string& what);
void ResetCounters();
// Takes every connection away (ResetProcessState does this: the process is back at its start,
// before the set-up connected anything).
void DisconnectAll();
// Reports the use of an unconnected seam (or a failed look-up): the log, the engine's errors.
void ReportError(const std::string& what);
}  // namespace seams

class SeamBase {
 public:
  explicit SeamBase(const char* name);
  SeamBase(const SeamBase&) = delete;
  SeamBase& operator=(const SeamBase&) = delete;
  virtual ~SeamBase();
  const char* name() const { return name_; }
  virtual bool connected() const = 0;
  virtual void Disconnect() = 0;

 protected:
  void ReportUnconnected() const;

 private:
  const char* name_;
};

template <class Signature>
class Seam;

template <class R, class... Args>
class Seam<R(Args...)> final : public SeamBase {
 public:
  using Function = std::function<R(Args...)>;
  explicit Seam(const char* name) : SeamBase(name) {}

  template <class F, class = std::enable_if_t<std::is_constructible_v<Function, F&&>>>
  Seam& operator=(F&& f) {
    fn_ = Function(std::forward<F>(f));
    return *this;
  }
  Seam& operator=(std::nullptr_t) {
    fn_ = nullptr;
    return *this;
  }
  void Disconnect() override { fn_ = nullptr; }
  bool connected() const override { return static_cast<bool>(fn_); }
  explicit operator bool() const { return connected(); }
  const Function& function() const { return fn_; }

  R operator()(Args... args) const {
    if (fn_) return fn_(std::forward<Args>(args)...);
    ReportUnconnected();
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (std::is_reference_v<R>) {
      // A reference answer needs an object to refer to: a process-wide dummy of its own.
      static std::remove_reference_t<R> dummy{};
      return dummy;
    } else {
      return R{};
    }
  }

 private:
  Function fn_;
};

}  // namespace ds
