#pragma once
// Draws the engine's retained UI (Text, Image, Button) through Dear ImGui draw lists, in screen
// pixels, in the order the objects were created (later ones on top). Graphics marked
// `behindWorld` (and the graphics of their objects' children) go to a separate list that the
// window draws after the clear, before the 3D world.
//
// Images: colour and alpha; shapes rectangle, rounded rectangle, circle (inscribed), ring,
// diamond and a pointing hand; fill Horizontal (from the left) and Radial360 (from the top,
// clockwise). A pressed button darkens its object's graphics; a non-interactable one fades them.
// A full-screen flat rectangle at the start of the behind-world list is not drawn but folded
// into the clear colour (see ClearTint.h): the same picture without a screen of blending. Flat
// rectangles at the start of the front list go to FlatLayers instead, drawn by a cheaper shader.
// Texts: DejaVu Sans (bold when asked) at the layout's size, wrapped to the rect's width,
// aligned left, centre or right and centred vertically.
#include <cstddef>
#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace engine {

class GameObject;
class Image;
struct ClearTint;
struct FlatLayers;
class Text;
struct Rect;

// The DejaVu fonts, baked at a few sizes; text is drawn from the nearest larger one, scaled.
class UIFonts {
public:
    // Adds the fonts to the current ImGui context's atlas (before its first frame). False when
    // the font files are missing; ImGui's own font is used then.
    bool Load();
    ImFont* Pick(float pixelSize, bool bold) const;

private:
    static constexpr int kSizes = 4;
    static constexpr float kBakedSizes[kSizes] = {18.0f, 36.0f, 72.0f, 144.0f};
    ImFont* regular_[kSizes] = {};
    ImFont* bold_[kSizes] = {};
};

// Splits text into lines that fit `wrapWidth` (0: no wrapping); lines keep pointers into text.
struct TextLine {
    const char* begin;
    const char* end;
    float width;
};
void LayoutText(const ImFont* font, float size, const std::string& text, float wrapWidth, std::vector<TextLine>& lines);

class UIRenderer {
public:
    explicit UIRenderer(const UIFonts& fonts) : fonts_(fonts) {}
    // Draws every active Text and Image of the running scenes: the behind-world ones into
    // `behindWorld` (into `front` too when it is null), the others into `front`. With
    // `clearTint`, the behind-world layers that can be are folded into it instead (reset here);
    // with `flat`, the flat rectangles that come before anything else of `front` go there
    // instead (cleared here).
    void Draw(ImDrawList* front, ImDrawList* behindWorld = nullptr, ClearTint* clearTint = nullptr,
              FlatLayers* flat = nullptr);
    // Times the scenes' lists were searched for the objects that carry a graphic.
    int gathers() const { return gathers_; }

private:
    bool FoldIntoClear(const ImDrawList& list, const Image& image, const Rect& rect, float tint, float fade);
    bool TakeAsFlat(const ImDrawList& list, const Image& image, const Rect& rect, float tint, float fade);
    void DrawText(ImDrawList* list, const Text& text, const Rect& rect, float tint, float fade);
    void DrawImage(ImDrawList* list, const Image& image, const Rect& rect, float tint, float fade);
    void DrawObject(ImDrawList* front, ImDrawList* behindWorld, const GameObject& object);

    const std::vector<const GameObject*>& InOrder();

    // What the objects' order was gathered from: the graphics and the scenes' lists.
    struct Seen {
        size_t graphics = 0;
        unsigned long long lastJoin = 0;
        const void* active = nullptr;
        const void* kept = nullptr;
        size_t activeObjects = 0, keptObjects = 0;
        bool operator==(const Seen&) const = default;
    };

    const UIFonts& fonts_;
    ClearTint* clearTint_ = nullptr;  // during Draw
    FlatLayers* flat_ = nullptr;      // during Draw
    std::vector<TextLine> lines_;  // reused
    std::vector<const GameObject*> withGraphics_;  // reused: the objects that carry a graphic, by address
    std::vector<const GameObject*> inOrder_;       // the same in the scenes' order, kept between frames
    Seen seen_;
    int gathers_ = 0;
};

}  // namespace engine
