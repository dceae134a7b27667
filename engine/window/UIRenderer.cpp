#include "engine/window/UIRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/ClearTint.h"
#include "engine/window/FlatLayers.h"

namespace engine {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kPi = 3.14159265f;

ImU32 ToImColor(Color c, float tint, float fade) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r * tint, c.g * tint, c.b * tint, c.a * fade));
}

// Segments for a circle of `radius` pixels whose outline strays at most a quarter of a pixel
// from the true one (ImGui's anti-aliased edge hides that): 29 for the level circles on a
// 720 px wide screen instead of a fixed 64, each segment costing the rasteriser triangles.
int CircleSegments(float radius) {
    constexpr float kMaxError = 0.25f;
    if (radius <= kMaxError) return 12;
    return std::clamp(static_cast<int>(std::ceil(kPi / std::acos(1.0f - kMaxError / radius))), 12, 64);
}

// Distance from the centre to the outline of a shape along a unit direction (screen axes).
float Boundary(ImageShape shape, ImVec2 dir, float halfWidth, float halfHeight) {
    switch (shape) {
        case ImageShape::Circle:
        case ImageShape::Ring:
            return std::min(halfWidth, halfHeight);
        case ImageShape::Diamond:
            return 1.0f / (std::abs(dir.x) / halfWidth + std::abs(dir.y) / halfHeight);
        default: {
            float tx = std::abs(dir.x) > 1e-6f ? halfWidth / std::abs(dir.x) : FLT_MAX;
            float ty = std::abs(dir.y) > 1e-6f ? halfHeight / std::abs(dir.y) : FLT_MAX;
            return std::min(tx, ty);
        }
    }
}

void DrawHand(ImDrawList* list, ImVec2 o, float w, float h, ImU32 col) {
    auto at = [&](float x, float y) { return ImVec2(o.x + x * w, o.y + y * h); };
    list->AddRectFilled(at(0.36f, 0.02f), at(0.56f, 0.64f), col, 0.1f * w);        // the pointing finger
    list->AddRectFilled(at(0.24f, 0.46f), at(0.88f, 0.98f), col, 0.18f * w);       // the palm
    list->AddCircleFilled(at(0.64f, 0.50f), 0.085f * w, col, 20);                 // folded fingers
    list->AddCircleFilled(at(0.78f, 0.54f), 0.08f * w, col, 20);
    list->AddCircleFilled(at(0.2f, 0.64f), 0.09f * w, col, 20);                   // the thumb
}

// The whole shape, anti-aliased with ImGui's own primitives.
void DrawShape(ImDrawList* list, const Image& image, ImVec2 min, ImVec2 max, ImU32 col, float scale) {
    float w = max.x - min.x, h = max.y - min.y;
    ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    float radius = std::min(w, h) * 0.5f;
    switch (image.shape) {
        case ImageShape::Rectangle: {
            // Only the part the clip keeps, the same pixels: bands and backdrops made wider than
            // any screen would otherwise hand the rasteriser triangles several screens wide,
            // whose set-up llvmpipe pays for on every tile row they cross.
            ImVec2 clipMin = list->GetClipRectMin(), clipMax = list->GetClipRectMax();
            ImVec2 a(std::max(min.x, clipMin.x), std::max(min.y, clipMin.y));
            ImVec2 b(std::min(max.x, clipMax.x), std::min(max.y, clipMax.y));
            if (a.x < b.x && a.y < b.y) list->AddRectFilled(a, b, col);
            break;
        }
        case ImageShape::RoundedRectangle:
            list->AddRectFilled(min, max, col, std::min(image.cornerRadius * scale, radius));
            break;
        case ImageShape::Circle:
            list->AddCircleFilled(centre, radius, col, CircleSegments(radius));
            break;
        case ImageShape::Ring: {
            float thickness = std::max(1.0f, image.ringThickness * std::min(w, h));
            list->AddCircle(centre, radius - thickness * 0.5f, col, CircleSegments(radius), thickness);
            break;
        }
        case ImageShape::Diamond:
            list->AddQuadFilled({centre.x, min.y}, {max.x, centre.y}, {centre.x, max.y}, {min.x, centre.y}, col);
            break;
        case ImageShape::Hand:
            DrawHand(list, min, w, h, col);
            break;
        case ImageShape::VerticalGradient:  // drawn by DrawImage
            break;
    }
}

// A part of the shape from the top, clockwise, as a fan of triangles (a strip for the ring).
void DrawRadial(ImDrawList* list, const Image& image, ImVec2 min, ImVec2 max, ImU32 col, float amount) {
    float hw = (max.x - min.x) * 0.5f, hh = (max.y - min.y) * 0.5f;
    ImVec2 c(min.x + hw, min.y + hh);
    const int steps = std::max(2, static_cast<int>(std::ceil(amount * 128.0f)));
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const bool ring = image.shape == ImageShape::Ring;
    float thickness = image.ringThickness * std::min(hw, hh) * 2.0f;
    auto point = [&](int i, bool inner) {
        float a = 2.0f * kPi * amount * static_cast<float>(i) / static_cast<float>(steps);
        ImVec2 dir(std::sin(a), -std::cos(a));  // y grows downward: the top, then the right
        float r = Boundary(image.shape, dir, hw, hh);
        if (inner) r = std::max(0.0f, r - thickness);
        return ImVec2(c.x + dir.x * r, c.y + dir.y * r);
    };
    if (ring) {
        list->PrimReserve(steps * 6, (steps + 1) * 2);
        auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
        for (int i = 0; i <= steps; ++i) {
            list->PrimWriteVtx(point(i, false), uv, col);
            list->PrimWriteVtx(point(i, true), uv, col);
        }
        for (int i = 0; i < steps; ++i) {
            auto v = static_cast<ImDrawIdx>(base + i * 2);
            list->PrimWriteIdx(v);
            list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 1));
            list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 2));
            list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 1));
            list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 3));
            list->PrimWriteIdx(static_cast<ImDrawIdx>(v + 2));
        }
        return;
    }
    list->PrimReserve(steps * 3, steps + 2);
    auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    list->PrimWriteVtx(c, uv, col);
    for (int i = 0; i <= steps; ++i) list->PrimWriteVtx(point(i, false), uv, col);
    for (int i = 0; i < steps; ++i) {
        list->PrimWriteIdx(base);
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
}

// Whether a graphic on an ancestor of `object` puts its subtree behind the world.
bool AncestorBehindWorld(const GameObject& object) {
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->behindWorld) return true;
        }
    }
    return false;
}

}  // namespace

bool UIFonts::Load() {
    ImGuiIO& io = ImGui::GetIO();
    if (!std::filesystem::exists(kRegularFont) || !std::filesystem::exists(kBoldFont)) {
        Debug::LogWarning("DejaVu fonts are missing (fonts-dejavu-core): texts use ImGui's built-in font");
        ImFont* fallback = io.Fonts->AddFontDefault();
        for (int i = 0; i < kSizes; ++i) regular_[i] = bold_[i] = fallback;
        return false;
    }
    // The large sizes draw the game's titles, numbers and buttons, all in ASCII; Latin-1 at
    // every size would double the atlas (most of it the large sizes' accented letters).
    static const ImWchar kAscii[] = {0x0020, 0x007E, 0};
    for (int i = 0; i < kSizes; ++i) {
        ImFontConfig config;
        if (kBakedSizes[i] >= 72.0f) config.GlyphRanges = kAscii;
        // Large sizes are sharp enough without horizontal oversampling, which triples the atlas.
        config.OversampleH = kBakedSizes[i] < 30.0f ? 2 : 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        regular_[i] = io.Fonts->AddFontFromFileTTF(kRegularFont, kBakedSizes[i], &config);
        bold_[i] = io.Fonts->AddFontFromFileTTF(kBoldFont, kBakedSizes[i], &config);
    }
    io.FontDefault = regular_[0];
    return regular_[0] && bold_[0];
}

ImFont* UIFonts::Pick(float pixelSize, bool bold) const {
    ImFont* const* set = bold ? bold_ : regular_;
    for (int i = 0; i < kSizes; ++i) {
        if (kBakedSizes[i] >= pixelSize * 0.9f) return set[i];
    }
    return set[kSizes - 1];
}

void LayoutText(const ImFont* font, float size, const std::string& text, float wrapWidth, std::vector<TextLine>& lines) {
    lines.clear();
    const float scale = size / font->FontSize;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p <= end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!lineEnd) lineEnd = end;
        // Break the paragraph into lines that fit, skipping the blanks where it breaks.
        const char* s = p;
        do {
            const char* cut = lineEnd;
            if (wrapWidth > 0.0f) {
                cut = font->CalcWordWrapPositionA(scale, s, lineEnd, wrapWidth);
                if (cut == s && s < lineEnd) ++cut;  // a single glyph wider than the rect
            }
            const char* trimmed = cut;
            while (trimmed > s && (trimmed[-1] == ' ' || trimmed[-1] == '\t')) --trimmed;
            float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, trimmed).x;
            lines.push_back({s, trimmed, width});
            s = cut;
            while (s < lineEnd && (*s == ' ' || *s == '\t')) ++s;
        } while (s < lineEnd);
        p = lineEnd + 1;
    }
}

void UIRenderer::Draw(ImDrawList* front, ImDrawList* behindWorld, ClearTint* clearTint, FlatLayers* flat) {
    clearTint_ = behindWorld ? clearTint : nullptr;
    if (clearTint_) *clearTint_ = ClearTint{};
    flat_ = flat;
    if (flat_) flat_->quads.clear();
    for (const GameObject* object : InOrder()) {
        if (!object->destroyed() && object->activeInHierarchy()) DrawObject(front, behindWorld, *object);
    }
}

// Only the objects that carry a graphic, in the scenes' order. The tower's thousands of parts are
// never touched, and the scenes' lists are searched for these objects only when a graphic came or
// went or a scene's list changed: a walk through them costs more in cache misses than all of the
// UI's drawing. Objects keep their order in a list, so one that neither came nor went keeps its
// place among the others.
const std::vector<const GameObject*>& UIRenderer::InOrder() {
    Engine& engine = Engine::Current();
    Scene& active = engine.activeScene();
    Scene& kept = engine.persistentScene();
    const Seen seen{Graphic::All().size(), Graphic::lastJoin(), &active, &kept, active.objects().size(), kept.objects().size()};
    if (seen == seen_) return inOrder_;
    seen_ = seen;
    ++gathers_;
    withGraphics_.clear();
    for (Graphic* graphic : Graphic::All()) withGraphics_.push_back(&graphic->gameObject());
    const std::less<const GameObject*> byAddress;
    std::sort(withGraphics_.begin(), withGraphics_.end(), byAddress);
    withGraphics_.erase(std::unique(withGraphics_.begin(), withGraphics_.end()), withGraphics_.end());
    inOrder_.clear();
    for (Scene* scene : {&active, &kept}) {
        for (const auto& object : scene->objects()) {
            if (std::binary_search(withGraphics_.begin(), withGraphics_.end(), object.get(), byAddress))
                inOrder_.push_back(object.get());
        }
    }
    return inOrder_;
}

void UIRenderer::DrawObject(ImDrawList* front, ImDrawList* behindWorld, const GameObject& object) {
    const Graphic* first = nullptr;
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->enabled()) {
            first = g;
            break;
        }
    }
    if (!first) return;
    float tint = 1.0f, fade = 1.0f;
    if (const auto* button = object.GetComponent<engine::Button>(); button && button->enabled()) {
        if (!button->interactable) fade = 0.5f;
        else if (button->pressed()) tint = 0.78f;
    }
    Rect rect = ScreenRectOf(object);
    const bool inherited = behindWorld && AncestorBehindWorld(object);
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        auto* graphic = dynamic_cast<const Graphic*>(c.get());
        if (!graphic) continue;
        ImDrawList* list = behindWorld && (inherited || graphic->behindWorld) ? behindWorld : front;
        if (auto* image = dynamic_cast<const Image*>(graphic)) {
            bool taken = list == behindWorld ? FoldIntoClear(*list, *image, rect, tint, fade)
                                             : TakeAsFlat(*list, *image, rect, tint, fade);
            if (!taken) DrawImage(list, *image, rect, tint, fade);
        }
        else if (auto* text = dynamic_cast<const Text*>(graphic)) DrawText(list, *text, rect, tint, fade);
    }
}

// Only while nothing has been drawn into the list yet, so that the layers keep their order.
bool UIRenderer::FoldIntoClear(const ImDrawList& list, const Image& image, const Rect& rect, float tint, float fade) {
    if (!clearTint_ || list.VtxBuffer.Size > 0) return false;
    if (image.shape != ImageShape::Rectangle || image.fillMethod != FillMethod::Simple) return false;
    ImVec2 min = list.GetClipRectMin(), max = list.GetClipRectMax();
    if (rect.x > min.x || rect.y > min.y || rect.x + rect.width < max.x || rect.y + rect.height < max.y) return false;
    // The 8-bit colour the draw list would have been given, so the fold matches the drawn layer.
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(ToImColor(image.color, tint, fade));
    clearTint_->Blend({c.x, c.y, c.z}, c.w);
    return true;
}

// Like the fold, only while nothing has been drawn into the front list, so the layers keep their
// order: every flat layer lies under all of that list.
bool UIRenderer::TakeAsFlat(const ImDrawList& list, const Image& image, const Rect& rect, float tint, float fade) {
    if (!flat_ || list.VtxBuffer.Size > 0) return false;
    const bool gradient = image.shape == ImageShape::VerticalGradient;
    if ((image.shape != ImageShape::Rectangle && !gradient) || image.fillMethod != FillMethod::Simple) return false;
    if (image.color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return true;
    ImVec2 clipMin = list.GetClipRectMin(), clipMax = list.GetClipRectMax();
    const ImU32 top = ToImColor(image.color, tint, fade);
    if (gradient) {
        // Cut at the sides only, as DrawImage draws it, so the colours run over the same rows.
        if (rect.x >= clipMax.x || rect.x + rect.width <= clipMin.x || rect.y >= clipMax.y || rect.y + rect.height <= clipMin.y)
            return true;
        flat_->quads.push_back({{std::max(rect.x, clipMin.x), rect.y},
                                {std::min(rect.x + rect.width, clipMax.x), rect.y + rect.height},
                                top,
                                ToImColor(image.gradientEnd, tint, fade)});
        return true;
    }
    glm::vec2 a(std::max(rect.x, clipMin.x), std::max(rect.y, clipMin.y));
    glm::vec2 b(std::min(rect.x + rect.width, clipMax.x), std::min(rect.y + rect.height, clipMax.y));
    if (a.x < b.x && a.y < b.y) flat_->quads.push_back({a, b, top, top});
    return true;
}

void UIRenderer::DrawImage(ImDrawList* list, const Image& image, const Rect& rect, float tint, float fade) {
    if (image.color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
    ImU32 col = ToImColor(image.color, tint, fade);
    ImVec2 min(rect.x, rect.y), max(rect.x + rect.width, rect.y + rect.height);
    float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    float scale = RectTransform::ScaleFactor();
    if (image.shape == ImageShape::VerticalGradient) {
        // Colours interpolated per pixel, drawn once: stacked flat bands show their steps.
        ImVec2 clipMin = list->GetClipRectMin(), clipMax = list->GetClipRectMax();
        if (min.x >= clipMax.x || max.x <= clipMin.x || min.y >= clipMax.y || max.y <= clipMin.y) return;
        ImU32 bottom = ToImColor(image.gradientEnd, tint, fade);
        list->AddRectFilledMultiColor(ImVec2(std::max(min.x, clipMin.x), min.y), ImVec2(std::min(max.x, clipMax.x), max.y),
                                      col, col, bottom, bottom);
        return;
    }
    switch (image.fillMethod) {
        case FillMethod::Simple:
            DrawShape(list, image, min, max, col, scale);
            break;
        case FillMethod::Horizontal:
            if (amount <= 0.0f) return;
            list->PushClipRect(min, ImVec2(min.x + rect.width * amount, max.y), true);
            DrawShape(list, image, min, max, col, scale);
            list->PopClipRect();
            break;
        case FillMethod::Radial360:
            if (amount <= 0.0f) return;
            if (amount >= 1.0f) DrawShape(list, image, min, max, col, scale);
            else DrawRadial(list, image, min, max, col, amount);
            break;
    }
}

void UIRenderer::DrawText(ImDrawList* list, const Text& text, const Rect& rect, float tint, float fade) {
    if (text.text().empty() || text.color.a <= 0.0f) return;
    float size = static_cast<float>(text.fontSize) * RectTransform::ScaleFactor();
    if (size < 1.0f) return;
    ImFont* font = fonts_.Pick(size, text.bold);
    LayoutText(font, size, text.text(), rect.width, lines_);
    ImU32 col = ToImColor(text.color, tint, fade);
    float lineHeight = size * 1.1f;
    float y = rect.y + (rect.height - lineHeight * static_cast<float>(lines_.size())) * 0.5f + (lineHeight - size) * 0.5f;
    for (const TextLine& line : lines_) {
        float x = rect.x;
        if (text.alignment == TextAlignment::Center) x += (rect.width - line.width) * 0.5f;
        else if (text.alignment == TextAlignment::Right) x += rect.width - line.width;
        if (line.end > line.begin) list->AddText(font, size, ImVec2(std::round(x), std::round(y)), col, line.begin, line.end);
        y += lineHeight;
    }
}

}  // namespace engine
