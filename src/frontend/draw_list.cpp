#include "frontend/draw_list.h"

#include "frontend/video_frames.h"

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

// How much a model matrix stretches its shape at most: its longest axis column.
float LargestScale(const plat::Mat4& model) {
    float most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, model.at(0, c) * model.at(0, c) + model.at(1, c) * model.at(1, c) +
                                  model.at(2, c) * model.at(2, c));
    return std::sqrt(most);
}

// The six planes of a view-projection's clip volume, facing in and of unit normal.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};
    // Whether any of a shape drawn with `model` may show: its bounding sphere (the shape's
    // radius under the model's largest scale) is not wholly behind a plane.
    bool MayShow(const plat::Mat4& model, float radius) const {
        const float cx = model.at(0, 3), cy = model.at(1, 3), cz = model.at(2, 3);
        const float r = radius * LargestScale(model);
        for (const auto& p : planes)
            if (p[0] * cx + p[1] * cy + p[2] * cz + p[3] < -r) return false;
        return true;  // also when a value is not a number: never hide on a doubt
    }
    // Whether the shape is drawn so small that its far copy shows the same: its bounding
    // sphere spans less than kCoarseBelow of the view's height at `depth` ahead.
    bool Small(const plat::Mat4& model, float radius, float depth) const {
        if (!(depth > 0) || !(focal > 0)) return false;
        return radius * LargestScale(model) * focal < kCoarseBelow * depth;
    }
    static constexpr float kCoarseBelow = 0.08f;  // 43 pixels across in a view 540 high
    float focal = 0;  // the projection's vertical scale: 1 / tan(half the field of view)
};

Frustum FrustumOf(const plat::Mat4& projection, const plat::Mat4& viewProj) {
    Frustum f;
    // Only a perspective view shrinks things with distance.
    if (projection.at(3, 2) != 0) f.focal = std::abs(projection.at(1, 1));
    int i = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {1.0f, -1.0f}) {
            std::array<float, 4> p{};
            for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = viewProj.at(3, c) + side * viewProj.at(axis, c);
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (len > 0 && std::isfinite(len))
                for (float& v : p) v /= len;
            else
                p = {0, 0, 0, 1};  // a degenerate plane hides nothing
            f.planes[static_cast<std::size_t>(i++)] = p;
        }
    return f;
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
    // What lies wholly outside the camera's view is left out: the software rasteriser would
    // otherwise shade every vertex of it on the main thread, only to clip it away.
    const Frustum frustum = FrustumOf(out.projection, out.projection * out.view);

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
        const float radius = MeshRadius(mesh);
        if (!frustum.MayShow(model, radius)) continue;
        const bool coarse = HasCoarseMesh(mesh) && frustum.Small(model, radius, depthOf(centre));
        Store(model, inst.model);
        inst.color[0] = color.r;
        inst.color[1] = color.g;
        inst.color[2] = color.b;
        inst.color[3] = color.a;

        if (!look.transparent) {
            auto& list = s.opaque[{static_cast<int>(mesh), texture, coarse}];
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
            p.cmd.coarse = coarse;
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
        cmd.coarse = std::get<2>(key);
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
                last.look == cmd.look && last.unlit == cmd.unlit && last.coarse == cmd.coarse &&
                last.first + last.count == cmd.first) {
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

ViewportSplit SplitByOcclusion(const std::vector<UiRectPx>& opaque, float w, float h, float cell) {
    ViewportSplit out;
    if (w <= 0 || h <= 0 || cell <= 0) return out;
    const int gw = static_cast<int>(std::ceil(w / cell)), gh = static_cast<int>(std::ceil(h / cell));
    std::vector<std::uint8_t> hidden(static_cast<std::size_t>(gw) * gh, 0);
    // A cell's far edges, the last ones cut at the viewport's.
    const auto edgeX = [&](int i) { return std::min(static_cast<float>(i) * cell, w); };
    const auto edgeY = [&](int i) { return std::min(static_cast<float>(i) * cell, h); };
    // The rectangles are marked on a grid four times finer, so a cell covered by several
    // neighbours together counts as covered.
    constexpr int kSub = 4;
    const float fine = cell / kSub;
    const int fw = gw * kSub, fh = gh * kSub;
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(fw) * fh, 0);
    for (const UiRectPx& r : opaque) {
        if (r.w <= 0 || r.h <= 0) continue;
        int x0 = std::max(0, static_cast<int>(std::ceil(r.x / fine - 1e-3f)));
        int y0 = std::max(0, static_cast<int>(std::ceil(r.y / fine - 1e-3f)));
        int x1 = static_cast<int>(std::floor((r.x + r.w) / fine + 1e-3f));
        int y1 = static_cast<int>(std::floor((r.y + r.h) / fine + 1e-3f));
        if (r.x + r.w >= w) x1 = fw;  // reaching the viewport's edge takes its last, cut cell
        if (r.y + r.h >= h) y1 = fh;
        x1 = std::min(x1, fw);
        y1 = std::min(y1, fh);
        for (int y = y0; y < y1; ++y)
            std::fill_n(marked.begin() + static_cast<std::ptrdiff_t>(y) * fw + x0, std::max(0, x1 - x0), 1);
    }
    bool any = false;
    for (int cy = 0; cy < gh; ++cy)
        for (int cx = 0; cx < gw; ++cx) {
            bool all = true;
            for (int y = cy * kSub; y < (cy + 1) * kSub && all; ++y)
                for (int x = cx * kSub; x < (cx + 1) * kSub && all; ++x)
                    all = marked[static_cast<std::size_t>(y) * fw + x] != 0;
            hidden[static_cast<std::size_t>(cy) * gw + cx] = all ? 1 : 0;
            any = any || all;
        }
    if (!any) {
        out.shown.push_back({0, 0, w, h});
        return out;
    }
    // Runs along each row; a run the row below ended with the same span grows upwards.
    struct Open {
        int x0, x1, y0, y1;
        std::uint8_t hidden;
    };
    std::vector<Open> done, open, next;
    for (int y = 0; y < gh; ++y) {
        next.clear();
        for (int x = 0; x < gw;) {
            const std::uint8_t v = hidden[static_cast<std::size_t>(y) * gw + x];
            int end = x + 1;
            while (end < gw && hidden[static_cast<std::size_t>(y) * gw + end] == v) ++end;
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Open& o) { return o.x0 == x && o.x1 == end && o.hidden == v; });
            if (same != open.end()) {
                next.push_back({x, end, same->y0, y + 1, v});
                open.erase(same);
            } else {
                next.push_back({x, end, y, y + 1, v});
            }
            x = end;
        }
        done.insert(done.end(), open.begin(), open.end());
        std::swap(open, next);
    }
    done.insert(done.end(), open.begin(), open.end());
    for (const Open& o : done) {
        const float x0 = edgeX(o.x0), y0 = edgeY(o.y0);
        (o.hidden ? out.hidden : out.shown).push_back({x0, y0, edgeX(o.x1) - x0, edgeY(o.y1) - y0});
    }
    return out;
}

SlicedQuads NineSlice(const UiRectPx& r, const std::array<float, 4>& borderPx, const std::array<float, 4>& borderUv) {
    SlicedQuads s;
    if (r.w <= 0 || r.h <= 0) return s;
    float left = std::max(0.0f, borderPx[0]), bottom = std::max(0.0f, borderPx[1]);
    float right = std::max(0.0f, borderPx[2]), top = std::max(0.0f, borderPx[3]);
    // A rectangle smaller than its corners keeps their proportions rather than folding over.
    if (left + right > r.w) {
        const float k = r.w / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.h) {
        const float k = r.h / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const auto uv = [&](std::size_t i) { return std::clamp(borderUv[i], 0.0f, 0.5f); };
    const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.h - top, r.y + r.h};
    const float us[4] = {0, uv(0), 1 - uv(2), 1};
    const float vs[4] = {0, uv(1), 1 - uv(3), 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const float w = xs[col + 1] - xs[col], h = ys[row + 1] - ys[row];
            if (w <= 0 || h <= 0) continue;
            s.quads[static_cast<std::size_t>(s.count++)] = {{xs[col], ys[row], w, h}, us[col], vs[row], us[col + 1], vs[row + 1]};
        }
    return s;
}

namespace {

// Reference pixels (720 high) of an input box's frame.
constexpr float kFieldBorder = 16.0f;
// Bar pictures (slider tracks and fills) are twice as wide as high with round ends: each
// end is a quarter of the picture, kept at half the bar's height on screen.
constexpr float kBarCapUv = 0.25f;
// The slider's fill sits this far (a fraction of the bar's height) inside its track.
constexpr float kSliderFillInset = 0.2f;
constexpr plat::Color32 kWhite{255, 255, 255, 255};

// Keeps the part of `q` left of x1 and below y1, its picture window cut to match.
bool ClipTo(FilledQuad& q, float x1, float y1) {
    if (q.rect.x + q.rect.w > x1) {
        const float keep = x1 - q.rect.x;
        if (keep <= 0) return false;
        q.u1 = q.u0 + (q.u1 - q.u0) * keep / q.rect.w;
        q.rect.w = keep;
    }
    if (q.rect.y + q.rect.h > y1) {
        const float keep = y1 - q.rect.y;
        if (keep <= 0) return false;
        q.v1 = q.v0 + (q.v1 - q.v0) * keep / q.rect.h;
        q.rect.h = keep;
    }
    return true;
}

// The nine pieces of `look`'s picture over `rect`, cut off right of clipX and above clipY.
void PushSliced(std::vector<UiItem>& out, const UiItem& look, const UiRectPx& rect, const std::array<float, 4>& borderPx,
                const std::array<float, 4>& borderUv, float clipX, float clipY) {
    const SlicedQuads s = NineSlice(rect, borderPx, borderUv);
    for (int i = 0; i < s.count; ++i) {
        FilledQuad q = s.quads[static_cast<std::size_t>(i)];
        if (!ClipTo(q, clipX, clipY)) continue;
        UiItem it = look;
        it.rect = q.rect;
        it.u0 = q.u0;
        it.v0 = q.v0;
        it.u1 = q.u1;
        it.v1 = q.v1;
        it.fillAmount = 1;
        it.preserveAspect = false;
        out.push_back(std::move(it));
    }
}

// A bar with round ends: the ends keep half its height, the middle stretches.
void PushBar(std::vector<UiItem>& out, const UiItem& look, const UiRectPx& rect, float clipX) {
    const float cap = rect.h * 0.5f;
    PushSliced(out, look, rect, {cap, 0, cap, 0}, {kBarCapUv, 0, kBarCapUv, 0}, clipX, rect.y + rect.h);
}

void AddImage(const plat::UIImage& img, const UiRectPx& rect, float viewportH, std::vector<UiItem>& out) {
    if (img.color.a == 0 || img.fillAmount <= 0) return;
    UiItem it;
    it.rect = rect;
    it.color = img.color;
    it.sprite = img.sprite;
    it.fill = img.fillMethod;
    it.fillAmount = img.fillAmount;
    it.preserveAspect = img.preserveAspect;
    if (!img.sliced()) {
        out.push_back(std::move(it));
        return;
    }
    // Sliced pictures stretch, so their aspect is not kept; a straight fill crops the
    // pieces, a radial one is drawn whole (its sweep would not follow the stretched cells).
    const float k = viewportH / plat::kUiReferenceHeight;
    const std::array<float, 4> border{img.slice[0] * k, img.slice[1] * k, img.slice[2] * k, img.slice[3] * k};
    const float a = std::clamp(img.fillAmount, 0.0f, 1.0f);
    float clipX = rect.x + rect.w, clipY = rect.y + rect.h;
    if (img.fillMethod == plat::UIImage::Fill::Horizontal) clipX = rect.x + rect.w * a;
    if (img.fillMethod == plat::UIImage::Fill::Vertical) clipY = rect.y + rect.h * a;
    it.fill = plat::UIImage::Fill::Horizontal;
    PushSliced(out, it, rect, border, img.sliceUv, clipX, clipY);
}

void AddText(const plat::UIText& text, const UiRectPx& rect, float viewportH, std::vector<UiItem>& out) {
    if (text.text.empty() || text.color.a == 0) return;
    UiItem it;
    it.kind = UiItem::Kind::Text;
    it.rect = rect;
    it.color = text.color;
    it.text = text.text;
    it.pixelSize = text.fontSize * viewportH;
    it.align = text.align;
    it.valign = text.valign;
    it.wrap = text.wrap;
    it.bold = text.bold;
    out.push_back(std::move(it));
}

// Track, fill up to the value, and a round handle at the value, as wide as the bar is high.
// The handle's middle is where a press puts the value, so it stays under the finger.
void AddSlider(const plat::UISlider& slider, const UiRectPx& rect, std::vector<UiItem>& out) {
    if (rect.w <= 0 || rect.h <= 0) return;
    const float span = slider.maxValue - slider.minValue;
    const float t = span != 0 ? std::clamp((slider.value() - slider.minValue) / span, 0.0f, 1.0f) : 0.0f;
    const float at = rect.x + rect.w * t;

    // Plain colours are drawn through a white bar so they keep the round ends.
    UiItem back;
    back.sprite = slider.backSprite.empty() ? "ui_bar" : slider.backSprite;
    back.color = slider.backSprite.empty() ? slider.backColor : kWhite;
    PushBar(out, back, rect, rect.x + rect.w);

    const float inset = rect.h * kSliderFillInset;
    const UiRectPx inner{rect.x + inset, rect.y + inset, rect.w - 2 * inset, rect.h - 2 * inset};
    if (t > 0 && inner.w > 0 && inner.h > 0) {
        UiItem fill;
        fill.sprite = slider.fillSprite.empty() ? "ui_bar" : slider.fillSprite;
        fill.color = slider.fillSprite.empty() ? slider.fillColor : kWhite;
        PushBar(out, fill, inner, at);
    }

    UiItem handle;
    handle.sprite = slider.handleSprite.empty() ? "ui_slider_handle" : slider.handleSprite;
    handle.color = kWhite;
    handle.preserveAspect = true;
    handle.rect = {at - rect.h * 0.5f, rect.y, rect.h, rect.h};
    out.push_back(std::move(handle));
}

void AddInputField(const plat::UIInputField& field, const UiRectPx& rect, float viewportH, std::vector<UiItem>& out) {
    if (rect.w <= 0 || rect.h <= 0) return;
    UiItem back;
    back.sprite = field.backSprite.empty() ? "ui_input" : field.backSprite;
    // The field with the keyboard is lit; the others sit a little darker.
    back.color = field.focused ? kWhite : plat::Color32{200, 210, 222, 255};
    const float border = kFieldBorder * viewportH / plat::kUiReferenceHeight;
    PushSliced(out, back, rect, {border, border, border, border}, {0.25f, 0.25f, 0.25f, 0.25f}, rect.x + rect.w,
               rect.y + rect.h);

    std::string shown;
    if (field.password) {
        for (std::size_t i = 0, n = field.length(); i < n; ++i) shown += "\xE2\x80\xA2";  // U+2022 BULLET
    } else {
        shown = field.text;
    }
    const float pad = rect.h * 0.3f;
    UiItem label;
    label.kind = UiItem::Kind::Text;
    label.rect = {rect.x + pad, rect.y, std::max(0.0f, rect.w - 2 * pad), rect.h};
    label.pixelSize = rect.h * 0.5f;
    label.align = plat::UIText::Align::Left;
    label.valign = plat::UIText::VAlign::Middle;
    label.wrap = false;
    label.keepEnd = true;
    UiItem caret = label;
    if (!shown.empty()) {
        label.text = shown;
        label.color = field.textColor;
        out.push_back(label);
    } else if (!field.placeholder.empty() && field.placeholderColor.a > 0) {
        label.text = field.placeholder;
        label.color = field.placeholderColor;
        label.keepEnd = false;  // a hint reads from its start
        out.push_back(label);
    }
    if (field.CaretVisible()) {
        caret.kind = UiItem::Kind::Caret;
        caret.text = shown;  // an empty field has the caret at its start, before the hint
        caret.color = field.textColor;
        out.push_back(std::move(caret));
    }
}

void VisitUi(const plat::GameObject& o, float w, float h, std::vector<UiItem>& out) {
    if (!o.activeSelf() || o.destroyed()) return;
    // A shown window dims everything drawn before it, then draws on top.
    if (const auto* window = o.GetComponent<plat::UIWindow>(); window && window->enabled() && window->dim.a > 0) {
        UiItem dim;
        dim.rect = {0, 0, w, h};
        dim.color = window->dim;
        out.push_back(std::move(dim));
    }
    // A video draws its clip's frame in its rectangle, under the object's own elements.
    if (const auto* video = o.GetComponent<plat::VideoPlayer>(); video && video->enabled())
        if (const auto* e = o.GetComponent<plat::UIElement>(); e && e->enabled())
            AddVideoFrame(*video, {e->rect.x * w, e->rect.y * h, e->rect.w * w, e->rect.h * h}, h, out);
    for (const auto& c : o.components()) {
        auto* e = dynamic_cast<const plat::UIElement*>(c.get());
        if (!e || !e->enabled() || e->destroyed()) continue;
        const UiRectPx rect{e->rect.x * w, e->rect.y * h, e->rect.w * w, e->rect.h * h};
        if (auto* img = dynamic_cast<const plat::UIImage*>(e))
            AddImage(*img, rect, h, out);
        else if (auto* text = dynamic_cast<const plat::UIText*>(e))
            AddText(*text, rect, h, out);
        else if (auto* slider = dynamic_cast<const plat::UISlider*>(e))
            AddSlider(*slider, rect, out);
        else if (auto* field = dynamic_cast<const plat::UIInputField*>(e))
            AddInputField(*field, rect, h, out);
        // A bare element only places its children and takes presses: nothing to draw.
    }
    for (const auto& child : o.children()) VisitUi(*child, w, h, out);
}

}  // namespace

void CollectUi(plat::Scene& scene, float w, float h, std::vector<UiItem>& out) {
    out.clear();
    for (const auto& root : scene.roots()) VisitUi(*root, w, h, out);
}

namespace {

// The texels [first, last] of cell c of n over `size` texels: x with x * n / size == c.
struct CellSpan {
    int first, last;
};
CellSpan SpanOf(int c, int n, int size) { return {(c * size + n - 1) / n, ((c + 1) * size + n - 1) / n - 1}; }

}  // namespace

// One pass over the picture's rows (a division per cell, none per texel): a picture's
// masks are made the first time it is drawn, on the frame's time.
PictureCells CellsOf(const Image& img, int gw, int gh) {
    PictureCells out;
    const std::size_t cells = static_cast<std::size_t>(gw) * gh;
    out.covered.assign(cells, 0);
    out.touched.assign(cells, 0);
    out.solid.assign(cells, 0);
    if (img.width <= 0 || img.height <= 0 || gw <= 0 || gh <= 0 ||
        img.rgba.size() < static_cast<std::size_t>(img.width) * img.height * 4)
        return out;
    // Per texel row and cell column: anything inside the cell's own texels, and with a
    // texel more each side (clipped: the texture clamps, so the edge texel is what
    // lies beyond) anything showing and everything opaque.
    std::vector<std::uint8_t> rowInside(static_cast<std::size_t>(img.height) * gw),
        rowAny(rowInside.size()), rowAll(rowInside.size());
    std::vector<CellSpan> cols(static_cast<std::size_t>(gw));
    for (int cx = 0; cx < gw; ++cx) cols[cx] = SpanOf(cx, gw, img.width);
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = img.rgba.data() + static_cast<std::size_t>(y) * img.width * 4 + 3;
        for (int cx = 0; cx < gw; ++cx) {
            const CellSpan s = cols[cx];
            std::uint8_t anyIn = 0, allIn = 255;
            for (int x = s.first; x <= s.last; ++x) {
                anyIn |= row[x * 4];
                allIn &= row[x * 4];
            }
            std::uint8_t any = anyIn, all = allIn;
            for (const int x : {std::max(s.first - 1, 0), std::min(s.last + 1, img.width - 1)}) {
                any |= row[x * 4];
                all &= row[x * 4];
            }
            const std::size_t i = static_cast<std::size_t>(y) * gw + cx;
            rowInside[i] = anyIn != 0;
            rowAny[i] = any != 0;
            rowAll[i] = all == 255;
        }
    }
    std::vector<std::uint8_t> inside(cells, 0);
    for (int cy = 0; cy < gh; ++cy) {
        const CellSpan s = SpanOf(cy, gh, img.height);
        const int y0 = std::max(s.first - 1, 0), y1 = std::min(s.last + 1, img.height - 1);
        for (int cx = 0; cx < gw; ++cx) {
            const std::size_t c = static_cast<std::size_t>(cy) * gw + cx;
            bool in = false, any = false, all = true;
            for (int y = y0; y <= y1; ++y) {
                const std::size_t i = static_cast<std::size_t>(y) * gw + cx;
                if (y >= s.first && y <= s.last) in = in || rowInside[i];
                any = any || rowAny[i];
                all = all && rowAll[i];
            }
            inside[c] = in;
            out.touched[c] = any;
            out.solid[c] = all;
        }
    }
    // Covered: grown by a whole cell, for a picture drawn smaller (its smaller levels).
    for (int cy = 0; cy < gh; ++cy)
        for (int cx = 0; cx < gw; ++cx) {
            bool any = false;
            for (int ny = std::max(cy - 1, 0); ny <= std::min(cy + 1, gh - 1) && !any; ++ny)
                for (int nx = std::max(cx - 1, 0); nx <= std::min(cx + 1, gw - 1) && !any; ++nx)
                    any = inside[static_cast<std::size_t>(ny) * gw + nx] != 0;
            out.covered[static_cast<std::size_t>(cy) * gw + cx] = any;
        }
    return out;
}

std::vector<std::uint8_t> SolidCells(const Image& img, int gw, int gh) { return CellsOf(img, gw, gh).solid; }

std::vector<std::uint8_t> TouchedCells(const Image& img, int gw, int gh) { return CellsOf(img, gw, gh).touched; }

void ChooseFolds(const std::vector<UiBox>& drawnBefore, const std::vector<UiBox>& foldedBefore,
                 const std::vector<UiBox>& quads, std::vector<std::uint8_t>& folds) {
    const auto overlaps = [](const UiBox& a, const UiBox& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    folds.assign(quads.size(), 0);
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const auto under = [&](const UiBox& b) { return overlaps(b, quads[q]); };
        folds[q] = std::none_of(drawnBefore.begin(), drawnBefore.end(), under) &&
                   std::none_of(foldedBefore.begin(), foldedBefore.end(), under);
    }
}

}  // namespace fe
