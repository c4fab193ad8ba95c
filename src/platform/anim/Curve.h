#pragma once
// A float curve of keys over time, for scene data that varies along a timeline (a light's
// intensity factor, a fade). Each key says how the value goes on to the next key: a straight
// line, or held until the next key's time (a hard switch). Before the first key and after the
// last the value stays at that key's; a curve with no keys reads 0.
#include <initializer_list>
#include <vector>

namespace ds {

class Curve {
 public:
  enum class Interp { Linear, Hold };
  struct Key {
    float time;
    float value;
    Interp toNext = Interp::Linear;
  };

  Curve() = default;
  Curve(std::initializer_list<Key> keys);

  // Keeps the keys ordered by time; a key at the time of an existing one replaces it.
  Curve& Add(float time, float value, Interp toNext = Interp::Linear);
  float Evaluate(float time) const;

  const std::vector<Key>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<Key> keys_;
};

}  // namespace ds
