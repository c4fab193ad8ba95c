#version 300 es
precision highp float;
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
}
