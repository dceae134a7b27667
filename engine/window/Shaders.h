/*
 * Holds the scene's three vertex and fragment shader pairs as source text: lit meshes, particles
 * and flat UI layers. Within a pair, the outputs of the vertex stage feed the fragment stage by
 * name and type, so both strings must change together. The mesh pair carries world position and
 * normal for the lighting, plus the untransformed position, which keeps a face pattern fixed to
 * its object as that turns. Its fragment stage settles the normal first, then the base colour,
 * then light and rim, since each step uses the one before. The other two pairs take their colour
 * from the vertices and apply no light.
 */
#pragma once
// GLSL bodies of the scene's shaders, one source for both contexts: gl::BuildProgram adds the
// version line and, on OpenGL ES, the precisions. They use only what GLSL ES 3.00 has.

namespace engine::shaders {

// Meshes: world transform per object, lit by a key light, a fill light and a sky/ground ambient.
inline constexpr const char* kMeshVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vWorldNormal;
out vec3 vObjectPosition;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vWorldNormal = uNormalMatrix * aNormal;
    vObjectPosition = aPosition;
    gl_Position = uViewProjection * world;
}
)";

// Pattern codes of uPattern; see SceneRenderer::PatternCode.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorldPosition;
in vec3 vWorldNormal;
in vec3 vObjectPosition;
uniform vec4 uColor;
uniform int uUnlit;
uniform float uRim;
uniform int uPattern;      // 0 none, 1 happy face, 2 scared face, 3 diamond facets
uniform vec3 uCameraPosition;
uniform vec3 uKeyDirection;  // toward the light
uniform vec3 uFillDirection;
out vec4 fragColor;

// Coverage of a shape from its signed distance (negative inside), smoothed over one pixel.
float Inside(float distance) {
    float w = max(fwidth(distance), 1e-4);
    return 1.0 - smoothstep(-w, w, distance);
}

float Ellipse(vec2 p, vec2 centre, vec2 radius) {
    return (length((p - centre) / radius) - 1.0) * min(radius.x, radius.y);
}

// A face drawn on the +z side of the object, in the direction space of its centre.
vec3 Face(vec3 base, bool scared) {
    vec3 d = normalize(vObjectPosition);
    float front = smoothstep(0.0, 0.25, d.z);
    vec2 p = d.xy;
    p.x = abs(p.x);  // the face is symmetric: one eye and half a mouth
    vec3 ink = vec3(0.12, 0.08, 0.08);
    vec3 c = base;
    if (scared) {
        vec2 eye = vec2(0.27, 0.2);
        c = mix(c, vec3(1.0), Inside(Ellipse(p, eye, vec2(0.12, 0.15))));
        c = mix(c, ink, Inside(Ellipse(p, eye + vec2(0.0, -0.02), vec2(0.05, 0.06))));
        c = mix(c, ink, Inside(Ellipse(p, vec2(0.0, -0.24), vec2(0.085, 0.11))));
    } else {
        vec2 eye = vec2(0.26, 0.2);
        c = mix(c, ink, Inside(Ellipse(p, eye, vec2(0.075, 0.11))));
        c = mix(c, vec3(1.0), Inside(Ellipse(p, eye + vec2(0.02, 0.04), vec2(0.025, 0.03))));
        c = mix(c, mix(c, vec3(1.0, 0.45, 0.5), 0.45), Inside(Ellipse(p, vec2(0.42, -0.06), vec2(0.1, 0.07))));
        float smile = abs(length(p - vec2(0.0, 0.06)) - 0.3) - 0.035;
        smile = max(smile, p.y + 0.1);   // only the lower part of the circle
        c = mix(c, ink, Inside(smile));
    }
    return mix(base, c, front);
}

void main() {
    vec3 n = normalize(vWorldNormal);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float shininess = 40.0;
    float specularStrength = 0.22;
    if (uPattern == 3) {
        // Cut facets: the flat normal of each triangle, turned toward the eye.
        n = normalize(cross(dFdx(vWorldPosition), dFdy(vWorldPosition)));
        shininess = 60.0;
        specularStrength = 0.9;
    }
    if (dot(n, toEye) < 0.0 && uPattern == 3) n = -n;
    if (!gl_FrontFacing) n = -n;

    vec3 base = uColor.rgb;
    if (uPattern == 1) base = Face(base, false);
    if (uPattern == 2) base = Face(base, true);

    vec3 color = base;
    if (uUnlit == 0) {
        float key = max(dot(n, uKeyDirection), 0.0);
        float fill = max(dot(n, uFillDirection), 0.0);
        // Near-neutral sky and ground light: a bluish one turns yellows olive in the shade.
        vec3 ambient = mix(vec3(0.40, 0.36, 0.38), vec3(0.58, 0.58, 0.62), 0.5 + 0.5 * n.y);
        color = base * (ambient + 0.72 * key + 0.18 * fill);
        vec3 halfway = normalize(uKeyDirection + toEye);
        color += specularStrength * pow(max(dot(n, halfway), 0.0), shininess) * step(0.0, key);
    }
    color += uRim * pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    fragColor = vec4(color, uColor.a);
}
)";

// Particles: camera-facing quads expanded on the CPU, round and soft-edged.
inline constexpr const char* kParticleVertex = R"(
in vec3 aPosition;
in vec3 aNormal;   // the corner: x and y in -1..1
in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aNormal.xy;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The corner runs from -1 to 1 across the quad, so its length is the distance from the centre,
// with 1 where the circle touches the sides. Alpha stays whole up to 0.55 and falls smoothly to
// zero at 1: at 0.775, halfway, smoothstep gives 0.5 and the alpha is halved. The quad's corners,
// at about 1.41, come out fully transparent but are not discarded, so the round shape shows only
// with blending on, and depth writes would still cover the whole square. The falloff scales alpha
// alone, not the colour, which suits source-alpha blending.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Flat UI layers: screen pixels (y down) to clip space, one colour per vertex, nothing sampled.
inline constexpr const char* kFlatVertex = R"(
in vec2 aPosition;
in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The rasteriser does the gradient: equal vertex colours give a flat rectangle, and different top
// and bottom ones blend by row, so halfway between alpha 1.0 and 0.5 a pixel gets 0.75. The vertex
// stage sets w to 1, which keeps that blend linear in screen pixels. Colour is not multiplied by
// alpha here.
inline constexpr const char* kFlatFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace engine::shaders
