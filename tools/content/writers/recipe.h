#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sound recipes: the text from which the build synthesizes the game's effects and
// tunes (content/README.md, "Sound recipes", describes the text).
namespace content {

enum class Wave { Square, Triangle, Sine, Noise };

// Times in frames; sustain is the level held between the decay and the release.
struct Envelope {
    int64_t attack = 0;
    int64_t decay = 0;
    float sustain = 1.0f;
    int64_t release = 0;
};

// A note with the settings its voice had where it was written.
struct Note {
    double fromHz = 0;  // 0: a rest
    double toHz = 0;    // the pitch at the note's end, reached on a slide; fromHz when it holds
    int64_t frames = 0;
    Wave wave = Wave::Square;
    float volume = 0.5f;
    float pan = 0.0f;  // -1 all left, 1 all right; a mono sound ignores it
    Envelope envelope;
};

struct Voice {
    std::vector<Note> notes;

    int64_t Frames() const;
};

struct Recipe {
    int rate = 22050;
    int channels = 1;
    double tempo = 0;  // beats a minute; 0 when the recipe gives none
    std::vector<Voice> voices;

    // The longest voice's frames, which is the length of the sound.
    int64_t Frames() const;
};

struct RecipeError {
    int line = 0;
    int column = 0;
    std::string message;
};

// Reads a recipe; on the first fault, false with its place and text.
bool ParseRecipe(const std::string& text, Recipe& recipe, RecipeError& error);

// "FILE:LINE:COL: message", as compilers write it, so editors can jump there.
std::string DescribeError(const std::string& file, const RecipeError& error);

}  // namespace content
