/*
 * Draws a frame with OpenGL 3.3: the cameras' world into an off-screen target, then that target
 * into the window, then the interface on top. The interface is laid out first, because its solid
 * parts decide which pixels of the world need no shading or copying; its vertices wait in member
 * lists until the window pass. PrepareAhead may build meshes and load pictures on a worker thread
 * before Init, which joins it and makes the GL objects. Programs, textures and targets not made
 * there are created on first use and kept in members.
 */
#include "frontend/renderer.h"

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <system_error>

#include "platform/core/log.h"

namespace fe {

namespace {

// Must match the size of uDirDir and uDirColor in the world's vertex shader. DrawWorld drops
// lights beyond it, and WorldProgram's key gives the count one decimal digit, so it must also stay
// below 10.
constexpr int kMaxDirLights = 4;
// Must match the size of uPointPos and uPointColor in the world's fragment shader. It fills the
// last decimal digit of WorldProgram's key, so a limit of 10 or more would make different light
// counts share a program.
constexpr int kMaxPointLights = 8;

// ---- shaders ----

// Preceded by the same light counts as the fragment shader.
constexpr const char* kWorldVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
uniform vec2 uFog;
#if POINT_LIGHTS > 0
out vec3 vWorld;
#endif
// The fog's share before clamping, from the view depth: an affine function of the
// position, so interpolating it per vertex is exact (a radial distance would need a
// square root on every pixel).
out float vFog;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vFacade;
// The sky and the sun for either side of the face: they depend on the normal alone, so
// they are lit per vertex (a software rasteriser pays for every pixel's arithmetic).
out vec3 vLightFront;
out vec3 vLightBack;
flat out vec4 vParams;
flat out vec3 vLocalNormal;
flat out vec3 vSize;

vec3 Light(vec3 n) {
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    for (int i = 0; i < DIR_LIGHTS; ++i) light += uDirColor[i] * max(dot(n, -uDirDir[i]), 0.0);
    return light;
}

// Highlights roll off instead of clipping, so a strongly lit wall keeps its colour.
vec3 Tone(vec3 light) { return 1.6 * light / (1.0 + 0.6 * light); }

void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vec3 s = vec3(length(iM0.xyz), length(iM1.xyz), length(iM2.xyz));
    // Rotation times inverse scale: right for normals under non-uniform scale.
    vec3 n = mat3(m) * (aNormal / max(s * s, vec3(1e-8)));
    vNormal = n;
    n = normalize(n);
#if POINT_LIGHTS > 0
    vLightFront = Light(n);
    vLightBack = Light(-n);
#else
    vLightFront = Tone(Light(n));
    vLightBack = Tone(Light(-n));
#endif
#if POINT_LIGHTS > 0
    vWorld = w.xyz;
#endif
    vUv = aUv;
    vColor = iColor;
    vParams = iParams;
    vLocalNormal = aNormal;
    vSize = s;
    vFacade = aPos * s;
    gl_Position = uViewProj * w;
    vFog = (gl_Position.w - uFog.x) / max(uFog.y - uFog.x, 1e-3);
}
)";

// Built in variants: opaque without `discard`, which would cost the early depth test (and
// without the texture read for untextured batches);
// see-through with it; see-through without lighting, for pictures; each for the scene's
// number of lights, so the light loops unroll (a software rasteriser pays dearly for
// loops it cannot).
constexpr const char* kWorldFs = R"(
#if POINT_LIGHTS > 0
in vec3 vWorld;
#endif
in float vFog;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vFacade;
in vec3 vLightFront;
in vec3 vLightBack;
flat in vec4 vParams;
flat in vec3 vLocalNormal;
flat in vec3 vSize;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform vec3 uSkyAmbient;
uniform vec4 uPointPos[8];
uniform vec3 uPointColor[8];
out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

void main() {
    vec4 base = vColor;
#ifndef UNTEXTURED
    if (vParams.z > 0.5) base *= texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
#endif
#ifdef SEE_THROUGH
    if (base.a < 0.004) discard;
#endif
    vec3 color = base.rgb;
    float glow = 0.0;
#ifndef UNLIT
    if (vParams.x < 1.5) {
        vec3 light = gl_FrontFacing ? vLightFront : vLightBack;
#if POINT_LIGHTS > 0
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        for (int i = 0; i < POINT_LIGHTS; ++i) {
            vec3 d = uPointPos[i].xyz - vWorld;
            float dist = length(d);
            float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
            light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * att * att;
        }
        // Highlights roll off instead of clipping, so a strongly lit wall keeps its colour.
        light = 1.6 * light / (1.0 + 0.6 * light);
#endif
        color = base.rgb * light;
        if (vParams.x > 0.5 && abs(vLocalNormal.y) < 0.5) {
            // A facade: a grid of windows, some lit from inside, none on the ground floor.
            float across = abs(vLocalNormal.x) > 0.5 ? vFacade.z : vFacade.x;
            float up = vFacade.y + vSize.y * 0.5;
            vec2 cell = vec2(across / 2.6, up / 3.2);
            vec2 f = fract(cell);
            vec2 fw = fwidth(cell) * 0.75;
            float wx = smoothstep(0.22 - fw.x, 0.22 + fw.x, f.x) * (1.0 - smoothstep(0.78 - fw.x, 0.78 + fw.x, f.x));
            float wy = smoothstep(0.28 - fw.y, 0.28 + fw.y, f.y) * (1.0 - smoothstep(0.8 - fw.y, 0.8 + fw.y, f.y));
            float window = wx * wy * step(1.0, cell.y) * step(up, vSize.y - 1.5);
            float r = hash(floor(cell) + vec2(vParams.y * 97.0, vLocalNormal.x * 13.0 + vLocalNormal.z * 7.0));
            vec3 lit = mix(vec3(1.0, 0.78, 0.45), vec3(0.75, 0.9, 1.0), step(0.85, r)) * (0.9 + 0.4 * r);
            vec3 dark = vec3(0.05, 0.07, 0.11) + uSkyAmbient * 0.12;
            vec3 pane = r > 0.55 ? lit : dark;
            glow = r > 0.55 ? window : 0.0;
            color = mix(color, pane, window);
        }
    }
#endif
    float fog = clamp(vFog, 0.0, 1.0);
    color = mix(color, uFogColor, fog * (1.0 - 0.45 * glow));
    fragColor = vec4(color, base.a);
}
)";

// The attribute locations are those Init sets up for DynamicVertex. The kind is passed flat
// because the fragment shader compares it with thresholds, and an interpolated value could cross
// one inside a triangle.
constexpr const char* kDynamicVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uViewProj;
out vec2 vUv;
uniform vec2 uFog;
out vec4 vColor;
out float vFog;
flat out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    // As the world's: by view depth, exact when interpolated.
    vFog = (gl_Position.w - uFog.x) / max(uFog.y - uFog.x, 1e-3);
}
)";

// Kind 0 is a beam, 1 a soft disc and 2 a disc with a pale hot core. On a beam, vUv.y = 0.5 gives
// d = 0, so full alpha and a colour 80% of the way to white; vUv.y = 0 or 1 gives d = 1 and alpha
// 0. Fog lowers the alpha here instead of mixing in the fog colour as the world shader does.
constexpr const char* kDynamicFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vFog;
flat in float vKind;
out vec4 fragColor;
void main() {
    vec3 color = vColor.rgb;
    float a;
    if (vKind < 0.5) {
        // A beam: a white-hot core inside its colour, soft at the sides.
        float d = abs(vUv.y * 2.0 - 1.0);
        a = 1.0 - smoothstep(0.1, 1.0, d);
        color = mix(color, vec3(1.0), pow(1.0 - d, 6.0) * 0.8);
    } else {
        float d = length(vUv * 2.0 - 1.0);
        a = 1.0 - smoothstep(vKind > 1.5 ? 0.0 : 0.45, 1.0, d);
        if (vKind > 1.5) color = mix(color, vec3(1.0, 0.97, 0.85), 1.0 - smoothstep(0.0, 0.45, d));
    }
    a *= vColor.a * (1.0 - clamp(vFog, 0.0, 1.0));
    if (a < 0.003) discard;
    fragColor = vec4(color, a);
}
)";

// One triangle over the whole target.
constexpr const char* kFullscreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky lies at the far plane behind everything. Its view ray is a linear function of
// the screen position, so it is made per vertex and only normalised per pixel.
constexpr const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sun's glow uses repeated multiplication in place of pow: s6 is the wide part and s48 * s12,
// the 60th power, the core. At s = 0.9 the first is about 0.53 and the second about 0.002, so the
// core shows only close to the sun. The glow is gone above h = 0.35.
constexpr const char* kSkyFs = R"(#version 330 core
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGlow;
uniform vec3 uSunDir;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float h = dir.y;
    vec3 sky = mix(uHorizon, uZenith, smoothstep(0.0, 0.45, h));
    // The last of the sun, low over the street ahead: a wide glow and a small bright core.
    float s = max(dot(dir, -uSunDir), 0.0);
    float s2 = s * s;
    float s6 = s2 * s2 * s2;
    float s12 = s6 * s6;
    float s48 = s12 * s12 * s12 * s12;
    sky += uGlow * (s6 * 0.5 + s48 * s12 * 0.6) * (1.0 - smoothstep(-0.05, 0.35, h));
    sky = mix(sky, uHorizon * 0.8, smoothstep(0.0, -0.2, h));
    fragColor = vec4(sky, 1.0);
}
)";

// Reads nothing but vUv, so it links with both the full-screen triangle (for the blur) and the
// interface's vertex shader (for copying separate rectangles). Alpha is written as 1 whatever the
// source holds.
constexpr const char* kCopyFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uTex, vUv).rgb, 1.0); }
)";

// The scaled copy with a see-through picture blended over it in the same pass.
constexpr const char* kFoldVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec2 vWorldUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorldUv = aPos / uViewport;
    gl_Position = vec4(vWorldUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Does the interface's source-alpha blend inside the shader: the world's colour is fetched from
// its texture and mixed with the picture by c.a. The result is opaque, so the pass needs no
// blending, but it also replaces whatever was in the window at that pixel.
constexpr const char* kFoldFs = R"(#version 330 core
in vec2 vUv;
in vec2 vWorldUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform sampler2D uWorld;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    fragColor = vec4(mix(texture(uWorld, vWorldUv).rgb, c.rgb, c.a), 1.0);
}
)";

// One direction of a nine-tap Gaussian; uStep picks the direction and the distance between taps.
// The weights add up to 1 (0.227 + 2 * 0.3865), so brightness is kept and uDim alone darkens the
// result.
constexpr const char* kBlurFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;
uniform float uDim;
out vec4 fragColor;
void main() {
    const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec3 c = texture(uTex, vUv).rgb * w[0];
    for (int i = 1; i < 5; ++i) {
        c += texture(uTex, vUv + uStep * float(i)).rgb * w[i];
        c += texture(uTex, vUv - uStep * float(i)).rgb * w[i];
    }
    fragColor = vec4(c * uDim, 1.0);
}
)";

// Positions are pixels measured from the lower left of uViewport: 0 maps to -1 and the full width
// or height to +1. OccludeWorld uses the same shader with the world target's size in uViewport, so
// the units depend on what the caller sets.
constexpr const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRadial;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out float vRadial;
void main() {
    vUv = aUv;
    vColor = aColor;
    vRadial = aRadial;
    gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built twice: plain, and with the radial cut for the few quads that need it, since a
// software rasteriser runs both sides of a branch and would pay the arctangent on every
// interface pixel.
constexpr const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vRadial;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#ifdef RADIAL
    // Radial fill: clockwise from the top.
    vec2 d = vec2(vUv.x - 0.5, 0.5 - vUv.y);
    float turn = fract(atan(d.x, d.y) / 6.2831853 + 1.0);
    if (turn > vRadial) discard;
#endif
    vec4 c = texture(uTex, vUv) * vColor;
    if (c.a < 0.003) discard;
    fragColor = c;
}
)";

// Maps the material's blend factor to GL's constant. There is no default case, so a compiler that
// checks switches can point out an enumerator added later; a value outside the enumeration falls
// through to GL_ONE.
GLenum GlFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

// Gives -1 for a uniform the program does not have or the compiler dropped, and GL ignores a
// glUniform call on -1. DrawWorld relies on this to set one list of uniforms on every world
// variant, though the unlit one uses few of them.
GLint Loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// With a buffer bound to GL_ARRAY_BUFFER, GL takes the attribute "pointer" as a byte offset into
// that buffer.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

plat::Vec3 Mix(plat::Vec3 a, plat::Vec3 b, float t) { return a + (b - a) * t; }

// The dusk palette, from the camera's background colour: a deep violet-blue overhead, a
// warm band at the horizon that the fog fades into, and the sun's last glow.
struct Dusk {
    // All of these are linear blends with the camera's background, except glow, which is a fixed
    // colour. Plain Vec3 values, since they go straight to glUniform3f.
    plat::Vec3 zenith, horizon, glow, fog, skyAmbient, groundAmbient;
};
// Viewport pixels on a side of the cells that decide where the world is hidden.
constexpr float kOcclusionCell = 16.0f;

// The order matters: fog is made from the finished horizon and the sky ambient from the finished
// zenith. With a black background the zenith is (0.03, 0.03, 0.09), the horizon (0.43, 0.23, 0.17)
// and the fog three quarters of the horizon, (0.32, 0.17, 0.13).
Dusk DuskFrom(plat::Color bg) {
    const plat::Vec3 b{bg.r, bg.g, bg.b};
    Dusk d;
    d.zenith = Mix(b, {0.07f, 0.07f, 0.2f}, 0.45f);
    d.horizon = Mix(b, {0.85f, 0.45f, 0.34f}, 0.5f);
    d.glow = {1.0f, 0.62f, 0.3f};
    d.fog = Mix(b, d.horizon, 0.75f);
    d.skyAmbient = Mix(d.zenith, {0.45f, 0.48f, 0.65f}, 0.6f);
    d.groundAmbient = Mix(b, {0.25f, 0.17f, 0.15f}, 0.5f);
    return d;
}

}  // namespace

// The worker captures this object and writes its members, so it is joined before anything goes;
// destroying a joinable std::thread would also end the program. The rest are GL calls, so the
// context must still be current.
Renderer::~Renderer() {
    if (aheadWorker_.joinable()) aheadWorker_.join();
    // A picture that came out empty is stored with white_'s id, so that id can be deleted more
    // than once here. GL silently ignores texture names that no longer exist.
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
    if (white_.id) glDeleteTextures(1, &white_.id);
    for (Target* t : {&world_, &blurA_, &blurB_}) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        if (t->color) glDeleteTextures(1, &t->color);
        if (t->depth) glDeleteRenderbuffers(1, &t->depth);
    }
    for (MeshBuffers* list : {meshes_, coarseMeshes_})
        for (int k = 0; k < kMeshKinds; ++k) {
            MeshBuffers& m = list[k];
            if (!m.vao) continue;
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
    if (magnifySampler_) glDeleteSamplers(1, &magnifySampler_);
    // These arrays may contain zeros if Init did not get this far; GL's delete calls skip zero.
    GLuint vaos[] = {dynamicVao_, uiVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {instanceVbo_, dynamicVbo_, uiVbo_};
    glDeleteBuffers(3, buffers);
    for (GLuint p : {dynamicProgram_, skyProgram_, copyProgram_, blurProgram_, uiProgram_, uiRadialProgram_,
                     copyQuadProgram_, foldProgram_})
        if (p) glDeleteProgram(p);
    for (auto& [key, p] : worldPrograms_)
        if (p) glDeleteProgram(p);
}

// Builds a world program on first request and returns the stored one after that. Variants differ
// only in the #defines put before the shared source. The optional error receives the build log;
// Init passes it to stop start-up, while DrawWorld leaves it out and skips draws whose program is
// 0.
GLuint Renderer::WorldProgram(WorldVariant variant, int dirLights, int pointLights, std::string* error) {
    // Unlit pictures ignore the lights: one program serves every count.
    if (variant == WorldVariant::Unlit) dirLights = pointLights = 0;
    // One decimal digit for each light count: two directional and three point lights end the key
    // in 23, with the variant in the hundreds.
    const int key = static_cast<int>(variant) * 100 + dirLights * 10 + pointLights;
    if (auto it = worldPrograms_.find(key); it != worldPrograms_.end()) return it->second;
    const std::string counts =
        fmt::format("#version 330 core\n#define DIR_LIGHTS {}\n#define POINT_LIGHTS {}\n", dirLights, pointLights);
    // GLSL wants #version before everything else, so counts comes first, then the variant's
    // defines, then the body that tests them. The vertex shader gets the same counts because the
    // point-light outputs must match the fragment shader's inputs.
    std::string fs = counts;
    if (variant == WorldVariant::SeeThrough || variant == WorldVariant::Unlit) fs += "#define SEE_THROUGH\n";
    if (variant == WorldVariant::Unlit) fs += "#define UNLIT\n";
    if (variant == WorldVariant::OpaqueUntextured) fs += "#define UNTEXTURED\n";
    fs += kWorldFs;
    std::string why;
    const std::string vs = counts + kWorldVs;
    GLuint p = gl::MakeProgram(vs.c_str(), fs.c_str(), why);
    if (!p) {
        if (error) *error = why;
        plat::log::Error("render", "the world shader ({} lights, {} point lights) did not build: {}", dirLights,
                         pointLights, why);
    } else {
        // Sampler uniforms keep their value in the program, so the texture unit is set once here.
        // This leaves the new program in use; DrawWorld fetches its programs before it starts to
        // track which one is bound.
        glUseProgram(p);
        glUniform1i(Loc(p, "uTex"), 0);
    }
    // A failed build is stored as 0 too, so later frames find the entry and do not compile and log
    // it again.
    return worldPrograms_[key] = p;
}

// Builds the blur or the radial-cut program the first time it is drawn. p and failed refer to
// members, so the outcome is remembered: a failure returns 0 on every later call without another
// try. Callers must cope with 0: Composite draws the world sharp, DrawUi leaves radial batches
// out.
GLuint Renderer::LateProgram(LateKind kind) {
    GLuint& p = kind == LateKind::Blur ? blurProgram_ : uiRadialProgram_;
    bool& failed = lateFailed_[static_cast<int>(kind)];
    if (p || failed) return p;
    const char* name = kind == LateKind::Blur ? "blur" : "radial interface";
    const std::string fs = kind == LateKind::Blur ? std::string(kBlurFs)
                                                  : std::string("#version 330 core\n#define RADIAL\n") + kUiFs;
    std::string why;
    // Only the blur reads the world through the plain full-screen copy, so it is built with it.
    if (kind == LateKind::Blur && !copyProgram_) {
        // The copy feeds the blur's first pass and also puts its result in the window, so the blur
        // cannot work without it.
        copyProgram_ = gl::MakeProgram(kFullscreenVs, kCopyFs, why);
        if (copyProgram_) {
            glUseProgram(copyProgram_);
            glUniform1i(Loc(copyProgram_, "uTex"), 0);
        }
    }
    // When the copy failed, the blur is not attempted; why still holds the copy's message and is
    // logged below under the blur's name.
    if (kind == LateKind::Blur && !copyProgram_) {
        p = 0;
    } else {
        p = gl::MakeProgram(kind == LateKind::Blur ? kFullscreenVs : kUiVs, fs.c_str(), why);
    }
    if (!p) {
        failed = true;
        plat::log::Error("render", "the {} shader did not build: {}", name, why);
        return 0;
    }
    glUseProgram(p);
    glUniform1i(Loc(p, "uTex"), 0);
    return p;
}

// Built on first use and tried once. When it returns 0, BuildUi does not move quads to the fold
// lists, so they stay in the ordinary list and DrawUi blends them as usual.
GLuint Renderer::FoldProgram() {
    if (foldProgram_ || foldFailed_) return foldProgram_;
    std::string why;
    foldProgram_ = gl::MakeProgram(kFoldVs, kFoldFs, why);
    if (!foldProgram_) {
        foldFailed_ = true;
        plat::log::Error("render", "the folded copy shader did not build (the interface is drawn on its own): {}", why);
        return 0;
    }
    // Unit 0 is the picture and unit 1 the world; Composite binds the textures in that
    // arrangement.
    glUseProgram(foldProgram_);
    glUniform1i(Loc(foldProgram_, "uTex"), 0);
    glUniform1i(Loc(foldProgram_, "uWorld"), 1);
    return foldProgram_;
}

namespace {

// The name under which the cache keeps the list. KeepFirstFrameList writes it and the next run's
// PrepareAhead reads it, so both must use this constant.
constexpr const char* kFirstFrameList = "first-frame-pictures";

// The grid of a picture's cells: 16 texels or so each, at most 32 a side.
int CellGrid(int texels) { return std::clamp(texels / 16, 1, 32); }

}  // namespace

// Optional head start before Init: the worker makes only data in memory and no GL calls, since the
// context belongs to the main thread. Between this call and Init's join the main thread must not
// touch madeMeshes_, madePictures_ or firstPictures_.
void Renderer::PrepareAhead(std::shared_ptr<const MediaCache> cache) {
    // Assigning to a joinable std::thread would end the program, so a second call while the worker
    // is unjoined does nothing; nor does one whose meshes still wait for Init.
    if (aheadWorker_.joinable() || !madeMeshes_.empty()) return;
    cache_ = cache;
    if (cache && !preload_) preload_ = PreparePictures(KnownPictures(), cache);
    try {
        aheadWorker_ = std::thread([this, cache] {
            // The first kMeshKinds entries are the full meshes and the second half the coarse
            // ones, in the same order. Init walks the same index range, so the two loops must
            // agree; kinds without a coarse form leave an empty entry that Init skips.
            std::vector<MeshData> made(2 * kMeshKinds);
            for (int k = 0; k < 2 * kMeshKinds; ++k) {
                const auto kind = static_cast<MeshKind>(k % kMeshKinds);
                if (k < kMeshKinds)
                    made[k] = BuildMesh(kind);
                else if (HasCoarseMesh(kind))
                    made[k] = BuildCoarseMesh(kind);
            }
            // Only pictures already in the cache: one to be drawn afresh is left for its
            // first use, as before.
            std::unordered_map<std::string, MadePicture> pictures;
            std::vector<std::string> listed = cache ? cache->LoadNames(kFirstFrameList) : std::vector<std::string>{};
            if (!listed.empty() && preload_) {
                const std::vector<std::string> known = KnownPictures();
                for (const std::string& name : listed) {
                    // The list was stored by an earlier run, so a name may have left the catalogue
                    // or the cache since. Such names and repeated ones are passed over, and
                    // TextureFor gets those pictures later if they are drawn.
                    if (pictures.count(name) || std::find(known.begin(), known.end(), name) == known.end() ||
                        !cache->HasPicture(name))
                        continue;
                    MadePicture p{preload_->Take(name), {}};
                    if (p.levels.empty()) continue;
                    const Image& img = p.levels[0];
                    // The cell scan reads the full-size picture, so doing it here takes that work
                    // off the main thread as well. The grid must be computed as in TextureFor,
                    // which discards cells of another count.
                    p.cells = CellsOf(img, CellGrid(img.width), CellGrid(img.height));
                    pictures.emplace(name, std::move(p));
                }
            }
            // Sorted because KeepFirstFrameList compares it with a sorted list of what was drawn.
            // The whole stored list is kept here, including names skipped above, so the comparison
            // is with what the cache holds.
            std::sort(listed.begin(), listed.end());
            // Read by the main thread only after the join.
            madeMeshes_ = std::move(made);
            madePictures_ = std::move(pictures);
            firstPictures_ = std::move(listed);
        });
    } catch (const std::system_error& e) {
        // Nothing more is needed to recover: madeMeshes_ is still empty, so Init builds each mesh
        // itself, and TextureFor finds no prepared picture and takes the usual way.
        plat::log::Info("render", "no worker thread to prepare ahead ({}); all made at start-up instead", e.what());
    }
}

// Draw calls this when frameNo_ is 1, before it counts on, so textures_ still holds what was used
// up to then and ForgetUnusedTextures has not yet run in that call.
void Renderer::KeepFirstFrameList() {
    // What the first frame drew, for the next start to prepare ahead; the worker's
    // pictures it did not draw are let go.
    madePictures_ = {};
    // What the worker made was freed into its own allocator arena, which is not given back
    // to the system on its own.
    if (aheadWorkerRan_) malloc_trim(0);
    aheadWorkerRan_ = false;
    // Without a cache there is nowhere to keep the list. Clearing the prepared pictures above is
    // still needed, so this test comes after it.
    if (!cache_) return;
    std::vector<std::string> names;
    // Entries sharing white_'s id are pictures that came out empty; preparing them ahead would
    // gain nothing.
    for (const auto& [name, t] : textures_)
        if (t.id != white_.id) names.push_back(name);
    std::sort(names.begin(), names.end());
    // The store is written only when the set of names changed, so a run that starts like the last
    // one writes nothing.
    if (names != firstPictures_) cache_->StoreNames(kFirstFrameList, names);
    firstPictures_ = {};
}

// Makes what each frame needs, on the thread that owns the GL context. It returns false with error
// filled in if a start-up shader or the text fails to set up. The worker is joined first, because
// its meshes are consumed below and its pictures by TextureFor later.
bool Renderer::Init(const std::string& fontDir, std::string& error, std::shared_ptr<const MediaCache> cache) {
    if (aheadWorker_.joinable()) {
        aheadWorker_.join();
        aheadWorkerRan_ = true;
    }
    if (!cache_) cache_ = cache;
    // If PrepareAhead ran with a cache, its preload_ is kept, along with whatever that has already
    // loaded; cache is moved only when it is used here.
    if (!preload_) preload_ = PreparePictures(KnownPictures(), std::move(cache));
    // One directional light and no point lights are built now, which both checks the shader source
    // and has the programs ready. Other light counts are compiled by WorldProgram in the first
    // frame that has them.
    for (WorldVariant v :
         {WorldVariant::Opaque, WorldVariant::OpaqueUntextured, WorldVariant::SeeThrough, WorldVariant::Unlit}) {
        std::string why;
        if (!WorldProgram(v, 1, 0, &why)) {
            error = "the world shader did not build: " + why;
            return false;
        }
    }
    // A named string, not a temporary, because programs[] keeps its c_str() until the loop below
    // has finished.
    const std::string uiFs = std::string("#version 330 core\n") + kUiFs;
    // The blur (with its copy) and the radial cut are built when first drawn (LateProgram):
    // each program costs the driver memory and start-up time, and many runs never draw either.
    struct {
        GLuint* out;
        const char* vs;
        const char* fs;
        const char* name;
    } programs[] = {
        {&dynamicProgram_, kDynamicVs, kDynamicFs, "lines"},
        {&skyProgram_, kSkyVs, kSkyFs, "sky"},
        {&uiProgram_, kUiVs, uiFs.c_str(), "interface"},
        {&copyQuadProgram_, kUiVs, kCopyFs, "copy"},
    };
    for (auto& p : programs) {
        std::string why;
        *p.out = gl::MakeProgram(p.vs, p.fs, why);
        if (!*p.out) {
            error = std::string("the ") + p.name + " shader did not build: " + why;
            return false;
        }
    }
    if (!text_.Init(fontDir, error)) return false;

    glGenBuffers(1, &instanceVbo_);
    for (int k = 0; k < 2 * kMeshKinds; ++k) {
        const auto kind = static_cast<MeshKind>(k % kMeshKinds);
        const bool coarse = k >= kMeshKinds;
        if (coarse && !HasCoarseMesh(kind)) continue;
        // k indexes both halves of the worker's list. If PrepareAhead did not run or had no
        // thread, the list is empty and the mesh is built on the spot.
        MeshData data = static_cast<std::size_t>(k) < madeMeshes_.size() ? std::move(madeMeshes_[k])
                        : coarse                                           ? BuildCoarseMesh(kind)
                                                                           : BuildMesh(kind);
        MeshBuffers& m = coarse ? coarseMeshes_[k % kMeshKinds] : meshes_[k];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        // The vertex array object records the element buffer binding, so it must be made while
        // m.vao is bound; drawing then needs only the VAO. The indices are 16-bit, which
        // DrawWorld's GL_UNSIGNED_SHORT must match and which limits a mesh to 65536 vertices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, u)));
        // glVertexAttribPointer captures the buffer bound at that moment. Attributes 0 to 2 now
        // point into the mesh's own buffer and 3 to 8 will point into the shared instance buffer,
        // so this bind has to come between them.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(a, 1);
        }
        SetInstanceAttributes(0);
    }

    madeMeshes_ = {};  // uploaded: the driver has its own copies
    glGenVertexArrays(1, &dynamicVao_);
    glBindVertexArray(dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    {
        const auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(DynamicVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(DynamicVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(DynamicVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(DynamicVertex, kind)));
    }

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    {
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, radial)));
    }
    // Has no attributes at all. The core profile refuses to draw without a vertex array bound,
    // even when the shader makes its triangle from gl_VertexID alone, as the sky and the
    // full-screen copies do.
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    // A sampler object overrides the texture's own filter settings while bound to a unit. One
    // picture can thus be drawn with its mipmap filter in one batch and with plain linear
    // filtering in the next, without changing the texture's state.
    glGenSamplers(1, &magnifySampler_);
    glSamplerParameteri(magnifySampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifySampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(magnifySampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(magnifySampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // A single white texel: multiplied by the vertex colour it gives that colour unchanged. Items
    // without a picture, such as the overlay's box and the caret, can then go through the same
    // shader and batches as pictures.
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_.id);
    glBindTexture(GL_TEXTURE_2D, white_.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    for (GLuint p : {uiProgram_, copyQuadProgram_}) {
        glUseProgram(p);
        glUniform1i(Loc(p, "uTex"), 0);
    }
    glUseProgram(0);
    return true;
}

// The mesh's VAO and instanceVbo_ must both be bound, since the pointers are stored in the one and
// captured from the other. A batch with first = 10 makes each attribute start ten Instances into
// the buffer.
void Renderer::SetInstanceAttributes(std::uint32_t first) {
    // GL 3.3 has no base instance, so a batch's instances are found by pointing the
    // per-instance attributes at its place in the one buffer.
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // A mat4 instance attribute takes four locations, 3 to 6, one for each column of four floats,
    // so the columns lie 16 bytes apart.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, model) + c * 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, shade)));
}

// Returns the texture for a picture's name, making it on first use; an empty name gives the white
// texel. Interface items ask without the smaller levels, which saves memory for pictures drawn at
// full size or larger, and ask again with them once one is drawn smaller. Creating a texture
// changes the GL_TEXTURE_2D binding, so callers bind the returned id afterwards.
const Renderer::Texture& Renderer::TextureFor(const std::string& name, bool withLevels) {
    if (name.empty()) return white_;
    auto it = textures_.find(name);
    if (it != textures_.end()) {
        // Marks the picture as in use, which keeps ForgetUnusedTextures from dropping it.
        it->second.lastDrawn = frameNo_;
        if (withLevels && !it->second.levels) UploadLevels(name, it->second);
        return it->second;
    }
    PictureLevels levels;
    std::optional<PictureCells> made;
    // The worker's copy is preferred and used up: its levels and cells are moved out and the entry
    // erased, so the pixels are not kept twice.
    if (auto m = madePictures_.find(name); m != madePictures_.end()) {
        levels = std::move(m->second.levels);
        made = std::move(m->second.cells);
        madePictures_.erase(m);
    } else {
        levels = preload_ ? preload_->Take(name) : MipChain(GeneratePicture(name));
    }
    Texture t;
    // The upload below reads width * height * 4 bytes from the buffer, so a picture of another
    // size must not get there. Storing white_ under its name means later requests find an entry.
    if (levels.empty() || levels[0].rgba.size() != static_cast<std::size_t>(levels[0].width) * levels[0].height * 4) {
        plat::log::Warn("render", "picture \"{}\" came out empty; drawing it plain", name);
        return textures_[name] = white_;
    }
    const Image& img = levels[0];
    t.w = img.width;
    t.h = img.height;
    // Cells are about 16 texels wide until the limit of 32 is reached: a 512 by 288 picture gets
    // 32 by 18 cells, while one 1024 wide still gets 32, each 32 texels across.
    t.gridW = CellGrid(img.width);
    t.gridH = CellGrid(img.height);
    // The worker's cells are usable only if their count fits this grid, because AddImageQuads
    // indexes them as row * gridW + col. Otherwise they are worked out from the picture here.
    PictureCells cells = made && made->covered.size() == static_cast<std::size_t>(t.gridW) * t.gridH
                             ? std::move(*made)
                             : CellsOf(img, t.gridW, t.gridH);
    t.covered = std::move(cells.covered);
    t.touched = std::move(cells.touched);
    t.opaque = std::move(cells.solid);
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Told before the upload, so the driver sizes its storage for the levels it gets.
    if (!withLevels) levels.resize(1);
    t.levels = withLevels;
    // With one level this sets the limit to 0. Without it the texture would be incomplete under
    // the mipmap filter set below, as GL would expect the whole chain of smaller sizes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The levels come made: the driver's own mipmapping compiles a shader on first use.
    for (std::size_t l = 0; l < levels.size(); ++l)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_RGBA8, levels[l].width, levels[l].height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, levels[l].rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.lastDrawn = frameNo_;
    return textures_[name] = t;
}

// Adds the smaller levels to a texture first uploaded with level 0 alone. Its id, size and cells
// stay as they are, so quads already built from it remain valid.
void Renderer::UploadLevels(const std::string& name, Texture& t) {
    // Taken again (from the cache when there is one): only the smaller levels are new.
    const PictureLevels levels = preload_ ? preload_->Take(name) : MipChain(GeneratePicture(name));
    // Set before the check, so a picture that comes back in another size is not fetched and
    // reported again on every draw.
    t.levels = true;
    if (levels.empty() || levels[0].width != t.w || levels[0].height != t.h) {
        plat::log::Warn("render", "picture \"{}\" came back another size; drawing it without smaller levels", name);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t l = 1; l < levels.size(); ++l)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_RGBA8, levels[l].width, levels[l].height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, levels[l].rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Raised only after the levels exist. For a chain of four, levels 1 to 3 are uploaded and the
    // limit goes from 0 to 3.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
}

void Renderer::ForgetUnusedTextures() {
    // A jump video's pictures, a closed window's: 150 drawn frames unseen (over three
    // seconds; one shown again comes back from the cache in a millisecond or so). Only
    // with a cache to load them back from, so that a picture shown again is never drawn
    // again mid-run.
    constexpr std::uint64_t kUnseenFrames = 150;
    // The list is scanned on every 60th frame only. A picture last drawn in frame 10 is due from
    // frame 161 and so goes at the scan in frame 180.
    if (!preload_ || !preload_->cached() || frameNo_ % 60 != 0) return;
    bool forgot = false;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Entries that share the white texel must stay, since deleting that id would take the
        // texture from every plain item.
        if (it->second.lastDrawn + kUnseenFrames < frameNo_ && it->second.id != white_.id) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
            forgot = true;
        } else {
            ++it;
        }
    }
    // The driver's copies sat among other allocations: without this the freed pages
    // would stay with the game.
    if (forgot) malloc_trim(0);
}

// Makes the target or resizes it, and returns at once when the size already fits. The GL names are
// kept across a resize and only their storage is replaced. It leaves the framebuffer bound after a
// change but not after the early return, so callers bind it themselves in both cases.
void Renderer::EnsureTarget(Target& t, int w, int h, bool withDepth) {
    if (t.fbo && t.w == w && t.h == h) return;
    if (!t.fbo) glGenFramebuffers(1, &t.fbo);
    if (!t.color) glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // Only the world's target needs depth; the blur's two are written by full-screen passes with
    // the depth test off.
    if (withDepth) {
        if (!t.depth) glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        plat::log::Error("render", "the {}x{} drawing target is incomplete", w, h);
    t.w = w;
    t.h = h;
}

// One frame in a fixed order: lay out the interface, find what it hides, draw the main camera's
// world and then the later cameras' over it, composite into the window, and draw the interface.
// Without a scene or a main camera the window is cleared and the interface is drawn alone.
void Renderer::Draw(plat::Scene* scene, plat::Camera* mainCamera, const FrameSize& size,
                    const std::vector<std::string>& overlay) {
    drawCalls_ = 0;
    if (frameNo_ == 1) KeepFirstFrameList();
    ++frameNo_;
    ForgetUnusedTextures();
    viewport_ = FitViewport(size.drawableW, size.drawableH, size.gameW, size.gameH);
    // The window is cleared when its own pass begins (ClearWindow): a clear made before the
    // world's pass would be rasterised on its own, and the software rasteriser waits for
    // every pass.
    if (viewport_.w <= 0 || viewport_.h <= 0) {
        ClearWindow(size);
        return;
    }

    // Settled before the interface is built, because folding is off under a blur: folded quads are
    // mixed with the sharp world texture, and the blurred path in Composite does not draw them.
    bool blur = false;
    float blurRadius = 0;
    if (scene && mainCamera)
        if (auto* b = mainCamera->GetComponent<plat::BlurEffect>(); b && b->isActiveAndEnabled()) {
            blur = true;
            blurRadius = b->radius;
        }
    BuildUi(scene, overlay, folding_ && scene && mainCamera && !blur);
    // Cleared every frame so that a blurred frame, or one with nothing solid over it, does not
    // reuse the last frame's rectangles.
    split_ = {};
    copySplit_ = {};
    if (scene && mainCamera) {
        // Where solid interface covers the viewport the world is neither shaded nor copied;
        // a blur reads round every pixel, so it keeps the whole world.
        if (!blur && !occluders_.empty())
            split_ = SplitByOcclusion(occluders_, static_cast<float>(viewport_.w), static_cast<float>(viewport_.h),
                                      kOcclusionCell);
        if (!foldVertices_.empty()) {
            // The world is still shaded under folded quads (they read it), but not copied there.
            copyCovered_.assign(occluders_.begin(), occluders_.end());
            for (const UiBox& b : foldedBoxes_) copyCovered_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
            copySplit_ = SplitByOcclusion(copyCovered_, static_cast<float>(viewport_.w), static_cast<float>(viewport_.h),
                                          kOcclusionCell);
        } else {
            copySplit_ = split_;
        }
        // The world at the game's resolution (never finer than the window shows it).
        int ww = std::min(size.gameW > 0 ? size.gameW : viewport_.w, viewport_.w);
        int wh = std::min(size.gameH > 0 ? size.gameH : viewport_.h, viewport_.h);
        // A 1280 by 720 game in a 1920 by 1080 viewport is drawn at 1280 by 720 and scaled up; in
        // a 960 by 540 viewport it is drawn at 960 by 540.
        ww = std::max(ww, 1);
        wh = std::max(wh, 1);
        EnsureTarget(world_, ww, wh, true);
        glBindFramebuffer(GL_FRAMEBUFFER, world_.fbo);
        glViewport(0, 0, ww, wh);
        const plat::Color bg = plat::Color::From32(mainCamera->background);
        glClearColor(bg.r, bg.g, bg.b, 1);
        // glClear obeys the depth mask and the scissor, so both are reset first; otherwise a mask
        // left off would keep last frame's depth.
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // After the clear, which would wipe the marks, and before the world, which is tested
        // against them.
        OccludeWorld();
        collector_.Collect(*scene, *mainCamera, false, frame_);
        DrawWorld(frame_, true);

        // Only enabled cameras with a greater depth than the main one draw over it; those at the
        // same or a lower depth are left out.
        laterCameras_.clear();
        for (plat::Camera* c : scene->Registry<plat::Camera>())
            if (c != mainCamera && c->isActiveAndEnabled() && c->depth > mainCamera->depth) laterCameras_.push_back(c);
        // A stable sort keeps cameras of equal depth in registry order, so which one is on top
        // does not change from frame to frame.
        std::stable_sort(laterCameras_.begin(), laterCameras_.end(),
                         [](auto* a, auto* b) { return a->depth < b->depth; });
        for (plat::Camera* c : laterCameras_) {
            collector_.Collect(*scene, *c, true, frame_);
            if (frame_.cmds.empty()) continue;
            // Only depth is cleared: this camera draws over the earlier ones' colours whatever
            // their distance. That also erases the interface's marks, so they are written again
            // before its world is drawn.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            OccludeWorld();
            DrawWorld(frame_, false);
        }
        Composite(blur, blurRadius, size);
    } else {
        ClearWindow(size);
    }
    DrawUi();
    glBindVertexArray(0);
    glUseProgram(0);
}

// Fills the one vertex buffer shared by the occlusion pass, the composite and the interface. Each
// upload replaces the last, so a caller must issue its draws before the next. uiVao_ stays bound,
// ready for them.
void Renderer::UploadUiVertices(const std::vector<UiVertex>& vertices) {
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const std::size_t bytes = vertices.size() * sizeof(UiVertex);
    // Capacity at least doubles when it grows, so a slowly growing interface does not resize every
    // frame: from 1000 bytes a need of 1200 gives 2000, and a need of 5000 gives 5000.
    if (bytes > uiCapacity_) uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    // A fresh store each time, so the driver need not wait for last use of the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

// Clears the whole drawable and not just the viewport, which blackens the bars beside it. The
// scissor goes off because a clear obeys it. The window stays bound with the full viewport, so
// callers set their own afterwards.
void Renderer::ClearWindow(const FrameSize& size) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.drawableW, size.drawableH);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Draws one camera's collected frame into the framebuffer already bound. It uploads instances and
// loose vertices, sets the uniforms, then draws opaque commands, the sky if asked for, and
// see-through commands. The sky is for the main camera alone, since a later camera's would cover
// what is already there. Depth writes are on again at the end, with blending, culling and the
// depth test off.
void Renderer::DrawWorld(const WorldFrame& f, bool sky) {
    const plat::Mat4 viewProj = f.projection * f.view;
    const Dusk dusk = DuskFrom(f.background);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = f.instances.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.instances.data());
    if (!f.vertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        const std::size_t vb = f.vertices.size() * sizeof(DynamicVertex);
        if (vb > dynamicCapacity_) dynamicCapacity_ = std::max(vb, dynamicCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), f.vertices.data());
    }

    // Lights past the shader's limit are ignored, in the order they were collected. The real
    // counts pick the program, so a scene with one light does not run loops for four.
    const int nd = std::min<int>(kMaxDirLights, static_cast<int>(f.dirLights.size()));
    const int np = std::min<int>(kMaxPointLights, static_cast<int>(f.pointLights.size()));
    const GLuint opaqueProgram = WorldProgram(WorldVariant::Opaque, nd, np);
    const GLuint opaqueUntexturedProgram = WorldProgram(WorldVariant::OpaqueUntextured, nd, np);
    const GLuint seeThroughProgram = WorldProgram(WorldVariant::SeeThrough, nd, np);
    const GLuint unlitProgram = WorldProgram(WorldVariant::Unlit, 0, 0);
    // Zero-filled and uploaded whole, so unused slots hold zeros and the uniform calls can use the
    // full array size.
    std::array<float, kMaxDirLights * 3> dir{}, col{};
    for (int i = 0; i < nd; ++i) {
        const DirLight& l = f.dirLights[static_cast<std::size_t>(i)];
        const plat::Vec3 d = l.direction.Normalized();
        const std::size_t k = static_cast<std::size_t>(i) * 3;
        dir[k] = d.x, dir[k + 1] = d.y, dir[k + 2] = d.z;
        col[k] = l.color.r, col[k + 1] = l.color.g, col[k + 2] = l.color.b;
    }
    std::array<float, kMaxPointLights * 4> pos{};
    std::array<float, kMaxPointLights * 3> pcol{};
    for (int i = 0; i < np; ++i) {
        const PointLight& l = f.pointLights[static_cast<std::size_t>(i)];
        const std::size_t k = static_cast<std::size_t>(i);
        pos[k * 4] = l.position.x, pos[k * 4 + 1] = l.position.y, pos[k * 4 + 2] = l.position.z;
        // The shader divides the distance by this, so a range of zero is raised to a small
        // positive one.
        pos[k * 4 + 3] = std::max(l.range, 0.01f);
        pcol[k * 3] = l.color.r, pcol[k * 3 + 1] = l.color.g, pcol[k * 3 + 2] = l.color.b;
    }
    for (const GLuint wp : {opaqueProgram, opaqueUntexturedProgram, seeThroughProgram, unlitProgram}) {
        if (!wp) continue;
        glUseProgram(wp);
        glUniformMatrix4fv(Loc(wp, "uViewProj"), 1, GL_FALSE, &viewProj.m[0][0]);
        glUniform3f(Loc(wp, "uFogColor"), dusk.fog.x, dusk.fog.y, dusk.fog.z);
        glUniform2f(Loc(wp, "uFog"), f.fogStart, f.fogEnd);
        glUniform3f(Loc(wp, "uSkyAmbient"), dusk.skyAmbient.x, dusk.skyAmbient.y, dusk.skyAmbient.z);
        glUniform3f(Loc(wp, "uGroundAmbient"), dusk.groundAmbient.x, dusk.groundAmbient.y, dusk.groundAmbient.z);
        glUniform3fv(Loc(wp, "uDirDir"), kMaxDirLights, dir.data());
        glUniform3fv(Loc(wp, "uDirColor"), kMaxDirLights, col.data());
        glUniform4fv(Loc(wp, "uPointPos"), kMaxPointLights, pos.data());
        glUniform3fv(Loc(wp, "uPointColor"), kMaxPointLights, pcol.data());
    }
    glActiveTexture(GL_TEXTURE0);

    const GLuint dp = dynamicProgram_;
    bool dynamicReady = false;
    GLuint bound = 0;
    // Draws one command and sets all the state that depends on it, because consecutive commands
    // can differ in any of it. bound spares repeated program switches and must be kept in step
    // with every glUseProgram here.
    auto drawCmd = [&](const DrawCmd& c) {
        if (c.count == 0) return;
        if (c.look.transparent) {
            glEnable(GL_BLEND);
            // The material's factors apply to colour only. Alpha builds up as coverage, so an
            // additive or multiplying material does not disturb it.
            glBlendFuncSeparate(GlFactor(c.look.src), GlFactor(c.look.dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glDepthMask(c.look.depthWrite ? GL_TRUE : GL_FALSE);
        if (c.kind == DrawCmd::Kind::Mesh) {
            // See-through commands choose between lit and unlit. Opaque ones choose by whether
            // they have a picture, so plain solids skip the texture read.
            const GLuint want = c.look.transparent ? (c.unlit ? unlitProgram : seeThroughProgram)
                                : c.texture.empty()  ? opaqueUntexturedProgram
                                                     : opaqueProgram;
            if (!want) return;
            if (bound != want) {
                glUseProgram(want);
                bound = want;
            }
            // Flat shapes are seen from both sides (glass, pictures).
            if (c.mesh == MeshKind::Quad)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            // TextureFor may upload a new picture and change the binding, so it has to run before
            // this bind takes effect. An empty name binds the white texel.
            glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture).id);
            const auto kind = static_cast<int>(c.mesh);
            // A mesh kind with no coarse form has no VAO in coarseMeshes_, so a request for one
            // falls back to the full mesh.
            const MeshBuffers& m = c.coarse && coarseMeshes_[kind].vao ? coarseMeshes_[kind] : meshes_[kind];
            glBindVertexArray(m.vao);
            // The VAO does not hold the GL_ARRAY_BUFFER binding, and SetInstanceAttributes needs
            // the instance buffer there to aim its pointers.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            SetInstanceAttributes(c.first);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(c.count));
        } else {
            glUseProgram(dp);
            bound = dp;
            // Uniforms stay with the program, so one upload serves all the loose-vertex commands
            // of this call.
            if (!dynamicReady) {
                glUniformMatrix4fv(Loc(dp, "uViewProj"), 1, GL_FALSE, &viewProj.m[0][0]);
                glUniform2f(Loc(dp, "uFog"), f.fogStart, f.fogEnd);
                dynamicReady = true;
            }
            glDisable(GL_CULL_FACE);
            glBindVertexArray(dynamicVao_);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        }
        ++drawCalls_;
    };

    // The collector puts the opaque commands first and opaqueCmds counts them. Their depth must be
    // complete before the sky and the see-through commands are tested against it.
    for (std::size_t i = 0; i < f.opaqueCmds; ++i) drawCmd(f.cmds[i]);

    if (sky) {
        // After the opaque world, so only the open sky is shaded.
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(skyProgram_);
        // Keeps drawCmd's record true; otherwise the first see-through mesh could believe its own
        // program was still in use.
        bound = skyProgram_;
        const plat::Mat4 inv = [&] {
            // Rotation-only view: the sky is infinitely far away.
            plat::Mat4 v = f.view;
            // The matrices are stored by column, so m[3] is the translation; dropping it leaves
            // only the camera's rotation.
            v.m[3] = {0, 0, 0, 1};
            return v;
        }();
        // Inverse of projection * rotation: the rotation's transpose times the
        // projection's inverse (it is a plain perspective or a shifted one).
        plat::Mat4 rotT;
        // A rotation's inverse is its transpose, so swapping rows and columns is enough.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) rotT.at(r, c) = inv.at(c, r);
        const plat::Mat4& p = f.projection;
        plat::Mat4 pinv;
        // The projection gives x' = a*x + sx*z and w' = -z, so x = (x' + sx*w') / a. With a = 2,
        // sx = 0.5, x' = 1 and w' = 1 that is 0.75, and 2*0.75 - 0.5 is 1 again. The same holds
        // for y, and z' = c2*z + d gives the last row. It is valid only for this matrix shape, not
        // for an orthographic projection.
        const float a = p.at(0, 0), b = p.at(1, 1), c2 = p.at(2, 2), d = p.at(2, 3), sx = p.at(0, 2), sy = p.at(1, 2);
        pinv.at(0, 0) = 1 / a;
        pinv.at(0, 3) = sx / a;
        pinv.at(1, 1) = 1 / b;
        pinv.at(1, 3) = sy / b;
        pinv.at(2, 3) = -1;
        pinv.at(3, 2) = 1 / d;
        pinv.at(3, 3) = c2 / d;
        const plat::Mat4 invViewProj = rotT * pinv;
        glUniformMatrix4fv(Loc(skyProgram_, "uInvViewProj"), 1, GL_FALSE, &invViewProj.m[0][0]);
        glUniform3f(Loc(skyProgram_, "uZenith"), dusk.zenith.x, dusk.zenith.y, dusk.zenith.z);
        glUniform3f(Loc(skyProgram_, "uHorizon"), dusk.horizon.x, dusk.horizon.y, dusk.horizon.z);
        glUniform3f(Loc(skyProgram_, "uGlow"), dusk.glow.x, dusk.glow.y, dusk.glow.z);
        // The first directional light is taken as the sun, so the glow in the sky agrees with the
        // lit walls. Without one a fixed direction is used.
        plat::Vec3 sun = f.dirLights.empty() ? plat::Vec3{0.3f, -0.25f, -1} : f.dirLights.front().direction;
        sun = sun.Normalized();
        glUniform3f(Loc(skyProgram_, "uSunDir"), sun.x, sun.y, sun.z);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
    }

    // After the sky, so that glass and glows blend with it instead of being painted over.
    for (std::size_t i = f.opaqueCmds; i < f.cmds.size(); ++i) drawCmd(f.cmds[i]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// Brings the world texture into the window in one of three ways: blurred through two half-size
// targets, as separate rectangles when the interface covers or folds part of it, or as a plain
// blit. It clears the window first in every case and leaves it bound for DrawUi.
void Renderer::Composite(bool blur, float radius, const FrameSize& size) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(emptyVao_);
    GLuint source = world_.color;
    if (blur && !LateProgram(LateKind::Blur)) blur = false;  // drawn sharp rather than not at all
    if (blur) {
        // Separable Gaussian at half resolution: cheap, and the softness hides the scaling.
        const int hw = std::max(1, world_.w / 2), hh = std::max(1, world_.h / 2);
        EnsureTarget(blurA_, hw, hh, false);
        EnsureTarget(blurB_, hw, hh, false);
        // A radius of 6 puts the taps 2 texels apart, so the four on each side reach 8 half-size
        // texels, about 16 world pixels. A radius below 1 counts as 1.
        const float spread = std::max(radius, 1.0f) / 3.0f;  // half-resolution texels between taps
        glBindVertexArray(emptyVao_);
        // Three passes alternate between the targets: world to B shrinks, B to A blurs across, A
        // to B blurs down. No pass reads the texture it is writing, which GL leaves undefined.
        glBindFramebuffer(GL_FRAMEBUFFER, blurB_.fbo);
        glViewport(0, 0, hw, hh);
        glUseProgram(copyProgram_);
        glBindTexture(GL_TEXTURE_2D, world_.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(blurProgram_);
        const GLint step = Loc(blurProgram_, "uStep"), dim = Loc(blurProgram_, "uDim");
        glBindFramebuffer(GL_FRAMEBUFFER, blurA_.fbo);
        glBindTexture(GL_TEXTURE_2D, blurB_.color);
        glUniform2f(step, spread / static_cast<float>(hw), 0);
        glUniform1f(dim, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, blurB_.fbo);
        glBindTexture(GL_TEXTURE_2D, blurA_.color);
        glUniform2f(step, 0, spread / static_cast<float>(hh));
        glUniform1f(dim, 0.8f);  // a little darker, so windows over it stand out
        glDrawArrays(GL_TRIANGLES, 0, 3);
        drawCalls_ += 3;
        source = blurB_.color;
    }
    ClearWindow(size);
    // Folded quads force this path even when nothing is hidden, because the blit below cannot draw
    // them.
    if (!blur && (!copySplit_.hidden.empty() || !foldVertices_.empty())) {
        // The same scaled copy, only where the interface leaves the world to be seen.
        copyVertices_.clear();
        const auto vw = static_cast<float>(viewport_.w), vh = static_cast<float>(viewport_.h);
        for (const UiRectPx& r : copySplit_.shown) {
            const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
            // Texture coordinates are fractions of the viewport, so they fit the world texture
            // whatever its resolution.
            const float u0 = x0 / vw, u1 = x1 / vw, t0 = y0 / vh, t1 = y1 / vh;
            const UiVertex v[6] = {{x0, y0, u0, t0, 1, 1, 1, 1, 2}, {x1, y0, u1, t0, 1, 1, 1, 1, 2},
                                   {x1, y1, u1, t1, 1, 1, 1, 1, 2}, {x0, y0, u0, t0, 1, 1, 1, 1, 2},
                                   {x1, y1, u1, t1, 1, 1, 1, 1, 2}, {x0, y1, u0, t1, 1, 1, 1, 1, 2}};
            copyVertices_.insert(copyVertices_.end(), v, v + 6);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(viewport_.x, viewport_.y, viewport_.w, viewport_.h);
        glUseProgram(copyQuadProgram_);
        glUniform2f(Loc(copyQuadProgram_, "uViewport"), vw, vh);
        glBindTexture(GL_TEXTURE_2D, world_.color);
        // Taken before the folded quads are appended. Fold batches count from the start of
        // foldVertices_, so with 12 copied vertices a batch whose first is 6 begins at vertex 18.
        const auto copied = static_cast<GLsizei>(copyVertices_.size());
        // One buffer for both: the folded quads follow the copy's.
        copyVertices_.insert(copyVertices_.end(), foldVertices_.begin(), foldVertices_.end());
        UploadUiVertices(copyVertices_);
        if (copied > 0) {
            glDrawArrays(GL_TRIANGLES, 0, copied);
            ++drawCalls_;
        }
        if (!foldBatches_.empty()) {
            glUseProgram(foldProgram_);
            glUniform2f(Loc(foldProgram_, "uViewport"), vw, vh);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, world_.color);
            glActiveTexture(GL_TEXTURE0);
            // Folded quads come only from magnified pictures, which may have been uploaded without
            // smaller levels; this sampler reads just the full-size one.
            glBindSampler(0, magnifySampler_);
            for (const UiBatch& b : foldBatches_) {
                glBindTexture(GL_TEXTURE_2D, b.texture);
                glDrawArrays(GL_TRIANGLES, copied + b.first, b.count);
                ++drawCalls_;
            }
            glBindSampler(0, 0);
            // Not left bound where the next frame's world pass draws into it.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
        }
        return;
    }
    if (!blur) {
        // A straight scaled copy: the driver's blit is the cheapest way there.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, world_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A blit ignores glViewport, so the viewport's corners are passed as the target rectangle.
        // It does obey the scissor, which ClearWindow has switched off.
        glBlitFramebuffer(0, 0, world_.w, world_.h, viewport_.x, viewport_.y, viewport_.x + viewport_.w,
                          viewport_.y + viewport_.h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ++drawCalls_;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport_.x, viewport_.y, viewport_.w, viewport_.h);
    glUseProgram(copyProgram_);
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

// Marks the hidden rectangles at the nearest depth, so the world's fragments there fail the depth
// test before they are shaded. Call it with the world's target bound and its depth just cleared,
// and before DrawWorld, which sets the depth function back.
void Renderer::OccludeWorld() {
    if (split_.hidden.empty()) return;
    // From viewport pixels to the world's, kept clear of the world pixels the scaled copy's
    // filter reaches from a shown pixel.
    const float sx = static_cast<float>(world_.w) / static_cast<float>(viewport_.w);
    const float sy = static_cast<float>(world_.h) / static_cast<float>(viewport_.h);
    occlusionVertices_.clear();
    for (const UiRectPx& r : split_.hidden) {
        // Rounded inwards with one more pixel taken off each side. With the world at half size, a
        // rectangle from 101 to 301 becomes 50.5 to 150.5 and then 52 to 149, so the copy's linear
        // filter does not pull unshaded pixels into the visible edge.
        const int x0 = static_cast<int>(std::ceil(r.x * sx)) + 1, x1 = static_cast<int>(std::floor((r.x + r.w) * sx)) - 1;
        const int y0 = static_cast<int>(std::ceil(r.y * sy)) + 1, y1 = static_cast<int>(std::floor((r.y + r.h) * sy)) - 1;
        // A rectangle thinner than the margins vanishes or turns inside out, and the world is
        // simply shaded there.
        if (x1 <= x0 || y1 <= y0) continue;
        const auto ax = static_cast<float>(x0), ay = static_cast<float>(y0);
        const auto bx = static_cast<float>(x1), by = static_cast<float>(y1);
        const UiVertex v[6] = {{ax, ay, 0, 0, 1, 1, 1, 1, 2}, {bx, ay, 0, 0, 1, 1, 1, 1, 2},
                               {bx, by, 0, 0, 1, 1, 1, 1, 2}, {ax, ay, 0, 0, 1, 1, 1, 1, 2},
                               {bx, by, 0, 0, 1, 1, 1, 1, 2}, {ax, by, 0, 0, 1, 1, 1, 1, 2}};
        occlusionVertices_.insert(occlusionVertices_.end(), v, v + 6);
    }
    if (occlusionVertices_.empty()) return;
    // The hidden rectangles get the nearest depth, so nothing of the world is shaded under
    // them. Drawn with the interface's program rather than cleared under a scissor: the
    // driver would build shaders of its own for a part-screen clear, which costs memory and
    // the first frame's time; depth range 0..0 puts every pixel at the nearest depth.
    glUseProgram(uiProgram_);
    glUniform2f(Loc(uiProgram_, "uViewport"), static_cast<float>(world_.w), static_cast<float>(world_.h));
    UploadUiVertices(occlusionVertices_);
    glActiveTexture(GL_TEXTURE0);
    // The interface's shader discards nearly transparent pixels, and a discarded pixel writes no
    // depth. The white texel with vertex alpha 1 makes every pixel count.
    glBindTexture(GL_TEXTURE_2D, white_.id);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // GL writes no depth while the depth test is off, so it is switched on with a function that
    // lets everything pass.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthRange(0, 0);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(occlusionVertices_.size()));
    ++drawCalls_;
    // Both must be restored: with the range left at 0..0 the whole world would land on one depth,
    // and with the colour mask off nothing drawn later would show.
    glDepthRange(0, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Turns the scene's interface and the debug lines into vertices and batches in drawing order, and
// records which rectangles are solid. It draws nothing itself. Draw needs the occluders and folded
// quads before the world pass, and DrawUi uses the remaining batches at the end.
void Renderer::BuildUi(plat::Scene* scene, const std::vector<std::string>& overlay, bool fold) {
    const auto vw = static_cast<float>(viewport_.w), vh = static_cast<float>(viewport_.h);
    uiItems_.clear();
    uiVertices_.clear();
    uiBatches_.clear();
    occluders_.clear();
    foldVertices_.clear();
    foldBatches_.clear();
    foldDrawn_.clear();
    foldedBoxes_.clear();
    foldSeen_ = 0;
    if (scene) CollectUi(*scene, vw, vh, uiItems_);
    // The text is added last and so lies on top. In a viewport 1080 high a line is 27 pixels;
    // three lines, the longest of 40 characters, give a box of 27 * 25.8 = 697 by 27 * 4.25 = 115
    // pixels.
    if (!overlay.empty()) {
        const float line = std::max(14.0f, vh / 40.0f);
        std::size_t longest = 0;
        for (const std::string& l : overlay) longest = std::max(longest, l.size());
        const float width = std::min(vw - line, line * (0.62f * static_cast<float>(longest) + 1.0f));
        const float height = line * (static_cast<float>(overlay.size()) * 1.25f + 0.5f);
        UiItem box;
        box.rect = {line * 0.5f, vh - line * 0.5f - height, width, height};
        box.color = {0, 0, 0, 170};
        uiItems_.push_back(box);
        for (std::size_t i = 0; i < overlay.size(); ++i) {
            UiItem t;
            t.kind = UiItem::Kind::Text;
            t.text = overlay[i];
            t.pixelSize = line;
            t.align = plat::UIText::Align::Left;
            t.wrap = false;
            t.color = {200, 255, 210, 255};
            t.rect = {line, vh - line * (static_cast<float>(i) * 1.25f + 1.75f), 0, line * 1.25f};  // no wrapping
            uiItems_.push_back(std::move(t));
        }
    }
    if (uiItems_.empty()) return;

    // Extends the last batch when its texture and state are the same, otherwise starts a new one.
    // Only the last is considered, since joining an earlier batch would change what lies over
    // what. Vertices are appended without gaps, so the longer range stays contiguous. An item that
    // added no vertices makes no batch.
    auto addBatch = [&](GLuint tex, std::size_t before, bool radial = false, bool magnified = false,
                        bool solid = false) {
        const auto count = static_cast<GLsizei>(uiVertices_.size() - before);
        if (count == 0) return;
        if (!uiBatches_.empty()) {
            UiBatch& last = uiBatches_.back();
            if (last.texture == tex && last.radial == radial && last.magnified == magnified && last.solid == solid) {
                last.count += count;
                return;
            }
        }
        uiBatches_.push_back({tex, static_cast<GLint>(before), count, radial, magnified, solid});
    };
    for (const UiItem& it : uiItems_) {
        const std::size_t before = uiVertices_.size();
        if (it.kind == UiItem::Kind::Text) {
            text_.Layout(it, uiVertices_);
            addBatch(text_.texture(), before);
            continue;
        }
        if (it.kind == UiItem::Kind::Caret) {
            const UiRectPx c = text_.CaretRect(it);
            const float rgba[4] = {it.color.r / 255.0f, it.color.g / 255.0f, it.color.b / 255.0f, it.color.a / 255.0f};
            if (c.w > 0 && c.h > 0)
                AddImageQuads(white_, Cells::Shown, c.x, c.y, c.x + c.w, c.y + c.h, 0, 1, 0, 1, rgba, 2.0f);
            addBatch(white_.id, before);
            continue;
        }
        // Asked for without smaller levels; whether they are needed is known only once the drawn
        // size has been worked out below.
        const Texture& tex = TextureFor(it.sprite, false);
        UiRectPx rect = it.rect;
        if (it.preserveAspect && tex.w > 0 && tex.h > 0 && rect.w > 0 && rect.h > 0) {
            // Shrinks the longer side and centres the picture: a square picture in a 200 by 100
            // rectangle becomes 100 by 100, moved 50 to the right.
            const float aspect = static_cast<float>(tex.w) / static_cast<float>(tex.h);
            if (rect.w / rect.h > aspect) {
                const float w = rect.h * aspect;
                rect.x += (rect.w - w) * 0.5f;
                rect.w = w;
            } else {
                const float h = rect.w / aspect;
                rect.y += (rect.h - h) * 0.5f;
                rect.h = h;
            }
        }
        const FilledQuad q = ApplyFill(rect, it.fill, it.fillAmount);
        // The shader cuts where the turn, which is below 1, exceeds this value, so 2 means no cut
        // at all. A radial fill at 1 or more also shows everything and goes into the plain
        // batches.
        const float radial = it.fill == plat::UIImage::Fill::Radial ? std::clamp(it.fillAmount, 0.0f, 1.0f) : 2.0f;
        const float rgba[4] = {it.color.r / 255.0f, it.color.g / 255.0f, it.color.b / 255.0f, it.color.a / 255.0f};
        // The fill's window inside the item's part of the picture (all of it, but for a
        // piece of a sliced one).
        const float du = it.u1 - it.u0, dv = it.v1 - it.v0;
        // ApplyFill's window is a fraction of the item's own part: with a part from 0.25 to 0.75
        // and a fill from 0 to 0.5, u runs from 0.25 to 0.5.
        const float u0 = it.u0 + q.u0 * du, u1 = it.u0 + q.u1 * du;
        const float v0 = it.v0 + q.v0 * dv, v1 = it.v0 + q.v1 * dv;
        // Drawn at least texel for pixel, a picture never reaches its smaller levels, so
        // the plain filter shows the same and spares the level choice on every pixel.
        const bool magnified = q.rect.w >= (u1 - u0) * static_cast<float>(tex.w) - 0.5f &&
                               q.rect.h >= (v1 - v0) * static_cast<float>(tex.h) - 0.5f;
        if (!magnified) TextureFor(it.sprite);  // drawn smaller: its levels are needed now
        // Solid cells hide what is under them, but for a tint, a cut, or smaller levels
        // that blend in the edges; they are written without blending (nothing under them
        // needs reading) and hide the world under them.
        const bool solid = magnified && radial >= 1.0f && it.color.a == 255;
        // Texture rows run down the picture; the window is measured up from its foot.
        const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.w, y1 = q.rect.y + q.rect.h;
        // Drawn in two sets: solid cells without blending, then the cells with see-through texels
        // blended. Each has its own batch because DrawUi switches blending by batch.
        if (solid) {
            AddImageQuads(tex, Cells::Solid, x0, y0, x1, y1, u0, u1, 1 - v1, 1 - v0, rgba, radial);
            addBatch(tex.id, before, false, true, true);
            const std::size_t rest = uiVertices_.size();
            AddImageQuads(tex, Cells::SeeThroughMagnified, x0, y0, x1, y1, u0, u1, 1 - v1, 1 - v0, rgba, radial);
            // Must come before the batch for these quads is added, because it removes the folded
            // ones from the end of uiVertices_; addBatch then counts only what is left, perhaps
            // nothing.
            if (fold && FoldProgram()) FoldQuads(before, rest, tex.id);
            addBatch(tex.id, rest, false, true);
            AddOccluders(tex, x0, y0, x1, y1, u0, u1, 1 - v1, 1 - v0);
        } else {
            AddImageQuads(tex, magnified ? Cells::ShownMagnified : Cells::Shown, x0, y0, x1, y1, u0, u1, 1 - v1,
                          1 - v0, rgba, radial);
            addBatch(tex.id, before, radial < 1.0f, magnified);
        }
    }
    // Once, after the last Layout call and before DrawUi samples the text's texture.
    text_.Upload();
}

// Moves quads of the current picture from the interface's list to the fold lists, from where
// Composite draws them. itemStart is the picture's first vertex and first the start of its
// see-through quads, which must be the last in uiVertices_. Folded quads are drawn before the rest
// of the interface, so one that lies over an earlier item would end up beneath it.
void Renderer::FoldQuads(std::size_t itemStart, std::size_t first, GLuint texture) {
    // The bounds of every triangle drawn before this picture, taken on from where the last
    // picture left off (what comes before an item is never moved by a later fold).
    for (std::size_t i = foldSeen_; i + 3 <= itemStart; i += 3) {
        UiBox b{uiVertices_[i].x, uiVertices_[i].y, uiVertices_[i].x, uiVertices_[i].y};
        for (std::size_t k = i + 1; k < i + 3; ++k) {
            b.x0 = std::min(b.x0, uiVertices_[k].x), b.x1 = std::max(b.x1, uiVertices_[k].x);
            b.y0 = std::min(b.y0, uiVertices_[k].y), b.y1 = std::max(b.y1, uiVertices_[k].y);
        }
        foldDrawn_.push_back(b);
    }
    // Rounded down to whole triangles, so the next call continues exactly where this one stopped
    // and each triangle's box is added once.
    foldSeen_ = itemStart - itemStart % 3;
    foldQuads_.clear();
    for (std::size_t q = first; q + 6 <= uiVertices_.size(); q += 6) {
        // AddImageQuads' quads: the first and third corners are opposite.
        const UiVertex& a = uiVertices_[q];
        const UiVertex& c = uiVertices_[q + 2];
        foldQuads_.push_back({std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)});
    }
    // The choice looks at earlier drawn boxes and at earlier folded ones. The second matters
    // because the fold shader mixes with the world texture, not the window, so overlapping folds
    // would replace each other instead of blending.
    ChooseFolds(foldDrawn_, foldedBoxes_, foldQuads_, foldFlags_);
    const std::size_t folded = foldVertices_.size();
    std::size_t kept = first;
    // Quads that stay are moved down over the gaps. With three quads of which the second is
    // folded, the third takes its place and the list ends up six vertices shorter. kept never
    // passes q, so no quad is overwritten before it is read.
    for (std::size_t n = 0; n < foldQuads_.size(); ++n) {
        const std::size_t q = first + n * 6;
        if (foldFlags_[n]) {
            foldVertices_.insert(foldVertices_.end(), uiVertices_.begin() + static_cast<std::ptrdiff_t>(q),
                                 uiVertices_.begin() + static_cast<std::ptrdiff_t>(q + 6));
            foldedBoxes_.push_back(foldQuads_[n]);
        } else {
            std::copy_n(uiVertices_.begin() + static_cast<std::ptrdiff_t>(q), 6,
                        uiVertices_.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += 6;
        }
    }
    uiVertices_.resize(kept);
    // foldVertices_ only grows at its end, so this picture's folded quads form one range and need
    // a single batch with its texture.
    if (foldVertices_.size() > folded)
        foldBatches_.push_back({texture, static_cast<GLint>(folded), static_cast<GLsizei>(foldVertices_.size() - folded),
                                false, true, false});
}

// Draws the batches built by BuildUi into the window, in order and without depth, so later items
// cover earlier ones. Composite or ClearWindow must have run first, since blending reads what is
// already there.
void Renderer::DrawUi() {
    if (uiVertices_.empty()) return;
    const auto vw = static_cast<float>(viewport_.w), vh = static_cast<float>(viewport_.h);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport_.x, viewport_.y, viewport_.w, viewport_.h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (std::any_of(uiBatches_.begin(), uiBatches_.end(), [](const UiBatch& b) { return b.radial; }))
        LateProgram(LateKind::Radial);
    // uiProgram_ comes last so that it is the one left in use, which is what bound assumes just
    // below.
    for (const GLuint p : {uiRadialProgram_, uiProgram_}) {
        if (!p) continue;
        glUseProgram(p);
        glUniform2f(Loc(p, "uViewport"), vw, vh);
    }
    GLuint bound = uiProgram_;
    bool blending = true;
    UploadUiVertices(uiVertices_);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : uiBatches_) {
        // The radial program did not build. Drawing with the plain one would show the fill as
        // complete, so the batch is left out.
        if (b.radial && !uiRadialProgram_) continue;
        if (const GLuint want = b.radial ? uiRadialProgram_ : uiProgram_; want != bound) {
            glUseProgram(want);
            bound = want;
        }
        // blending should be the opposite of b.solid, so equal values mean the state has to
        // change.
        if (blending == b.solid) {
            blending = !b.solid;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        // 0 hands the choice back to the texture's own mipmap filter, which pictures drawn smaller
        // need.
        glBindSampler(0, b.magnified ? magnifySampler_ : 0);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++drawCalls_;
    }
    // A sampler left on unit 0 would override the filters of the next frame's world textures.
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
}

// Adds quads for the part of a picture inside the given texture window, leaving out cells that
// cells does not ask for, so that empty areas cost no pixels. t runs down the picture while y runs
// up the screen, so tTop belongs to y1. Quads have six vertices with opposite corners first and
// third, which FoldQuads relies on.
void Renderer::AddImageQuads(const Texture& tex, Cells cells, float x0, float y0, float x1, float y1, float u0,
                             float u1, float tTop, float tBottom, const float c[4], float radial) {
    auto quad = [&](float qu0, float qu1, float qt0, float qt1) {
        // From texture coordinates back to the rectangle's pixels (t runs down from y1).
        const float ax = x0 + (qu0 - u0) / (u1 - u0) * (x1 - x0), bx = x0 + (qu1 - u0) / (u1 - u0) * (x1 - x0);
        const float ay = y1 - (qt1 - tTop) / (tBottom - tTop) * (y1 - y0);
        const float by = y1 - (qt0 - tTop) / (tBottom - tTop) * (y1 - y0);
        const UiVertex v[6] = {
            {ax, ay, qu0, qt1, c[0], c[1], c[2], c[3], radial}, {bx, ay, qu1, qt1, c[0], c[1], c[2], c[3], radial},
            {bx, by, qu1, qt0, c[0], c[1], c[2], c[3], radial}, {ax, ay, qu0, qt1, c[0], c[1], c[2], c[3], radial},
            {bx, by, qu1, qt0, c[0], c[1], c[2], c[3], radial}, {ax, by, qu0, qt0, c[0], c[1], c[2], c[3], radial}};
        uiVertices_.insert(uiVertices_.end(), v, v + 6);
    };
    // An empty window, such as a fill at zero, has nothing to show and would divide by zero in
    // quad.
    if (u1 <= u0 || tBottom <= tTop) return;
    const bool magnified = cells != Cells::Shown;
    const std::vector<std::uint8_t>& shown = magnified ? tex.touched : tex.covered;
    // The limit is by area, 4096 pixels, so a long thin bar of 512 by 8 counts as large.
    const bool small = (x1 - x0) * (y1 - y0) < 64.0f * 64.0f;
    // The Solid call adds nothing and the see-through call adds the whole picture, so a small
    // picture is still drawn exactly once. AddOccluders uses the same limit.
    if (small || tex.opaque.empty()) {
        // Too small to be worth cutting: the whole picture, drawn as see-through.
        if (cells != Cells::Solid) quad(u0, u1, tTop, tBottom);
        return;
    }
    if (cells != Cells::Solid && std::all_of(shown.begin(), shown.end(), [](std::uint8_t v) { return v != 0; })) {
        quad(u0, u1, tTop, tBottom);
        return;
    }
    const auto draws = [&](std::size_t cell) {
        switch (cells) {
            case Cells::Solid: return tex.opaque[cell] != 0;
            case Cells::SeeThroughMagnified: return shown[cell] != 0 && tex.opaque[cell] == 0;
            default: return shown[cell] != 0;
        }
    };
    // Row by row, a quad for each run of covered cells inside the texture window.
    const auto gw = static_cast<float>(tex.gridW), gh = static_cast<float>(tex.gridH);
    // With 18 rows and a window from 0.25 to 0.5, the first row is 4 (from 4.5) and the last 8
    // (from 9 - 1). Taking one off the rounded-up end keeps a window that stops on a cell edge
    // from reaching into the next cell.
    const int rowFirst = std::clamp(static_cast<int>(tTop * gh), 0, tex.gridH - 1);
    const int rowLast = std::clamp(static_cast<int>(std::ceil(tBottom * gh)) - 1, 0, tex.gridH - 1);
    const int colFirst = std::clamp(static_cast<int>(u0 * gw), 0, tex.gridW - 1);
    const int colLast = std::clamp(static_cast<int>(std::ceil(u1 * gw)) - 1, 0, tex.gridW - 1);
    for (int row = rowFirst; row <= rowLast; ++row) {
        // The outer cells are cut to the window: row 4 of 18 begins at 0.222, but the quad starts
        // at 0.25.
        const float qt0 = std::max(tTop, static_cast<float>(row) / gh);
        const float qt1 = std::min(tBottom, static_cast<float>(row + 1) / gh);
        const std::size_t rowStart = static_cast<std::size_t>(row) * tex.gridW;
        for (int col = colFirst; col <= colLast;) {
            if (!draws(rowStart + col)) {
                ++col;
                continue;
            }
            // Extends the run as far as it goes, so cells marked 1 1 0 1 give two quads, columns 0
            // to 1 and column 3.
            int end = col;
            while (end + 1 <= colLast && draws(rowStart + end + 1)) ++end;
            quad(std::max(u0, static_cast<float>(col) / gw), std::min(u1, static_cast<float>(end + 1) / gw), qt0, qt1);
            col = end + 1;
        }
    }
}

// Records where a solid picture hides what is beneath it, as rectangles in viewport pixels. The
// walk over rows and runs must stay the same as AddImageQuads' for Solid cells: an occluder where
// no solid quad is drawn would leave an unshaded hole in the world.
void Renderer::AddOccluders(const Texture& tex, float x0, float y0, float x1, float y1, float u0, float u1, float tTop,
                            float tBottom) {
    // Pictures below the size limit are drawn entirely as see-through, so they must not hide
    // anything.
    if (tex.opaque.empty() || u1 <= u0 || tBottom <= tTop || (x1 - x0) * (y1 - y0) < 64.0f * 64.0f) return;
    const auto gw = static_cast<float>(tex.gridW), gh = static_cast<float>(tex.gridH);
    const int rowFirst = std::clamp(static_cast<int>(tTop * gh), 0, tex.gridH - 1);
    const int rowLast = std::clamp(static_cast<int>(std::ceil(tBottom * gh)) - 1, 0, tex.gridH - 1);
    const int colFirst = std::clamp(static_cast<int>(u0 * gw), 0, tex.gridW - 1);
    const int colLast = std::clamp(static_cast<int>(std::ceil(u1 * gw)) - 1, 0, tex.gridW - 1);
    const auto solid = [&](int row, int col) { return tex.opaque[static_cast<std::size_t>(row) * tex.gridW + col] != 0; };
    for (int row = rowFirst; row <= rowLast; ++row) {
        const float qt0 = std::max(tTop, static_cast<float>(row) / gh);
        const float qt1 = std::min(tBottom, static_cast<float>(row + 1) / gh);
        for (int col = colFirst; col <= colLast;) {
            if (!solid(row, col)) {
                ++col;
                continue;
            }
            int end = col;
            while (end + 1 <= colLast && solid(row, end + 1)) ++end;
            const float qu0 = std::max(u0, static_cast<float>(col) / gw);
            const float qu1 = std::min(u1, static_cast<float>(end + 1) / gw);
            // As AddImageQuads: texture coordinates back to the rectangle (t runs down from y1).
            const float ax = x0 + (qu0 - u0) / (u1 - u0) * (x1 - x0), bx = x0 + (qu1 - u0) / (u1 - u0) * (x1 - x0);
            const float ay = y1 - (qt1 - tTop) / (tBottom - tTop) * (y1 - y0);
            const float by = y1 - (qt0 - tTop) / (tBottom - tTop) * (y1 - y0);
            // Stored as corner, width and height, which is the form SplitByOcclusion takes; y is
            // measured up from the foot of the viewport.
            occluders_.push_back({ax, ay, bx - ax, by - ay});
            col = end + 1;
        }
    }
}

// Reads the window's lower left w by h pixels into a picture with row 0 at the top. Call it after
// Draw and before the buffers are swapped, because the back buffer's contents are undefined after
// a swap. A size of zero or less gives an empty picture.
Image Renderer::ReadBack(int w, int h) const {
    Image img;
    if (w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> rows(img.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are expected tightly packed, w * 4 bytes apart, as the copy below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)  // GL's rows run up from the bottom
        std::copy_n(rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride,
                    img.rgba.data() + static_cast<std::size_t>(y) * stride);
    // The window's alpha is only what blending left there; a screenshot should be opaque.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace fe
