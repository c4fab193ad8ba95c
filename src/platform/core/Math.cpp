#include "platform/core/Math.h"

#include <cmath>

namespace ds {
namespace {
// std::fmod(a, 360): within a turn either way it is `a` itself, and its division loop is skipped.
float TurnRemainder(float a) { return std::fabs(a) < 360.f ? a : std::fmod(a, 360.f); }

float Wrap360(float a) {
  a = TurnRemainder(a);
  if (a < 0) a += 360.f;
  if (a >= 360.f) a -= 360.f;
  return a;
}
}  // namespace

Quat QuatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Quat QuatFromYaw(float yawDegrees) {
  // QuatFromEuler's steps for {0, yaw, 0}: the two turns by no angle are what angleAxis makes of
  // +0 (a cosine of 1, a sine of +0), without the trigonometry.
  return glm::angleAxis(glm::radians(yawDegrees), kUp) * Quat(1.f, kRight * 0.f) * Quat(1.f, kForward * 0.f);
}

Vec3 EulerFromQuat(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  const float m12 = m[2][1];
  float x, y, z;
  if (std::fabs(m12) < 0.99999f) {
    x = std::asin(-m12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

float YawFromQuat(const Quat& q) {
  // EulerFromQuat's y alone: the same steps, without the other two angles' trigonometry.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float y = std::fabs(m[2][1]) < 0.99999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
  return Wrap360(glm::degrees(y));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, -1), f);  // looking straight up or down
  if (glm::dot(r, r) < 1e-12f) r = kRight;
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: where +x, +y, +z go
  return glm::normalize(glm::quat_cast(m));
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float MoveTowards(float c, float t, float d) {
  if (std::fabs(t - c) <= d) return t;
  return c + (t > c ? d : -d);
}
Vec3 MoveTowards(const Vec3& c, const Vec3& t, float d) {
  const Vec3 diff = t - c;
  const float len = glm::length(diff);
  if (len <= d || len == 0) return t;
  return c + diff / len * d;
}
float DeltaAngle(float from, float to) {
  float d = TurnRemainder(to - from);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

}  // namespace ds
