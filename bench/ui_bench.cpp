// The widgets' frame: a window holding a prompt, 20 buttons and 20 inputs, updated
// and drawn, against the same tree of plain nodes with the same texts.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "benchkit.h"
#include "ui/button.h"
#include "ui/textinput.h"
#include "ui/window.h"

namespace {

// Shared by both trees, so neither can hold more buttons or inputs than the other.
constexpr int kEach = 20;

// The renderer, the text library and the UI font for one bench; the style's own font
// comes back after it.
class UiScene {
public:
    // The initialiser saves the style's font before the body replaces it. PlainNode reads the
    // replaced font, so a scene must exist before that tree is built.
    UiScene() : font(UIStyle::BaseStyle.font) { UIStyle::BaseStyle.font = TOLVANU_UI_FONT; }
    ~UiScene() { UIStyle::BaseStyle.font = font; }
    // A copy would write the saved font back a second time from its own destructor.
    UiScene(const UiScene&) = delete;
    UiScene& operator=(const UiScene&) = delete;

    // Declared ahead of the fonts, so it starts before them and goes after them.
    benchkit::Headless headless;
    benchkit::Fonts fonts;

private:
    std::string font;
};

// Five columns 32 apart, rows 20 apart; the integer division picks the row before the cast. Slot 7
// with top 72 is column 2, row 1: (64, 92).
GenericPoint<float> Slot(int i, float top) {
    return GenericPoint<float>(static_cast<float>(i % 5 * 32), top + static_cast<float>(i / 5 * 20));
}

std::unique_ptr<UIBase> WidgetTree() {
    auto root = std::make_unique<Window>(GenericRect<float>{0, 0, 160, 144}, nullptr);
    root->AddComponent(new GetTextWindow(
        {0, 0}, root.get(), [](std::string) {}, "Name", "OK", "start"));
    for (int i = 0; i < kEach; ++i) {
        root->AddComponent(new Button(Slot(i, 0), "B" + std::to_string(i), root.get()));
        root->AddComponent(new TextInput(Slot(i, 72), "T" + std::to_string(i), root.get()));
    }
    return root;
}

UIBase* PlainNode(GenericPoint<float> at, const std::string& text) {
    auto* node = new UIBase;
    node->position = at;
    node->SetTextObj(Text(UIStyle::BaseStyle.font, 15, TextStyle::Solid, text, SDL_Color{0, 0, 0, 0}, 0, 0));
    return node;
}

std::unique_ptr<UIBase> PlainTree() {
    auto root = std::make_unique<UIBase>();
    root->w = 160;
    root->h = 144;
    auto* prompt = new UIBase;
    prompt->w = prompt->h = 200;
    root->AddComponent(prompt);
    prompt->AddComponent(PlainNode({80, 2}, "Name"));
    prompt->AddComponent(PlainNode({70, 40}, "start"));
    prompt->AddComponent(PlainNode({70, 180}, "OK"));
    for (int i = 0; i < kEach; ++i) {
        root->AddComponent(PlainNode(Slot(i, 0), "B" + std::to_string(i)));
        root->AddComponent(PlainNode(Slot(i, 72), "T" + std::to_string(i)));
    }
    return root;
}

void Frames(benchmark::State& state, SDL_Renderer* renderer, UIBase& root) {
    for (auto _ : state) {
        root.Update(1);
        root.Render(GenericPoint<float>(0, 0));
        // SDL queues draw calls in batches; flushing runs them inside the timed iteration, as no
        // present follows to do so.
        SDL_RenderFlush(renderer);
    }
}

void BM_WidgetWindowFrame(benchmark::State& state) {
    UiScene scene;
    // Declared after the scene, so the tree is destroyed first, while the renderer and the fonts
    // still stand.
    const std::unique_ptr<UIBase> root = WidgetTree();
    Frames(state, scene.headless.renderer, *root);
}
BENCHMARK(BM_WidgetWindowFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainNodeTreeFrame(benchmark::State& state) {
    UiScene scene;
    const std::unique_ptr<UIBase> root = PlainTree();
    Frames(state, scene.headless.renderer, *root);
}
BENCHMARK(BM_PlainNodeTreeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
