#pragma once
// Vector types and the angle conventions the game uses: degrees, yaw 0 faces +z, yaw 90 faces +x,
// Euler angles applied as roll (z), then pitch (x), then yaw (y).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ds {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);  // each angle in [0, 360)
float YawFromQuat(const Quat& q);    // EulerFromQuat(q).y, to the bit
Quat QuatFromYaw(float yawDegrees);  // QuatFromEuler({0, yaw, 0}), to the bit
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
float Clamp01(float v);
float Lerp(float a, float b, float t);       // t clamped to [0, 1]
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float DeltaAngle(float from, float to);      // shortest signed difference in degrees

}  // namespace ds
