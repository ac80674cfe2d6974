/*
 * Holds the out-of-line parts of the drawing state: a renderer's material copy, a camera's
 * projection and a particle system's clock.
 */
#include "platform/core/render.h"

namespace plat {

const std::shared_ptr<const Material>& Renderer::DefaultMaterial() {
    static const std::shared_ptr<const Material> plain = std::make_shared<const Material>();
    return plain;
}

Material& Renderer::material() {
    // Copied once, so assigning sharedMaterial later does not change what currentMaterial()
    // returns. sharedMaterial must not be null here.
    if (!own_) own_ = std::make_unique<Material>(*sharedMaterial);
    return *own_;
}

Mat4 Camera::DefaultProjection() const {
    const Screen* s = ctx().screen;
    // Without a screen, or at zero height, 16:9 avoids a division by zero.
    float aspect = s && s->height() > 0 ? static_cast<float>(s->width()) / static_cast<float>(s->height())
                                        : 16.0f / 9.0f;
    return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Mat4 Camera::projectionMatrix() const { return custom_ ? *custom_ : DefaultProjection(); }

void ParticleSystem::Play() {
    playing_ = true;
    elapsed_ = 0;
    ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Advance(float dt) {
    if (!playing_) return;
    elapsed_ += static_cast<double>(dt);
    // A looping system runs until Stop(), and its elapsed time keeps growing past duration.
    if (!loop && elapsed_ >= static_cast<double>(duration)) playing_ = false;
}

}  // namespace plat
