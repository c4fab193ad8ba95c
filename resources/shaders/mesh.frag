in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vEmission;
#if SHADOW_TAPS > 0
in vec3 vShadow;
in vec3 vShadowLift;
#endif
#if VERTEX_LIGHT
in vec3 vLight;
in vec3 vSunLight;
in vec3 vSunSheen;
in vec3 vSheen;
in float vNdl;
#endif
uniform sampler2D uTex;
out vec4 fragColor;
#if !UNLIT
uniform vec3 uCamPos;
uniform vec3 uAmbSky;     // linear, × the ambient intensity
uniform vec3 uAmbGround;  // linear, × the ambient intensity
uniform vec3 uBaked;      // linear
uniform vec3 uSheen;      // linear sky × 0.12 × reflection intensity
uniform float uSpecular;  // 0.18 × reflection intensity
uniform vec4 uFog;        // start, 1 / (end − start), on (0 or 1), exposure
uniform vec3 uFogColor;   // linear
#if SUN
uniform vec3 uDirToLight;
uniform vec3 uDirColor;
#endif
#if SHADOW_TAPS > 0
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;  // the taps' spacing in map units

// `lift`: the normal's offset in the map, on the side being lit.
float shadowAt(vec3 lift, float ndl) {
  vec3 p = vShadow + lift;
  float z = p.z - mix(0.0025, 0.0006, ndl);
#if SHADOW_TAPS == 1
  float s = texture(uShadowMap, vec3(p.xy, z));
#else
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, z));
  s /= 9.0;
#endif
  bool inside = p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0;
  return inside ? s : 1.0;
}
#endif
#if LIGHT_SLOTS > 0
// Exactly this many lights: a fixed count lets the loop unroll with constant indices, which the
// software rasteriser runs at about half the cost of a counted loop.
uniform vec4 uLightPos[LIGHT_SLOTS];    // xyz, 1 / range²
uniform vec4 uLightColor[LIGHT_SLOTS];  // rgb × intensity, 1 / the width of the cone's soft edge
uniform vec4 uLightDir[LIGHT_SLOTS];    // spot direction, cosine of the half cone (−2 for a point)
#endif
#endif

// x^2.2 and x^(1 / 2.2) on [0, 1], fitted to powers the square root reaches: within about half
// an 8-bit level, and cheaper than pow's log and exp, which were a tenth of the frame.
vec3 toLinear(vec3 x) {
  vec3 s = sqrt(x);
  return x * x * (1.368099 * sqrt(s) - 0.467271 * s + 0.100229 * x);
}
vec3 toDisplay(vec3 x) {
  vec3 s = sqrt(x);
  return 0.063612 * sqrt(s) + 1.044178 * s + x * (0.05966 * s - 0.166744);
}

// x^24 by squaring: cheaper than pow's log and exp.
float shine(float x) {
  float x2 = x * x;
  float x4 = x2 * x2;
  float x8 = x4 * x4;
  return x8 * x8 * x8;
}

void main() {
  vec4 base = vColor * texture(uTex, vUV);
#if UNLIT
  fragColor = vec4(base.rgb + vEmission.rgb, base.a);
#else
  vec3 albedo = toLinear(max(base.rgb, vec3(0.0)));
#if VERTEX_LIGHT
  float dc = length(uCamPos - vWorld);
#if SHADOW_TAPS > 0
  float k = shadowAt(vShadowLift, vNdl);
#else
  float k = 1.0;
#endif
  vec3 c = albedo * (vLight + vSunLight * k) + vSunSheen * k + vSheen + vEmission.rgb;
#else
  vec3 n = normalize(vNormal);
  n = gl_FrontFacing ? n : -n;
  vec3 toCam = uCamPos - vWorld;
  float dc2 = max(dot(toCam, toCam), 1e-12);
  float invDc = inversesqrt(dc2);
  float dc = dc2 * invDc;
  vec3 v = toCam * invDc;
  vec3 light = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5) + uBaked;
  vec3 specular = vec3(0.0);
#if SUN
  float ndl = max(dot(n, uDirToLight), 0.0);
#if SHADOW_TAPS > 0
  float k = ndl * shadowAt(gl_FrontFacing ? vShadowLift : -vShadowLift, ndl);
#else
  float k = ndl;
#endif
  light += uDirColor * k;
  specular += uDirColor * (shine(max(dot(n, normalize(uDirToLight + v)), 0.0)) * k);
#endif
#if LIGHT_SLOTS > 0
  for (int i = 0; i < LIGHT_SLOTS; ++i) {
    vec3 d = uLightPos[i].xyz - vWorld;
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
    specular += uLightColor[i].rgb * (shine(max(dot(n, normalize(l + v)), 0.0)) * a);
  }
#endif
  float f1 = 1.0 - max(dot(n, v), 0.0);
  float f2 = f1 * f1;
  vec3 c = albedo * light + specular * uSpecular + uSheen * (f2 * f2) + vEmission.rgb;
#endif
  c *= uFog.w;
  c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
#if FOG  // only meshes reaching past the fog's start
  c = mix(c, uFogColor, clamp((dc - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z);
#endif
  fragColor = vec4(toDisplay(max(c, vec3(0.0))), base.a);
#endif
}
