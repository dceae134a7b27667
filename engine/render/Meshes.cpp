#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine::Meshes {

namespace {

// Collects vertices and triangles; every triangle is wound counter-clockwise as seen from the
// side its vertex normals point to, so the builders only decide positions and normals.
class Builder {
public:
    explicit Builder(std::string name) { mesh_->name = std::move(name); }

    uint32_t Vertex(glm::vec3 position, glm::vec3 normal) {
        mesh_->positions.push_back(position);
        mesh_->normals.push_back(glm::normalize(normal));
        return static_cast<uint32_t>(mesh_->positions.size() - 1);
    }

    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh_->positions;
        const auto& n = mesh_->normals;
        glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole, a zero radius)
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    }

    // Two triangles over a, b, c, d going round the quad.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    MeshPtr Finish() {
        mesh_->RecalculateBounds();
        return mesh_;
    }

private:
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

float Radians(float degrees) { return degrees * glm::pi<float>() / 180.0f; }

// The horizontal direction at an angle about +y, measured from +z toward +x.
glm::vec3 Around(float radians) { return {std::sin(radians), 0.0f, std::cos(radians)}; }

// One point of a surface of revolution's profile: distance from the axis, height, and the
// outward normal in that (radial, up) plane.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
};

// Sweeps a profile (bottom to top) once round the y axis with smooth normals.
void Lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    std::vector<uint32_t> previous, current;
    for (size_t i = 0; i < profile.size(); ++i) {
        const ProfilePoint& pp = profile[i];
        current.clear();
        for (int s = 0; s <= segments; ++s) {
            glm::vec3 dir = Around(glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments));
            current.push_back(b.Vertex(dir * pp.radius + glm::vec3(0, pp.y, 0),
                                       dir * pp.normal.x + glm::vec3(0, pp.normal.y, 0)));
        }
        if (i > 0) {
            for (int s = 0; s < segments; ++s) b.Quad(previous[s], previous[s + 1], current[s + 1], current[s]);
        }
        std::swap(previous, current);
    }
}

// A flat round cap at height y facing up or down.
void Cap(Builder& b, float radius, float y, float facing, int segments) {
    glm::vec3 normal(0, facing, 0);
    uint32_t centre = b.Vertex({0, y, 0}, normal);
    uint32_t first = 0, last = 0;
    for (int s = 0; s < segments; ++s) {
        glm::vec3 dir = Around(glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments));
        uint32_t v = b.Vertex(dir * radius + glm::vec3(0, y, 0), normal);
        if (s == 0) first = v;
        else b.Triangle(centre, last, v);
        last = v;
    }
    b.Triangle(centre, last, first);
}

}  // namespace

MeshPtr Box(glm::vec3 size) {
    Builder b("Box");
    glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            glm::vec3 c = n * h;
            glm::vec3 du = u * h, dv = v * h;
            b.Quad(b.Vertex(c - du - dv, n), b.Vertex(c + du - dv, n), b.Vertex(c + du + dv, n),
                   b.Vertex(c - du + dv, n));
        }
    }
    return b.Finish();
}

MeshPtr Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b("Cylinder");
    Lathe(b, {{radius, 0.0f, {1, 0}}, {radius, height, {1, 0}}}, segments);
    Cap(b, radius, 0.0f, -1.0f, segments);
    Cap(b, radius, height, 1.0f, segments);
    return b.Finish();
}

MeshPtr Sphere(float radius, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    Builder b("Sphere");
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom
        glm::vec2 n(std::sin(t), -std::cos(t));
        profile.push_back({radius * n.x, radius * n.y, n});
    }
    Lathe(b, profile, segments);
    return b.Finish();
}

MeshPtr Egg(float radius, float height, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    Builder b("Egg");
    // The profile of an egg: a circle whose width shrinks with height, so the widest part sits
    // below the middle. Scaled so the widest point is `radius`.
    const float taper = 0.18f;
    auto shape = [&](float t) {  // t from 0 (bottom) to pi (top)
        float s = -std::cos(t);
        return glm::vec2(std::sin(t) * (1.0f - taper * s), s * height * 0.5f);
    };
    float widest = 0.0f;
    for (int i = 0; i <= 200; ++i) widest = std::max(widest, shape(glm::pi<float>() * static_cast<float>(i) / 200.0f).x);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        glm::vec2 p = shape(t);
        p.x *= radius / widest;
        glm::vec2 normal;
        if (r == 0) normal = {0, -1};
        else if (r == rings) normal = {0, 1};
        else {
            const float e = 1e-3f;
            glm::vec2 tangent = shape(t + e) - shape(t - e);
            tangent.x *= radius / widest;
            normal = glm::normalize(glm::vec2(tangent.y, -tangent.x));
        }
        profile.push_back({std::max(p.x, 0.0f), p.y, normal});
    }
    Lathe(b, profile, segments);
    return b.Finish();
}

MeshPtr Disc(float radius, int segments) {
    Builder b("Disc");
    Cap(b, radius, 0.0f, 1.0f, std::max(segments, 3));
    return b.Finish();
}

MeshPtr Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b("Cone");
    glm::vec2 slant = glm::normalize(glm::vec2(height, radius));
    // The tip gets one vertex per segment so each facet keeps its own smooth normal.
    for (int s = 0; s < segments; ++s) {
        float a0 = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / static_cast<float>(segments);
        auto normal = [&](float a) { return Around(a) * slant.x + glm::vec3(0, slant.y, 0); };
        uint32_t v0 = b.Vertex(Around(a0) * radius, normal(a0));
        uint32_t v1 = b.Vertex(Around(a1) * radius, normal(a1));
        uint32_t tip = b.Vertex({0, height, 0}, normal(0.5f * (a0 + a1)));
        b.Triangle(v0, v1, tip);
    }
    Cap(b, radius, 0.0f, -1.0f, segments);
    return b.Finish();
}

MeshPtr Dome(float radius, int rings, int segments) {
    rings = std::max(rings, 1);
    segments = std::max(segments, 3);
    Builder b("Dome");
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the rim
        glm::vec2 n(std::cos(t), std::sin(t));
        profile.push_back({radius * n.x, radius * n.y, n});
    }
    Lathe(b, profile, segments);
    Cap(b, radius, 0.0f, -1.0f, segments);
    return b.Finish();
}

MeshPtr Torus(float radius, float tubeRadius, int rings, int segments) {
    rings = std::max(rings, 3);
    Builder b("Torus");
    // The tube's cross-section, swept round the axis; it closes on itself, so the first point repeats.
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = glm::two_pi<float>() * static_cast<float>(r) / static_cast<float>(rings) - glm::half_pi<float>();
        glm::vec2 n(std::cos(t), std::sin(t));
        profile.push_back({radius + tubeRadius * n.x, tubeRadius * n.y, n});
    }
    Lathe(b, profile, std::max(segments, 3));
    return b.Finish();
}

MeshPtr RingSector(float innerRadius, float outerRadius, float thickness, float startDegrees, float endDegrees,
                   int segments) {
    segments = std::max(segments, 1);
    Builder b("RingSector");
    const float y0 = -thickness * 0.5f, y1 = thickness * 0.5f;
    const float a0 = Radians(startDegrees), a1 = Radians(endDegrees);
    auto angle = [&](int s) { return a0 + (a1 - a0) * static_cast<float>(s) / static_cast<float>(segments); };
    const glm::vec3 up(0, 1, 0);

    for (int s = 0; s < segments; ++s) {
        glm::vec3 d0 = Around(angle(s)), d1 = Around(angle(s + 1));
        // Top and bottom faces.
        for (float y : {y0, y1}) {
            glm::vec3 n = y > 0 ? up : -up;
            glm::vec3 h(0, y, 0);
            b.Quad(b.Vertex(d0 * innerRadius + h, n), b.Vertex(d0 * outerRadius + h, n),
                   b.Vertex(d1 * outerRadius + h, n), b.Vertex(d1 * innerRadius + h, n));
        }
        // The outer wall faces away from the axis, the inner wall toward it.
        b.Quad(b.Vertex(d0 * outerRadius + glm::vec3(0, y0, 0), d0), b.Vertex(d1 * outerRadius + glm::vec3(0, y0, 0), d1),
               b.Vertex(d1 * outerRadius + glm::vec3(0, y1, 0), d1), b.Vertex(d0 * outerRadius + glm::vec3(0, y1, 0), d0));
        if (innerRadius > 0.0f) {
            b.Quad(b.Vertex(d0 * innerRadius + glm::vec3(0, y0, 0), -d0),
                   b.Vertex(d1 * innerRadius + glm::vec3(0, y0, 0), -d1),
                   b.Vertex(d1 * innerRadius + glm::vec3(0, y1, 0), -d1),
                   b.Vertex(d0 * innerRadius + glm::vec3(0, y1, 0), -d0));
        }
    }
    // End faces: their normals point along the decreasing angle at the start and the
    // increasing angle at the end.
    for (int end = 0; end < 2; ++end) {
        float a = end ? a1 : a0;
        glm::vec3 d = Around(a);
        glm::vec3 tangent(std::cos(a), 0.0f, -std::sin(a));  // d/da of Around(a)
        glm::vec3 n = (a1 >= a0) == (end == 1) ? tangent : -tangent;
        b.Quad(b.Vertex(d * innerRadius + glm::vec3(0, y0, 0), n), b.Vertex(d * outerRadius + glm::vec3(0, y0, 0), n),
               b.Vertex(d * outerRadius + glm::vec3(0, y1, 0), n), b.Vertex(d * innerRadius + glm::vec3(0, y1, 0), n));
    }
    return b.Finish();
}

MeshPtr Quad(float width, float height) {
    Builder b("Quad");
    glm::vec3 n(0, 0, -1);
    float w = width * 0.5f, h = height * 0.5f;
    b.Quad(b.Vertex({-w, -h, 0}, n), b.Vertex({w, -h, 0}, n), b.Vertex({w, h, 0}, n), b.Vertex({-w, h, 0}, n));
    return b.Finish();
}

}  // namespace engine::Meshes
