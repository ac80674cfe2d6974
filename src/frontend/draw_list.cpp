#include "frontend/draw_list.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace fe {

namespace {

constexpr int kTransparentQueue = 3000;

bool TryInt(const plat::Material& m, std::string_view key, int& out) {
    auto it = m.ints.find(key);
    if (it == m.ints.end()) return false;
    out = it->second;
    return true;
}

BlendFactor FactorOf(int v, BlendFactor fallback) {
    return v >= 0 && v <= static_cast<int>(BlendFactor::OneMinusSrcAlpha) ? static_cast<BlendFactor>(v) : fallback;
}

void Store(const plat::Mat4& m, float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = m.m[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

plat::Color Times(plat::Color a, plat::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A stable small number per object, so its windows stay lit the same way every frame.
float SeedOf(const plat::GameObject& o) {
    std::uint32_t h = o.slot() * 2654435761u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float Hash01(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / 16777215.0f;
}

plat::Vec3 ColumnLengths(const plat::Mat4& m) {
    auto len = [&](int c) {
        const auto& col = m.m[static_cast<std::size_t>(c)];
        return std::sqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]);
    };
    return {len(0), len(1), len(2)};
}

bool Visible(const plat::GameObject& o, bool overlayOnly) {
    return (o.layer() == kOverlayLayer) == overlayOnly && o.activeInHierarchy() && !o.destroyed();
}

void Quad(std::vector<DynamicVertex>& v, plat::Vec3 a, plat::Vec3 b, plat::Vec3 c, plat::Vec3 d, plat::Color col,
          float kind) {
    // a b c d counter-clockwise from the bottom-left; uv follows.
    auto push = [&](plat::Vec3 p, float u, float t) {
        v.push_back({{p.x, p.y, p.z}, {u, t}, {col.r, col.g, col.b, col.a}, kind});
    };
    push(a, 0, 0);
    push(b, 1, 0);
    push(c, 1, 1);
    push(a, 0, 0);
    push(c, 1, 1);
    push(d, 0, 1);
}

}  // namespace

Look MaterialLook(const plat::Material& m) {
    Look look;
    const bool premultiplied = m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
    const bool blended = premultiplied || m.IsKeywordEnabled("_ALPHABLEND_ON");
    look.queue = m.renderQueue >= 0 ? m.renderQueue : (blended ? kTransparentQueue : 2000);
    look.transparent = blended || look.queue >= kTransparentQueue;
    int v = 0;
    if (look.transparent) {
        look.src = premultiplied ? BlendFactor::One : BlendFactor::SrcAlpha;
        look.dst = BlendFactor::OneMinusSrcAlpha;
        if (TryInt(m, "_SrcBlend", v)) look.src = FactorOf(v, look.src);
        if (TryInt(m, "_DstBlend", v)) look.dst = FactorOf(v, look.dst);
        look.depthWrite = TryInt(m, "_ZWrite", v) ? v != 0 : false;
    } else {
        look.depthWrite = TryInt(m, "_ZWrite", v) ? v != 0 : true;
    }
    return look;
}

void WorldFrame::Clear() {
    dirLights.clear();
    pointLights.clear();
    instances.clear();
    vertices.clear();
    cmds.clear();
    opaqueCmds = 0;
}

plat::Mat4 ViewMatrix(const plat::Transform& camera) {
    plat::Mat4 world = plat::Mat4::TRS(camera.position(), camera.rotation(), {1, 1, 1});
    plat::Mat4 flip = plat::Mat4::Identity();
    flip.at(2, 2) = -1;  // the game's world is left-handed; OpenGL's view space is not
    return flip * world.InverseAffine();
}

void ParticlesOf(const plat::ParticleSystem& p, std::vector<Particle>& out) {
    out.clear();
    if (!p.isPlaying() || p.emissionRate <= 0 || p.lifetime <= 0) return;
    const float elapsed = static_cast<float>(p.elapsed());
    const float emitting = p.loop ? elapsed : std::min(elapsed, p.duration);
    const int emitted = static_cast<int>(std::floor(emitting * p.emissionRate)) + 1;
    const int oldest = std::max(0, static_cast<int>(std::floor((elapsed - p.lifetime) * p.emissionRate)));
    const plat::Transform& t = p.transform();
    const plat::Vec3 origin = t.position();
    const plat::Vec3 fwd = t.forward(), right = t.right(), up = t.up();
    const bool falls = p.kind == "blood" || p.kind == "debris";
    const bool rises = p.kind == "smoke";
    const std::uint32_t salt = p.gameObject().slot() * 7919u + static_cast<std::uint32_t>(p.playCount());
    for (int i = oldest; i < emitted && out.size() < 512; ++i) {
        const float born = static_cast<float>(i) / p.emissionRate;
        const float age = elapsed - born;
        if (age < 0 || age > p.lifetime) continue;
        const auto idx = static_cast<std::uint32_t>(i);
        // A cone around the emitter's forward direction, each particle its own way.
        const float a = Hash01(salt, idx * 3) * 2 * plat::kPi;
        const float spread = 0.25f + 0.75f * Hash01(salt, idx * 3 + 1);
        const float speed = p.startSpeed * (0.5f + Hash01(salt, idx * 3 + 2));
        plat::Vec3 dir = (fwd + (right * std::cos(a) + up * std::sin(a)) * spread).Normalized();
        plat::Vec3 pos = origin + dir * (speed * age);
        if (falls) pos.y -= 4.9f * age * age;
        if (rises) pos.y += 0.8f * age;
        const float life = age / p.lifetime;
        const float size = p.startSize * (rises ? 1 + 2 * life : 1 - 0.6f * life);
        out.push_back({pos, size, 1 - life});
    }
}

void WorldCollector::Collect(plat::Scene& scene, const plat::Camera& camera, bool overlayOnly, WorldFrame& out) {
    out.Clear();
    WorldCollector& s = *this;
    for (auto& [key, list] : s.opaque) list.clear();
    s.transparent.clear();
    s.stagedInstances.clear();
    s.stagedVertices.clear();

    const plat::Transform& ct = camera.transform();
    out.view = ViewMatrix(ct);
    out.projection = camera.projectionMatrix();
    out.cameraPosition = ct.position();
    out.background = plat::Color::From32(camera.background);
    out.fogStart = camera.fogStart;
    out.fogEnd = camera.fogEnd;
    const plat::Vec3 camFwd = ct.forward(), camRight = ct.right(), camUp = ct.up();
    const plat::Quat camRot = ct.rotation();
    auto depthOf = [&](plat::Vec3 p) { return plat::Vec3::Dot(p - out.cameraPosition, camFwd); };

    for (plat::Light* l : scene.Registry<plat::Light>()) {
        if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
        plat::Color c = l->color;
        c.r *= l->intensity;
        c.g *= l->intensity;
        c.b *= l->intensity;
        if (l->kind == plat::Light::Kind::Directional)
            out.dirLights.push_back({l->transform().forward(), c});
        else
            out.pointLights.push_back({l->transform().position(), c, l->range});
    }

    for (plat::Renderer* r : scene.Registry<plat::Renderer>()) {
        if (!r->enabled() || !Visible(r->gameObject(), overlayOnly)) continue;
        const plat::Material& mat = r->currentMaterial();
        std::string texture = mat.GetTexture("_MainTex");
        Instance inst{};
        inst.seed = SeedOf(r->gameObject());
        MeshKind mesh = MeshKind::Quad;
        Look look = MaterialLook(mat);
        plat::Mat4 model;
        plat::Color color = mat.color;
        plat::Vec3 centre;

        if (auto* sprite = dynamic_cast<plat::SpriteRenderer*>(r)) {
            const plat::Vec3 scale = sprite->transform().lossyScale();
            const plat::Vec3 size{sprite->size.x * scale.x, sprite->size.y * scale.y, 1};
            centre = sprite->transform().position();
            model = sprite->billboard ? plat::Mat4::TRS(centre, camRot, size)
                                      : sprite->transform().LocalToWorld() *
                                            plat::Mat4::TRS({}, {}, {sprite->size.x, sprite->size.y, 1});
            color = Times(color, plat::Color::From32(sprite->color));
            if (color.a <= 0.002f) continue;
            texture = sprite->sprite;
            inst.textured = texture.empty() ? 0.0f : 1.0f;
            inst.shade = static_cast<float>(Shade::Unlit);
            // Pictures have soft, see-through edges whatever their material says.
            if (!look.transparent) {
                look.transparent = true;
                look.queue = kTransparentQueue;
                look.src = BlendFactor::SrcAlpha;
                look.dst = BlendFactor::OneMinusSrcAlpha;
                look.depthWrite = false;
            }
        } else if (auto* meshR = dynamic_cast<plat::MeshRenderer*>(r)) {
            mesh = MeshKindFromName(meshR->mesh);
            model = r->transform().LocalToWorld();
            centre = r->transform().position();
            const plat::Vec3 s3 = ColumnLengths(model);
            const bool tall = s3.y >= 8.0f && s3.y >= 0.8f * std::min(s3.x, s3.z);
            inst.shade = static_cast<float>(
                mesh == MeshKind::Box && tall && !look.transparent && texture.empty() ? Shade::Facade : Shade::Lit);
            if (mat.IsKeywordEnabled("_EMISSION")) inst.shade = static_cast<float>(Shade::Unlit);
            inst.textured = texture.empty() ? 0.0f : 1.0f;
        } else {
            continue;
        }
        Store(model, inst.model);
        inst.color[0] = color.r;
        inst.color[1] = color.g;
        inst.color[2] = color.b;
        inst.color[3] = color.a;

        if (!look.transparent) {
            auto& list = s.opaque[{static_cast<int>(mesh), texture}];
            list.push_back(inst);
        } else {
            Pending p;
            p.queue = look.queue;
            p.distance = depthOf(centre);
            p.cmd.kind = DrawCmd::Kind::Mesh;
            p.cmd.mesh = mesh;
            p.cmd.texture = texture;
            p.cmd.look = look;
            p.cmd.unlit = inst.shade == static_cast<float>(Shade::Unlit);
            p.cmd.first = static_cast<std::uint32_t>(s.stagedInstances.size());
            p.cmd.count = 1;
            s.stagedInstances.push_back(inst);
            s.transparent.push_back(std::move(p));
        }
    }

    // Lines: ribbons that turn their flat side to the camera.
    for (plat::LineRenderer* l : scene.Registry<plat::LineRenderer>()) {
        if (!l->enabled() || l->positions.size() < 2 || !Visible(l->gameObject(), overlayOnly)) continue;
        const plat::Mat4 toWorld = l->useWorldSpace ? plat::Mat4::Identity() : l->transform().LocalToWorld();
        const plat::Color col = plat::Color::From32(l->color);
        const auto first = static_cast<std::uint32_t>(s.stagedVertices.size());
        plat::Vec3 sum;
        for (std::size_t i = 0; i + 1 < l->positions.size(); ++i) {
            const plat::Vec3 a = toWorld.MultiplyPoint(l->positions[i]);
            const plat::Vec3 b = toWorld.MultiplyPoint(l->positions[i + 1]);
            const plat::Vec3 along = b - a;
            plat::Vec3 side = plat::Vec3::Cross(along, (a + b) * 0.5f - out.cameraPosition).Normalized();
            if (side.Length() < 0.5f) side = camRight;
            // Drawn a little wider than set, as the soft edge eats into it.
            side = side * (l->width * 1.5f);
            Quad(s.stagedVertices, a - side, a + side, b + side, b - side, col, 0);
            sum += a + b;
        }
        Pending p;
        p.queue = kTransparentQueue;
        p.distance = depthOf(sum / static_cast<float>(2 * (l->positions.size() - 1)));
        p.cmd.kind = DrawCmd::Kind::Dynamic;
        p.cmd.look = {true, kTransparentQueue, BlendFactor::SrcAlpha, BlendFactor::One, false};
        p.cmd.first = first;
        p.cmd.count = static_cast<std::uint32_t>(s.stagedVertices.size()) - first;
        s.transparent.push_back(std::move(p));
    }

    // Particles: camera-facing blobs, sparks glowing additively.
    for (plat::ParticleSystem* ps : scene.Registry<plat::ParticleSystem>()) {
        if (!ps->enabled() || !Visible(ps->gameObject(), overlayOnly)) continue;
        ParticlesOf(*ps, s.particles);
        if (s.particles.empty()) continue;
        const bool spark = ps->kind == "spark";
        const plat::Color base = plat::Color::From32(ps->color);
        const auto first = static_cast<std::uint32_t>(s.stagedVertices.size());
        for (const Particle& q : s.particles) {
            const plat::Vec3 r = camRight * (q.size * 0.5f), u = camUp * (q.size * 0.5f);
            plat::Color c = base;
            c.a *= q.alpha;
            Quad(s.stagedVertices, q.position - r - u, q.position + r - u, q.position + r + u, q.position - r + u, c,
                 spark ? 2.0f : 1.0f);
        }
        Pending p;
        p.queue = kTransparentQueue;
        p.distance = depthOf(ps->transform().position());
        p.cmd.kind = DrawCmd::Kind::Dynamic;
        p.cmd.look = {true, kTransparentQueue, BlendFactor::SrcAlpha,
                      spark ? BlendFactor::One : BlendFactor::OneMinusSrcAlpha, false};
        p.cmd.first = first;
        p.cmd.count = static_cast<std::uint32_t>(s.stagedVertices.size()) - first;
        s.transparent.push_back(std::move(p));
    }

    // Opaque batches, one per shape and picture, each near to far so that the depth test
    // spares the shading of what is hidden (a software rasteriser feels every pixel).
    const plat::Vec3 eye = out.cameraPosition;
    auto distance2 = [&](const Instance& i) {
        const float dx = i.model[12] - eye.x, dy = i.model[13] - eye.y, dz = i.model[14] - eye.z;
        return dx * dx + dy * dy + dz * dz;
    };
    for (auto& [key, list] : s.opaque) {
        if (list.empty()) continue;
        std::sort(list.begin(), list.end(),
                  [&](const Instance& a, const Instance& b) { return distance2(a) < distance2(b); });
        DrawCmd cmd;
        cmd.kind = DrawCmd::Kind::Mesh;
        cmd.mesh = static_cast<MeshKind>(std::get<0>(key));
        cmd.texture = std::get<1>(key);
        cmd.first = static_cast<std::uint32_t>(out.instances.size());
        cmd.count = static_cast<std::uint32_t>(list.size());
        out.instances.insert(out.instances.end(), list.begin(), list.end());
        out.cmds.push_back(std::move(cmd));
    }
    out.opaqueCmds = out.cmds.size();

    // See-through things by queue, then far to near; neighbours that draw alike merge.
    std::stable_sort(s.transparent.begin(), s.transparent.end(), [](const Pending& a, const Pending& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    for (const Pending& p : s.transparent) {
        DrawCmd cmd = p.cmd;
        if (cmd.kind == DrawCmd::Kind::Mesh) {
            cmd.first = static_cast<std::uint32_t>(out.instances.size());
            out.instances.insert(out.instances.end(), s.stagedInstances.begin() + p.cmd.first,
                                 s.stagedInstances.begin() + p.cmd.first + p.cmd.count);
        } else {
            cmd.first = static_cast<std::uint32_t>(out.vertices.size());
            out.vertices.insert(out.vertices.end(), s.stagedVertices.begin() + p.cmd.first,
                                s.stagedVertices.begin() + p.cmd.first + p.cmd.count);
        }
        if (out.cmds.size() > out.opaqueCmds) {
            DrawCmd& last = out.cmds.back();
            if (last.kind == cmd.kind && last.mesh == cmd.mesh && last.texture == cmd.texture &&
                last.look == cmd.look && last.unlit == cmd.unlit && last.first + last.count == cmd.first) {
                last.count += cmd.count;
                continue;
            }
        }
        out.cmds.push_back(std::move(cmd));
    }
}

// ---- interface ----

FilledQuad ApplyFill(const UiRectPx& r, plat::UIImage::Fill method, float amount) {
    FilledQuad q{r};
    const float a = std::clamp(amount, 0.0f, 1.0f);
    if (method == plat::UIImage::Fill::Horizontal) {
        q.rect.w = r.w * a;
        q.u1 = a;
    } else if (method == plat::UIImage::Fill::Vertical) {
        q.rect.h = r.h * a;
        q.v1 = a;
    }
    return q;
}

namespace {

void VisitUi(const plat::GameObject& o, float w, float h, std::vector<UiItem>& out) {
    if (!o.activeSelf() || o.destroyed()) return;
    for (const auto& c : o.components()) {
        auto* e = dynamic_cast<const plat::UIElement*>(c.get());
        if (!e || !e->enabled() || e->destroyed()) continue;
        UiRectPx rect{e->rect.x * w, e->rect.y * h, e->rect.w * w, e->rect.h * h};
        if (auto* img = dynamic_cast<const plat::UIImage*>(e)) {
            if (img->color.a == 0 || img->fillAmount <= 0) continue;
            UiItem it;
            it.rect = rect;
            it.color = img->color;
            it.sprite = img->sprite;
            it.fill = img->fillMethod;
            it.fillAmount = img->fillAmount;
            it.preserveAspect = img->preserveAspect;
            out.push_back(std::move(it));
        } else if (auto* text = dynamic_cast<const plat::UIText*>(e)) {
            if (text->text.empty() || text->color.a == 0) continue;
            UiItem it;
            it.kind = UiItem::Kind::Text;
            it.rect = rect;
            it.color = text->color;
            it.text = text->text;
            it.pixelSize = text->fontSize * h;
            it.align = text->align;
            it.bold = text->bold;
            out.push_back(std::move(it));
        } else if (auto* slider = dynamic_cast<const plat::UISlider*>(e)) {
            UiItem back;
            back.rect = rect;
            back.color = slider->backColor;
            out.push_back(back);
            const float span = slider->maxValue - slider->minValue;
            const float t = span > 0 ? (slider->value() - slider->minValue) / span : 0;
            if (t > 0) {
                UiItem fill = back;
                fill.color = slider->fillColor;
                fill.fillAmount = t;
                out.push_back(fill);
            }
        } else if (auto* field = dynamic_cast<const plat::UIInputField*>(e)) {
            UiItem box;
            box.rect = rect;
            box.color = field->focused ? plat::Color32{30, 60, 80, 230} : plat::Color32{15, 25, 35, 210};
            out.push_back(box);
            UiItem label;
            label.kind = UiItem::Kind::Text;
            label.rect = {rect.x + rect.h * 0.2f, rect.y, rect.w - rect.h * 0.4f, rect.h};
            label.text = field->text.empty() ? field->placeholder : field->text + (field->focused ? "|" : "");
            label.color = field->text.empty() ? plat::Color32{150, 170, 185, 200} : plat::Color32{240, 250, 255, 255};
            label.pixelSize = rect.h * 0.6f;
            label.align = plat::UIText::Align::Left;
            if (!label.text.empty()) out.push_back(std::move(label));
        }
    }
    for (const auto& child : o.children()) VisitUi(*child, w, h, out);
}

}  // namespace

void CollectUi(plat::Scene& scene, float w, float h, std::vector<UiItem>& out) {
    out.clear();
    for (const auto& root : scene.roots()) VisitUi(*root, w, h, out);
}

}  // namespace fe
