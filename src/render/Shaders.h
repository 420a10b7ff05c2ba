/*
 * Holds the GLSL sources of two programs as raw strings, one pair for meshes and one for quads.
 * The C++ side is tied to them by attribute locations and uniform names, which the C++ compiler
 * cannot check. A renamed uniform gets location -1, and GL silently ignores values set there.
 */
#pragma once
// The renderer's GLSL (3.30 core). Meshes: instanced, lit by the scene's lights, with the
// mesh's own colours tinted by the material, the water's fog and tint, and the caustics' light
// on upward faces. Quads (canvases, letters, lines, the reticle): a picture times a colour.

namespace render::shaders {

// Locations 3 to 8 are six vec4, the 24 floats of MeshInstance::data in order. Dividing the normal
// by the squared scale, then applying the model, leaves it divided by the scale once: with scale
// (10, 1, 10), normal (1, 1, 0) becomes (0.1, 1, 0). The lower limit guards axes flattened to
// zero.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iTint;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vOnViewer;
void main() {
  vOnViewer = iParams.y;
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The inverse transpose of rotation times scale: a stretched floor keeps its normals up.
  vec3 scale2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz),
                     dot(iModel2.xyz, iModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
  // Bleaching washes the mesh's own colours out towards the material's colour.
  vec3 own = mix(aColor.rgb, vec3(1.0), clamp(iParams.x, 0.0, 1.0));
  vColor = vec4(own * iTint.rgb, aColor.a * iTint.a);
  gl_Position = uViewProj * world;
}
)";

// Ambient light is doubled on faces pointing up and falls to 0.6 on those pointing down. A point
// light fades with the square of the remaining range, so a quarter is left halfway out. Fog of
// density 0.05 hides about 63 percent at distance 20. Fog and tint skip what the viewer carries,
// where vOnViewer is 1.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vOnViewer;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPosition[4];
uniform vec4 uPointColor[4];
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec4 uTint;
uniform vec4 uCaustics;
out vec4 fragColor;
float Caustic(vec2 p, float t) {
  vec2 q = p * 0.9;
  float c = 0.0;
  for (int i = 0; i < 3; ++i) {
    q += vec2(sin(q.y * 1.7 + t), cos(q.x * 1.3 - t * 0.8));
    c += abs(sin(q.x) * cos(q.y));
  }
  c /= 3.0;
  return c * c * c * 1.2;
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uCameraPosition - vWorld;
  // Both faces of a thin blade or fin are lit as the face towards the viewer.
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 ambient = uAmbient * (1.3 + 0.7 * n.y);
  vec3 light = ambient + uLightColor * max(dot(n, -uLightDirection), 0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i].xyz - vWorld;
    float dist = length(d);
    float fall = clamp(1.0 - dist / max(uPointPosition[i].w, 0.001), 0.0, 1.0);
    light += uPointColor[i].rgb * uPointColor[i].a * fall * fall * max(dot(n, d / max(dist, 0.001)), 0.0);
  }
  vec3 color = vColor.rgb * light;
  if (uCaustics.w > 0.0 && vWorld.y < uCaustics.z && n.y > 0.2)
    color += vColor.rgb * uCaustics.x * Caustic(vWorld.xz, uCaustics.y) * n.y;
  float water = 1.0 - vOnViewer;
  float fog = 1.0 - exp(-uFogDensity * length(toEye));
  color = mix(color, uFogColor, clamp(fog, 0.0, 1.0) * water);
  color = mix(color, uTint.rgb, uTint.a * water);
  fragColor = vec4(color, vColor.a);
}
)";

// Has no model matrix: corners arrive already placed, in the world or in screen pixels, and
// uViewProj is the matrix for that space.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A white texel leaves the plain vertex colour, which is how lines are drawn.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace render::shaders
