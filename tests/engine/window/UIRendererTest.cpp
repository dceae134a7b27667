// Which behind-world layers the UI renderer folds into the clear colour instead of drawing: only
// flat full-screen rectangles, and only while nothing has been drawn behind the world yet (so
// the layers keep their order). No window: the draw lists are only filled, not rendered.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/device/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/ClearTint.h"
#include "engine/window/FlatLayers.h"
#include "engine/window/UIRenderer.h"

using namespace engine;

namespace {

// One behind-world image; the screen is the reference resolution, so the sizes are pixels.
struct Layer {
    glm::vec2 offset{0.0f};
    glm::vec2 size = RectTransform::kReferenceResolution;
    ImageShape shape = ImageShape::Rectangle;
    FillMethod fill = FillMethod::Simple;
    Color color = Rgb(255, 0, 0, 102);
    Color end = Colors::clear;  // a gradient's bottom colour
};

// One image object for each layer, in order.
void MakeLayers(const std::vector<Layer>& layers, bool behindWorld) {
    for (const Layer& layer : layers) {
        GameObject* o = GameObject::Create("Layer");
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchoredPosition = layer.offset;
        rect->sizeDelta = layer.size;
        auto* image = o->AddComponent<Image>();
        image->shape = layer.shape;
        image->fillMethod = layer.fill;
        image->color = layer.color;
        image->gradientEnd = layer.end;
        image->behindWorld = behindWorld;
    }
}

struct Case {
    const char* name;
    std::vector<Layer> layers;
    int folded;  // how many of the first layers fold; the others are drawn
};

// Each case by its name: a name made of the case's bytes would change with every link.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class UIRendererFoldTest : public ::testing::TestWithParam<Case> {};

TEST_P(UIRendererFoldTest, FoldsOnlyLeadingFlatFullScreenRectangles) {
    const Case& c = GetParam();
    Engine engine;
    Screen::SetSize(1080, 1920);
    ImGui::CreateContext();
    {
        MakeLayers(c.layers, true);
        ImDrawList front(ImGui::GetDrawListSharedData()), behind(ImGui::GetDrawListSharedData());
        for (ImDrawList* list : {&front, &behind}) {
            list->_ResetForNewFrame();
            list->PushClipRect(ImVec2(0, 0), ImVec2(1080, 1920));
        }
        UIFonts fonts;
        UIRenderer ui(fonts);
        ClearTint tint;
        tint.Blend({1, 1, 1}, 0.5f);  // left from another frame: Draw starts afresh
        ui.Draw(&front, &behind, &tint);

        // The folded layers, in order, over a background of black.
        ClearTint expected;
        for (int i = 0; i < c.folded; ++i) expected.Blend(glm::vec3(c.layers[i].color), c.layers[i].color.a);
        const glm::vec3 background(0.0f, 0.0f, 0.2f);
        glm::vec3 got = tint.Over(background), want = expected.Over(background);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 0.003f) << "channel " << i;
        EXPECT_EQ(behind.VtxBuffer.Size > 0, c.folded < static_cast<int>(c.layers.size()));
        EXPECT_EQ(front.VtxBuffer.Size, 0);
    }
    ImGui::DestroyContext();
}

const Layer kScreen{};
const Layer kHaze{.color = Rgb(0, 0, 255, 128)};

INSTANTIATE_TEST_SUITE_P(
    Layers, UIRendererFoldTest,
    ::testing::Values(Case{"ScreenSized", {kScreen}, 1},
                      Case{"LargerThanTheScreen", {Layer{.size = {4000, 4000}}}, 1},
                      Case{"TwoInTheirOrder", {kScreen, kHaze}, 2},
                      Case{"ShortOfTheLeftEdge", {Layer{.offset = {2, 0}}}, 0},
                      Case{"ShortOfTheRightEdge", {Layer{.offset = {-2, 0}}}, 0},
                      Case{"ShortOfTheTopEdge", {Layer{.offset = {0, 2}}}, 0},
                      Case{"ShortOfTheBottomEdge", {Layer{.offset = {0, -2}}}, 0},
                      Case{"Rounded", {Layer{.shape = ImageShape::RoundedRectangle}}, 0},
                      Case{"FilledFromTheLeft", {Layer{.fill = FillMethod::Horizontal}}, 0},
                      Case{"AfterOneThatIsDrawn", {Layer{.size = {200, 200}}, kScreen}, 0},
                      Case{"BeforeOneThatIsDrawn", {kScreen, Layer{.size = {200, 200}}, kHaze}, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Which front layers go to the flat layers instead of ImGui's list: flat rectangles, in their
// order, only while nothing has been drawn into the front list, each cut to the screen.
struct FlatCase {
    const char* name;
    std::vector<Layer> layers;  // front layers (not behind the world)
    int flat;                   // how many of the first layers go flat; the others are drawn
};

void PrintTo(const FlatCase& c, std::ostream* out) { *out << c.name; }

class UIRendererFlatTest : public ::testing::TestWithParam<FlatCase> {};

TEST_P(UIRendererFlatTest, TakesOnlyLeadingFlatRectangles) {
    const FlatCase& c = GetParam();
    Engine engine;
    Screen::SetSize(1080, 1920);
    ImGui::CreateContext();
    {
        MakeLayers(c.layers, false);
        ImDrawList front(ImGui::GetDrawListSharedData());
        front._ResetForNewFrame();
        front.PushClipRect(ImVec2(0, 0), ImVec2(1080, 1920));
        UIFonts fonts;
        UIRenderer ui(fonts);
        FlatLayers flat;
        flat.quads.push_back({{0, 0}, {1, 1}, 0, 0});  // left from another frame: Draw starts afresh
        ui.Draw(&front, nullptr, nullptr, &flat);

        ASSERT_EQ(static_cast<int>(flat.quads.size()), c.flat);
        for (int i = 0; i < c.flat; ++i) {
            const Layer& layer = c.layers[i];
            // A gradient is cut at the sides only, so its colours run over the rows they would.
            const bool gradient = layer.shape == ImageShape::VerticalGradient;
            glm::vec2 centre = glm::vec2(540, 960) + layer.offset, half = layer.size * 0.5f;
            glm::vec2 min = centre - half, max = centre + half;
            min.x = std::max(min.x, 0.0f);
            max.x = std::min(max.x, 1080.0f);
            if (!gradient) {
                min.y = std::max(min.y, 0.0f);
                max.y = std::min(max.y, 1920.0f);
            }
            auto packed = [](Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); };
            EXPECT_EQ(flat.quads[i].min, min) << i;
            EXPECT_EQ(flat.quads[i].max, max) << i;
            EXPECT_EQ(flat.quads[i].color, packed(layer.color));
            EXPECT_EQ(flat.quads[i].bottom, packed(gradient ? layer.end : layer.color));
        }
        EXPECT_EQ(front.VtxBuffer.Size > 0, c.flat < static_cast<int>(c.layers.size()));
    }
    ImGui::DestroyContext();
}

const Layer kBand{.offset = {0, -800}, .size = {4000, 100}};

INSTANTIATE_TEST_SUITE_P(
    Layers, UIRendererFlatTest,
    ::testing::Values(FlatCase{"ABandWiderThanTheScreen", {kBand}, 1},
                      FlatCase{"TwoInTheirOrder", {kBand, kHaze}, 2},
                      FlatCase{"ASmallOne", {Layer{.size = {200, 200}}}, 1},
                      FlatCase{"AGradientTallerThanTheScreen",
                               {Layer{.size = {4000, 4000}, .shape = ImageShape::VerticalGradient, .end = Rgb(0, 0, 40, 10)}},
                               1},
                      FlatCase{"Rounded", {Layer{.shape = ImageShape::RoundedRectangle}}, 0},
                      FlatCase{"FilledFromTheLeft", {Layer{.fill = FillMethod::Horizontal}}, 0},
                      FlatCase{"AfterOneThatIsDrawn", {Layer{.shape = ImageShape::Circle}, kBand}, 0},
                      FlatCase{"BeforeOneThatIsDrawn", {kBand, Layer{.shape = ImageShape::Circle}, kHaze}, 1}),
    [](const ::testing::TestParamInfo<FlatCase>& info) { return info.param.name; });

// A rectangle larger than the screen, or one cut by its fill, is drawn as only the part that
// shows: the same pixels, without triangles several screens wide.
TEST(UIRendererClip, RectanglesAreCutToTheClipBeforeTheyAreDrawn) {
    Engine engine;
    Screen::SetSize(1080, 1920);
    ImGui::CreateContext();
    {
        struct Band {
            FillMethod fill;
            float amount;
            float right;  // where the drawn rectangle must end
        };
        for (Band band : {Band{FillMethod::Simple, 1.0f, 1080.0f}, Band{FillMethod::Horizontal, 0.5f, 540.0f}}) {
            GameObject* o = GameObject::Create("Band");
            auto* rect = o->AddComponent<RectTransform>();
            rect->anchoredPosition = {0, 900};
            rect->sizeDelta = {4000, 100};
            Image* image = o->AddComponent<Image>();
            image->fillMethod = band.fill;
            image->fillAmount = band.amount;
            ImDrawList list(ImGui::GetDrawListSharedData());
            list._ResetForNewFrame();
            list.PushClipRect(ImVec2(0, 0), ImVec2(1080, 1920));
            UIFonts fonts;
            UIRenderer(fonts).Draw(&list);
            ASSERT_EQ(list.VtxBuffer.Size, 4);
            float left = 1e9f, right = -1e9f;
            for (const ImDrawVert& v : list.VtxBuffer) {
                left = std::min(left, v.pos.x);
                right = std::max(right, v.pos.x);
            }
            EXPECT_FLOAT_EQ(left, 0.0f);
            EXPECT_FLOAT_EQ(right, band.right);
            o->SetActive(false);
        }
    }
    ImGui::DestroyContext();
}

// One renderer kept from frame to frame draws the graphics in the scenes' order as they come
// and go: a graphic made later, one added to an older object, one destroyed; while nothing comes
// or goes it does not search the scenes again.
TEST(UIRendererOrder, KeptFromFrameToFrameItDrawsWhatIsThereNowInTheScenesOrder) {
    Engine engine;
    Screen::SetSize(1080, 1920);
    ImGui::CreateContext();
    {
        UIFonts fonts;
        UIRenderer renderer(fonts);
        // The red channel of each drawn rectangle, in the order drawn.
        auto drawn = [&] {
            ImDrawList list(ImGui::GetDrawListSharedData());
            list._ResetForNewFrame();
            list.PushClipRect(ImVec2(0, 0), ImVec2(1080, 1920));
            renderer.Draw(&list);
            std::vector<int> reds;
            for (int i = 0; i < list.VtxBuffer.Size; i += 4) reds.push_back(static_cast<int>(list.VtxBuffer[i].col & 0xFF));
            return reds;
        };
        auto withImage = [](GameObject* o, int red) {
            o->AddComponent<Image>()->color = Rgb(static_cast<unsigned char>(red), 0, 0);
        };
        auto make = [](const char* name) {
            GameObject* o = GameObject::Create(name);
            o->AddComponent<RectTransform>()->sizeDelta = {100, 100};
            return o;
        };
        GameObject* early = make("Early");  // no graphic yet
        GameObject* a = make("A");
        withImage(a, 10);
        withImage(make("B"), 20);
        EXPECT_EQ(drawn(), (std::vector<int>{10, 20}));
        EXPECT_EQ(drawn(), (std::vector<int>{10, 20}));
        EXPECT_EQ(renderer.gathers(), 1);  // nothing came or went between the frames
        withImage(make("C"), 30);
        EXPECT_EQ(drawn(), (std::vector<int>{10, 20, 30}));
        withImage(early, 5);
        EXPECT_EQ(drawn(), (std::vector<int>{5, 10, 20, 30}));
        Destroy(a);
        engine.Frame(0.0f);
        EXPECT_EQ(drawn(), (std::vector<int>{5, 20, 30}));
        early->SetActive(false);
        withImage(make("D"), 40);
        EXPECT_EQ(drawn(), (std::vector<int>{20, 30, 40}));
    }
    ImGui::DestroyContext();
}

}  // namespace

// A vertical gradient is one quad whose colours run from the top colour at its top edge to the
// bottom colour at its bottom edge, cut to the screen's width: no steps of flat bands.
TEST(UIRendererGradient, AVerticalGradientIsOneSmoothQuadFromTopColourToBottomColour) {
    Engine engine;
    Screen::SetSize(1080, 1920);
    ImGui::CreateContext();
    {
        GameObject* o = GameObject::Create("Scrim");
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchor = {0.5f, 0.0f};
        rect->anchoredPosition = {0.0f, 260.0f};
        rect->sizeDelta = {4000.0f, 520.0f};
        auto* image = o->AddComponent<Image>();
        image->shape = ImageShape::VerticalGradient;
        image->color = Rgb(38, 22, 78, 107);
        image->gradientEnd = Rgb(38, 22, 78, 0);
        ImDrawList front(ImGui::GetDrawListSharedData());
        front._ResetForNewFrame();
        front.PushClipRect(ImVec2(0, 0), ImVec2(1080, 1920));
        UIFonts fonts;
        UIRenderer ui(fonts);
        ui.Draw(&front);
        ASSERT_EQ(front.VtxBuffer.Size, 4);
        for (const ImDrawVert& v : front.VtxBuffer) {
            EXPECT_GE(v.pos.x, 0.0f);
            EXPECT_LE(v.pos.x, 1080.0f);
            ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
            if (v.pos.y < 1.0f) EXPECT_NEAR(c.w, 107.0f / 255.0f, 0.01f) << "top";
            else {
                EXPECT_NEAR(v.pos.y, 520.0f, 0.5f);
                EXPECT_NEAR(c.w, 0.0f, 0.01f) << "bottom";
            }
        }
    }
    ImGui::DestroyContext();
}
