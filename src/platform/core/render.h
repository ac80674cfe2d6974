#pragma once
// Drawing state: renderers with materials, sprites, cameras with their blur effect,
// lights, particles and lines. Headless runs keep the state; the desktop draws it.
#include "platform/core/object.h"
#include "platform/core/scene.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plat {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
    static Color From32(Color32 c) {
        return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    }
};

// Property names and keywords follow the usual lit-material vocabulary ("_MainTex",
// "_EMISSION", "_SrcBlend" ...); the renderer gives them meaning.
struct Material {
    std::string name;
    std::string shader = "Standard";
    Color color;
    std::map<std::string, std::string, std::less<>> textures;
    std::set<std::string, std::less<>> keywords;
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, float, std::less<>> floats;
    int renderQueue = -1;  // -1: the shader's own queue

    void SetTexture(std::string_view prop, std::string_view texture) {
        textures[std::string(prop)] = std::string(texture);
    }
    std::string GetTexture(std::string_view prop) const {
        auto it = textures.find(prop);
        return it == textures.end() ? std::string() : it->second;
    }
    void EnableKeyword(std::string_view k) { keywords.emplace(k); }
    void DisableKeyword(std::string_view k) {
        if (auto it = keywords.find(k); it != keywords.end()) keywords.erase(it);
    }
    bool IsKeywordEnabled(std::string_view k) const { return keywords.find(k) != keywords.end(); }
    void SetInt(std::string_view prop, int v) { ints[std::string(prop)] = v; }
    int GetInt(std::string_view prop) const {
        auto it = ints.find(prop);
        return it == ints.end() ? 0 : it->second;
    }
    void SetFloat(std::string_view prop, float v) { floats[std::string(prop)] = v; }
};

// Something drawn with a material. The material may be shared between objects; the
// first call of material() gives this renderer its own copy, so a change made through
// it never reaches another object.
class Renderer : public Component {
public:
    // Builders nearly always set their own, so the default is one plain material that
    // every renderer shares (it is const: nothing can change it for the others).
    std::shared_ptr<const Material> sharedMaterial = DefaultMaterial();
    static const std::shared_ptr<const Material>& DefaultMaterial();
    Material& material();
    const Material& currentMaterial() const { return own_ ? *own_ : *sharedMaterial; }
    bool hasOwnMaterial() const { return own_ != nullptr; }

protected:
    void OnAttach() override { scene().Registry<Renderer>().push_back(this); }
    void OnDetach() override { std::erase(scene().Registry<Renderer>(), this); }

private:
    std::unique_ptr<Material> own_;
};

// A shaded shape: "box", "quad", "cylinder", "sphere" (unit size, scaled by the transform).
class MeshRenderer : public Renderer {
public:
    std::string mesh = "box";
};

// A flat picture facing the camera (or lying in its object's plane).
class SpriteRenderer : public Renderer {
public:
    std::string sprite;
    Color32 color;
    Vec2 size{1, 1};  // world units
    bool billboard = true;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int depth = 0;  // higher draws later (on top)
    Color32 background{30, 36, 48, 255};
    float fogStart = 120.0f;
    float fogEnd = 420.0f;

    Mat4 projectionMatrix() const;
    void SetProjectionMatrix(const Mat4& m) { custom_ = m; }
    void ResetProjectionMatrix() { custom_.reset(); }
    Mat4 DefaultProjection() const;

protected:
    void OnAttach() override { scene().Registry<Camera>().push_back(this); }
    void OnDetach() override { std::erase(scene().Registry<Camera>(), this); }

private:
    std::optional<Mat4> custom_;
};

// The full-screen blur behind open windows; on while enabled.
class BlurEffect : public Component {
public:
    float radius = 6.0f;
};

class Light : public Component {
public:
    enum class Kind { Directional, Point };
    Kind kind = Kind::Directional;
    float intensity = 1.0f;
    Color color;
    float range = 50.0f;

protected:
    void OnAttach() override { scene().Registry<Light>().push_back(this); }
    void OnDetach() override { std::erase(scene().Registry<Light>(), this); }
};

class ParticleSystem : public Component {
public:
    float duration = 0.3f;  // seconds of one cycle
    bool loop = false;
    float emissionRate = 40.0f;  // particles per second, for the renderer
    float startSpeed = 4.0f;
    float startSize = 0.3f;
    float lifetime = 0.4f;
    Color32 color{255, 200, 80, 255};
    std::string kind = "spark";  // "spark", "blood", "smoke", "debris"

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    double elapsed() const { return elapsed_; }
    void Advance(float dt);  // engine only

protected:
    void OnAttach() override { scene().Registry<ParticleSystem>().push_back(this); }
    void OnDetach() override { std::erase(scene().Registry<ParticleSystem>(), this); }

private:
    bool playing_ = false;
    double elapsed_ = 0;
    int playCount_ = 0;
};

class LineRenderer : public Component {
public:
    // Most lines have two ends: room for them comes with the renderer, so that setting
    // them when the line starts allocates nothing.
    LineRenderer() { positions.reserve(2); }

    std::vector<Vec3> positions;
    bool useWorldSpace = false;  // local points follow the object
    float width = 0.05f;
    Color32 color{255, 30, 30, 220};

    void SetPosition(std::size_t index, Vec3 p) {
        if (index >= positions.size()) positions.resize(index + 1);
        positions[index] = p;
    }

protected:
    void OnAttach() override { scene().Registry<LineRenderer>().push_back(this); }
    void OnDetach() override { std::erase(scene().Registry<LineRenderer>(), this); }
};

}  // namespace plat
