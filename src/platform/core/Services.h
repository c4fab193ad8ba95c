#pragma once
// Process-wide services by type (the store, audio, the device): set by the program or a test,
// read by the game. A missing service reads as null.
namespace ds::Services {

template <class T>
T*& Slot() {
  static T* instance = nullptr;
  return instance;
}
template <class T> void Set(T* instance) { Slot<T>() = instance; }
template <class T> T* Get() { return Slot<T>(); }

}  // namespace ds::Services
