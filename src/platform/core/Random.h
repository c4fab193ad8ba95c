#pragma once
// The process-wide uniform random source. Integer ranges exclude their top, float ranges include it.
#include <cstdint>

#include <glm/vec3.hpp>

namespace ds::Random {

void Seed(std::uint64_t seed);
int Range(int a, int b);           // [a, b); returns a when b <= a
float Range(float a, float b);     // [a, b]
float Value();                     // [0, 1]
glm::vec3 PointInUnitBall();
std::uint32_t Next();

}  // namespace ds::Random
