/*
 * Reads a line-based sound recipe into voices made of notes with lengths in frames. ParseRecipe
 * splits the text into lines and words and hands them to a Parser, which fills the caller's Recipe
 * and stops at the first error. Header lines must come first, because the rate and tempo are used
 * at once to turn lengths into frames. Lines such as 'wave' or 'envelope' change the current
 * settings, which are copied into each following note and start afresh with each voice.
 */
#include "writers/recipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace content {

namespace {
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 96000;
constexpr double kLongestSeconds = 600;
constexpr double kFastestTempo = 1000;

// A view into the recipe's text with its column counted from 1, kept so that errors can point at
// the word.
struct Token {
    std::string_view text;
    int column = 0;
};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Words split at blanks; a '#' that starts a word starts a comment ("A#3" is a note).
std::vector<Token> SplitWords(std::string_view line) {
    std::vector<Token> words;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t') {
            ++at;
            continue;
        }
        if (line[at] == '#') break;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        words.push_back({line.substr(start, at - start), static_cast<int>(start) + 1});
    }
    return words;
}

// Digits with at most one point, and a sign only where one is allowed; no exponents,
// no locale.
bool ReadDecimal(std::string_view text, bool signAllowed, double& value) {
    size_t at = 0;
    bool negative = false;
    if (signAllowed && !text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        at = 1;
    }
    const std::string_view number = text.substr(at);
    int digits = 0;
    int points = 0;
    for (char c : number) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && points == 0)
            ++points;
        else
            return false;
    }
    if (digits == 0) return false;
    // The sign has been cut off already, as from_chars takes no leading '+'. A number too large
    // for a double also ends here as false.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return false;
    if (negative) value = -value;
    return true;
}

// "250ms" into "250" and "ms".
void SplitUnit(std::string_view text, std::string_view& number, std::string_view& unit) {
    size_t at = 0;
    // Signs go to the number part even where they are not allowed, so "-5hz" is reported as a bad
    // frequency and not as an unknown word.
    while (at < text.size() &&
           ((text[at] >= '0' && text[at] <= '9') || text[at] == '.' || text[at] == '-' || text[at] == '+'))
        ++at;
    number = text.substr(0, at);
    unit = text.substr(at);
}

// Setting bit 0x20 makes ASCII capitals small, so `lower` has to be given in small letters: "Hz"
// and "HZ" both match "hz".
bool SameLetters(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != lower[i]) return false;
    return true;
}

// "A4", "C#5", "Bb2" in equal temperament with A4 at 440 Hz; 0 when it is no note.
double NoteHz(std::string_view text) {
    // Indexed by letter, starting at A, but counted from C because octave numbers change at C.
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (text.size() < 2 || text.size() > 3) return 0;
    const char letter = static_cast<char>(text[0] | 0x20);
    if (letter < 'a' || letter > 'g') return 0;
    int semitone = kSemitones[letter - 'a'];
    size_t at = 1;
    if (text.size() == 3) {
        if (text[1] == '#')
            ++semitone;
        else if (text[1] == 'b')
            --semitone;
        else
            return 0;
        at = 2;
    }
    const char octave = text[at];
    if (octave < '0' || octave > '8') return 0;
    // "Bb2" gives semitone 11 - 1 = 10 and key 12 x 3 + 10 = 46, about 116.5 Hz. A sharp or flat
    // may cross the octave: "Cb4" is key 59, the same as "B3".
    const int key = 12 * (octave - '0' + 1) + semitone;  // the MIDI key, A4 being 69
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

Note DefaultSettings(int rate) {
    // A short attack and release keep notes from clicking.
    Note settings;
    // Lengths are in frames, so they depend on the rate: at 22050 the attack is 44 frames and the
    // release 110.
    settings.envelope.attack = std::llround(0.002 * rate);
    settings.envelope.release = std::llround(0.005 * rate);
    return settings;
}

class Parser {
public:
    Parser(Recipe& recipe, RecipeError& error) : recipe(recipe), error(error) {}

    // Empty and comment lines change nothing, so they may also stand above the header. A first
    // word that is no keyword is taken for a note, and AddNote reports it when it is none.
    bool Line(int number, const std::vector<Token>& words) {
        line = number;
        if (words.empty()) return true;
        const std::string_view word = words[0].text;
        if (word == "rate" || word == "channels" || word == "tempo") return Header(words);
        // From here on the header is closed, because frames may have been computed from the rate
        // and tempo.
        body = true;
        if (word == "voice") return StartVoice(words);
        if (word == "wave") return SetWave(words);
        if (word == "volume") return SetLevel(words, 0, 1, settings().volume);
        if (word == "pan") return SetLevel(words, -1, 1, settings().pan);
        if (word == "envelope") return SetEnvelope(words);
        return AddNote(words);
    }

    bool Finish() {
        // The whole recipe is at fault and not one word, so the error is placed at 1:1.
        if (recipe.Frames() > 0) return true;
        line = 1;
        return Fail({{}, 1}, "the recipe has no notes, so it would make no sound");
    }

private:
    bool Fail(const Token& at, const std::string& message) {
        // The line number comes from the last call of Line, so a token needs to carry only its
        // column.
        error = {line, at.column, message};
        return false;
    }

    // Between `least` and `most` values after the line's first word.
    bool Count(const std::vector<Token>& words, size_t least, size_t most, const std::string& usage) {
        // Needs at least one word, or the subtraction would wrap around. Too few values are
        // reported at the keyword, too many at the first surplus word.
        if (words.size() - 1 < least) return Fail(words[0], usage);
        if (words.size() - 1 > most) return Fail(words[most + 1], "unexpected " + Quoted(words[most + 1].text));
        return true;
    }

    bool Number(const Token& token, double least, double most, bool signAllowed, double& value) {
        if (!ReadDecimal(token.text, signAllowed, value)) return Fail(token, Quoted(token.text) + " is not a number");
        if (value < least || value > most) {
            char range[64];
            std::snprintf(range, sizeof range, " is outside %g to %g", least, most);
            return Fail(token, Quoted(token.text) + range);
        }
        return true;
    }

    bool Header(const std::vector<Token>& words) {
        const std::string_view word = words[0].text;
        if (body) return Fail(words[0], Quoted(word) + " must come before the voices and notes");
        if (!Count(words, 1, 1, Quoted(word) + " takes one number")) return false;
        double value = 0;
        if (word == "tempo") {
            if (!Number(words[1], 0, kFastestTempo, false, value)) return false;
            // Number's range includes 0, so it is refused separately; Length treats a tempo of 0
            // as none given and would otherwise divide by it.
            if (value == 0) return Fail(words[1], "the tempo must be above 0");
            recipe.tempo = value;
            return true;
        }
        const bool rate = word == "rate";
        if (!Number(words[1], rate ? kLowestRate : 1, rate ? kHighestRate : 2, false, value)) return false;
        // The range is checked first, so the cast to int fits. "44100.0" passes as whole,
        // "22050.5" does not.
        if (value != std::floor(value)) return Fail(words[1], Quoted(words[1].text) + " is not a whole number");
        (rate ? recipe.rate : recipe.channels) = static_cast<int>(value);
        return true;
    }

    // The voice that settings and notes go to; the first one starts by itself.
    Voice& voice() {
        // Without a 'voice' line the first setting or note opens a voice. When 'voice' comes
        // first, StartVoice has already added one and no extra voice appears.
        if (recipe.voices.empty()) StartDefaults();
        return recipe.voices.back();
    }
    Note& settings() {
        // Makes sure a voice exists before a setting is changed. Otherwise the first note would
        // open one through StartDefaults and wipe the settings made before it.
        voice();
        return current;
    }
    void StartDefaults() {
        recipe.voices.emplace_back();
        // The defaults are computed here and not in the constructor, because the rate is only
        // final once the header is over.
        current = DefaultSettings(recipe.rate);
    }

    bool StartVoice(const std::vector<Token>& words) {
        // One word may follow 'voice'; it is accepted but not stored. With a least of 0 the empty
        // usage text is never shown.
        if (!Count(words, 0, 1, "")) return false;
        StartDefaults();
        return true;
    }

    bool SetWave(const std::vector<Token>& words) {
        if (!Count(words, 1, 1, "'wave' takes one of square, triangle, sine, noise")) return false;
        static const struct {
            const char* name;
            Wave wave;
        } kWaves[] = {
            {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"sine", Wave::Sine}, {"noise", Wave::Noise}};
        for (const auto& known : kWaves) {
            if (words[1].text == known.name) {
                settings().wave = known.wave;
                return true;
            }
        }
        return Fail(words[1], Quoted(words[1].text) + " is not a wave (square, triangle, sine or noise)");
    }

    bool SetLevel(const std::vector<Token>& words, double least, double most, float& level) {
        if (!Count(words, 1, 1, Quoted(words[0].text) + " takes one number")) return false;
        double value = 0;
        // A sign is allowed only when the range goes below 0, so "pan -0.5" is read, while "volume
        // -0.5" is rejected as not a number.
        if (!Number(words[1], least, most, least < 0, value)) return false;
        level = static_cast<float>(value);
        return true;
    }

    bool SetEnvelope(const std::vector<Token>& words) {
        const std::string usage = "'envelope' takes ATTACK DECAY, or ATTACK DECAY SUSTAIN RELEASE";
        if (!Count(words, 2, 4, usage)) return false;
        // Count lets two to four values through, but three would leave the release out, so only
        // two or four are accepted.
        if (words.size() == 4) return Fail(words[0], usage);
        // Built apart from the current settings and assigned at the end, so every 'envelope' line
        // replaces the whole envelope. With two values the sustain is 0 and the release is that of
        // a fresh Envelope, not the one set before.
        Envelope envelope;
        envelope.sustain = 0;
        if (!Length(words[1], true, envelope.attack) || !Length(words[2], true, envelope.decay)) return false;
        if (words.size() == 5) {
            double sustain = 0;
            if (!Number(words[3], 0, 1, false, sustain) || !Length(words[4], true, envelope.release)) return false;
            envelope.sustain = static_cast<float>(sustain);
        }
        settings().envelope = envelope;
        return true;
    }

    // A length with its unit, in frames: "0.5s", "250ms", or "1.5b" in beats of the tempo.
    bool Length(const Token& token, bool zeroAllowed, int64_t& frames) {
        std::string_view number, unit;
        SplitUnit(token.text, number, unit);
        double value = 0;
        if (!ReadDecimal(number, false, value)) return Fail(token, Quoted(token.text) + " is not a length");
        if (unit.empty()) return Fail(token, Quoted(token.text) + " needs a unit: s, ms or b (beats)");
        double exact = 0;
        if (unit == "s") {
            exact = value * recipe.rate;
        } else if (unit == "ms") {
            exact = value * recipe.rate / 1000;
        } else if (unit == "b") {
            if (recipe.tempo == 0) return Fail(token, "a length in beats needs a 'tempo' line first");
            // Beats times 60 / tempo are seconds: at tempo 120 and rate 22050, "1.5b" is 0.75 s or
            // 16537.5 frames, which llround makes 16538.
            exact = value * 60 * recipe.rate / recipe.tempo;
        } else {
            return Fail(token, Quoted(unit) + " is not a unit of length (s, ms or b)");
        }
        // Tested before rounding, so that llround only sees values that fit an int64_t.
        if (exact > kLongestSeconds * recipe.rate) return Fail(token, Quoted(token.text) + " is longer than 600 s");
        frames = std::llround(exact);
        // Attack, decay and release may be 0, but a note or rest has to last at least one frame;
        // at 22050, "0.01ms" rounds to 0 and is refused.
        if (frames < 1 && !zeroAllowed) return Fail(token, Quoted(token.text) + " is shorter than one frame");
        return true;
    }

    // A note name or "NUMBERhz".
    bool Pitch(const Token& token, double& hz) {
        std::string_view number, unit;
        SplitUnit(token.text, number, unit);
        // Only a number followed by hz in either case counts as a frequency; everything else goes
        // to NoteHz, whose 0 means no note.
        if (!number.empty() && SameLetters(unit, "hz")) {
            if (!ReadDecimal(number, false, hz)) return Fail(token, Quoted(token.text) + " is not a frequency");
        } else {
            hz = NoteHz(token.text);
            if (hz == 0) return Fail(token, Quoted(token.text) + " is neither a word of the recipe nor a note");
        }
        if (hz <= 0) return Fail(token, "a frequency must be above 0 Hz");
        // Samples cannot carry a frequency above half the rate. Notes are limited too: "C8" is
        // about 4186 Hz and fails at a rate of 8000.
        if (hz > recipe.rate / 2.0)
            return Fail(token,
                        Quoted(token.text) + " is above half the rate (" + std::to_string(recipe.rate / 2) + " Hz)");
        return true;
    }

    bool AddNote(const std::vector<Token>& words) {
        const bool rest = words[0].text == "rest";
        // A copy of the current settings, to which pitch and length are added; later setting lines
        // leave notes already stored unchanged.
        Note note = settings();
        if (!rest) {
            // "C4>C6" slides from the first pitch to the second.
            const std::string_view whole = words[0].text;
            // Without an arrow, find gives npos and substr takes the whole word, so the note
            // starts and ends on the same pitch.
            const size_t arrow = whole.find('>');
            const Token from{whole.substr(0, arrow), words[0].column};
            if (!Pitch(from, note.fromHz)) return false;
            note.toHz = note.fromHz;
            if (arrow != std::string_view::npos) {
                // For "C4>C6" in column 1 the arrow has index 2, so the second pitch is reported
                // at column 4. An empty pitch, as in "C4>", fails in NoteHz.
                const Token to{whole.substr(arrow + 1), words[0].column + static_cast<int>(arrow) + 1};
                if (!Pitch(to, note.toHz)) return false;
            }
        }
        // Checked after the pitch, so that a misspelt keyword is called an unknown word and does
        // not get the usage of a note.
        if (!Count(words, 1, 1, "a note is written PITCH LENGTH, a rest 'rest LENGTH'")) return false;
        if (!Length(words[1], false, note.frames)) return false;
        Voice& target = voice();
        // The limit holds for each voice on its own and counts rests as well as notes.
        if (target.Frames() + note.frames > std::llround(kLongestSeconds * recipe.rate))
            return Fail(words[1], "the voice would last longer than 600 s");
        target.notes.push_back(note);
        return true;
    }

    Recipe& recipe;
    RecipeError& error;
    int line = 0;
    bool body = false;  // a line other than the header's has been read
    Note current;       // the current voice's settings, copied into each note
};
}  // namespace

int64_t Voice::Frames() const {
    int64_t frames = 0;
    for (const Note& note : notes) frames += note.frames;
    return frames;
}

int64_t Recipe::Frames() const {
    int64_t frames = 0;
    // The recipe is as long as its longest voice, not the sum of them; without voices it is 0.
    for (const Voice& voice : voices) frames = std::max(frames, voice.Frames());
    return frames;
}

bool ParseRecipe(const std::string& text, Recipe& recipe, RecipeError& error) {
    // Whatever the caller's recipe held is dropped first. After an error it contains the lines
    // read so far, so it should be used only when the result is true.
    recipe = Recipe();
    Parser parser(recipe, error);
    std::string_view rest = text;
    for (int number = 1; !rest.empty(); ++number) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // When there is no newline left the whole rest is removed, which ends the loop. A final
        // newline therefore adds no empty line.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!parser.Line(number, SplitWords(line))) return false;
    }
    return parser.Finish();
}

std::string DescribeError(const std::string& file, const RecipeError& error) {
    return file + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " + error.message;
}

}  // namespace content
