layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vEmission;
#if SHADOW_TAPS > 0
// The point in the sun's shadow map (orthographic, so it interpolates exactly) and the lift of
// 4 cm along the normal that keeps a surface from shadowing itself, both in map units.
uniform mat4 uShadowMatrix;
out vec3 vShadow;
out vec3 vShadowLift;
#endif
#if VERTEX_LIGHT
// Lit at the corners and blended across (the low quality): in linear light, what reaches the
// surface besides the sun, the sun's diffuse and sheen (both scaled by its shadow per pixel),
// and the rest of the sheen.
out vec3 vLight;
out vec3 vSunLight;
out vec3 vSunSheen;
out vec3 vSheen;
out float vNdl;
uniform vec3 uCamPos;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uBaked;
uniform vec3 uSheen;
uniform float uSpecular;
#if SUN
uniform vec3 uDirToLight;
uniform vec3 uDirColor;
#endif
#if LIGHT_SLOTS > 0
uniform vec4 uLightPos[LIGHT_SLOTS];
uniform vec4 uLightColor[LIGHT_SLOTS];
uniform vec4 uLightDir[LIGHT_SLOTS];
#endif

float shine(float x) {
  float x2 = x * x;
  float x4 = x2 * x2;
  float x8 = x4 * x4;
  return x8 * x8 * x8;
}
#endif

void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 wp = m * vec4(aPos, 1.0);
  mat3 m3 = mat3(m);
  // The inverse transpose of rotation × scale: divide by the squared scale, then rotate.
  vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
  vNormal = m3 * (aNormal / max(s2, vec3(1e-8)));
  vec2 uv = aUV;
  if (iParams.x > 0.0) {  // world-space box projection
    vec3 n = abs(normalize(vNormal));
    uv = (n.x >= n.y && n.x >= n.z) ? wp.zy : ((n.y >= n.z) ? wp.xz : wp.xy);
    uv /= iParams.x;
  }
  vWorld = wp.xyz;
  vUV = uv;
  vColor = iColor * aColor;
  vEmission = iEmission;
  gl_Position = uViewProj * wp;
#if VERTEX_LIGHT
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCamPos - wp.xyz);
  n = dot(n, v) < 0.0 ? -n : n;  // the side the camera sees, as the per-pixel path turns it
  vNormal = n;
  vec3 light = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5) + uBaked;
  vec3 sheen = vec3(0.0);
  vSunLight = vec3(0.0);
  vSunSheen = vec3(0.0);
  vNdl = 0.0;
#if SUN
  vNdl = max(dot(n, uDirToLight), 0.0);
  vSunLight = uDirColor * vNdl;
  vSunSheen = uDirColor * (shine(max(dot(n, normalize(uDirToLight + v)), 0.0)) * vNdl * uSpecular);
#endif
#if LIGHT_SLOTS > 0
  for (int i = 0; i < LIGHT_SLOTS; ++i) {
    vec3 d = uLightPos[i].xyz - wp.xyz;
    float d2 = max(dot(d, d), 1e-8);
    vec3 l = d * inversesqrt(d2);
    float x2 = d2 * uLightPos[i].w;
    float window = clamp(1.0 - x2 * x2, 0.0, 1.0);
    float att = window * window / (1.0 + 0.25 * d2);
#if SPOTS
    float t = clamp((dot(-l, uLightDir[i].xyz) - uLightDir[i].w) * uLightColor[i].w, 0.0, 1.0);
    att *= t * t * (3.0 - 2.0 * t);
#endif
    float a = max(dot(n, l), 0.0) * att;
    light += uLightColor[i].rgb * a;
    sheen += uLightColor[i].rgb * (shine(max(dot(n, normalize(l + v)), 0.0)) * a);
  }
#endif
  float f1 = 1.0 - max(dot(n, v), 0.0);
  float f2 = f1 * f1;
  vLight = light;
  vSheen = sheen * uSpecular + uSheen * (f2 * f2);
#endif
#if SHADOW_TAPS > 0
  vShadow = (uShadowMatrix * wp).xyz;
  vShadowLift = mat3(uShadowMatrix) * (normalize(vNormal) * 0.04);
#endif
}
