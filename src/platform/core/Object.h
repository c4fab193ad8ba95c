#pragma once
// Base of everything a weak handle can point at (nodes and components).
#include <memory>
#include <stdexcept>
#include <string>

namespace ds {

class Object {
 public:
  Object() : self_(std::make_shared<Object*>(this)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The token that weak handles watch; it dies with the object.
  std::weak_ptr<Object*> Token() const { return self_; }
  // From here on every handle to it reads as empty, though the object is not freed yet (a
  // removal flush frees what it removed once, at its end).
  void ExpireHandles() { self_.reset(); }

 private:
  std::shared_ptr<Object*> self_;
};

// Thrown when game code uses a handle whose object is gone.
class EmptyHandleError : public std::logic_error {
 public:
  explicit EmptyHandleError(const std::string& what) : std::logic_error(what) {}
};

// A reference that reads as empty once its object has been removed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* obj) {  // NOLINT: implicit on purpose, handles are filled from plain pointers
    if (obj) {
      ptr_ = obj;
      token_ = static_cast<const Object*>(obj)->Token();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Weak(const Weak<U>& other) : Weak(other.Get()) {}

  T* Get() const { return token_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  void Reset() { *this = Weak(); }

  bool operator==(const Weak& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  T& Checked() const {
    T* p = Get();
    if (!p) throw EmptyHandleError("use of an empty handle");
    return *p;
  }
  T* ptr_ = nullptr;
  std::weak_ptr<Object*> token_;
};

}  // namespace ds
