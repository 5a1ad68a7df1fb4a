// A drive path ("C:\x", "C:/x") names a plain file for every reader that tells archive
// entries ("alias:name") from files, never the archive alias "C"; and a rooted path is
// never looked for under the program's folder.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "resources/gamefile.h"
#include "resources/resourcemanager.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "settings/configmanager.h"
#include "sound/bufferdata.h"
#include "sound/sound.h"
#include "support/files.h"
#include "support/headlessgraphics.h"
#include "support/logcapture.h"
#include "support/soundfixtures.h"

namespace {

struct Reader {
    const char* name;
    std::string bytes;  // what the file holds
    // True when the reader got the file at the path.
    std::function<bool(const std::string& path)> reads;
};

class DrivePath : public testkit::HeadlessGraphics {
protected:
    // The file at a drive path, with '/' or '\' after the drive. On Windows the
    // temporary folder's own path starts with its drive. On Linux the same paths are
    // relative: "C:/x" is x in a folder "C:", "C:\x" a file of that name.
    std::string Place(const std::string& name, const std::string& bytes, char separator) {
#ifdef _WIN32
        std::string path = folder.Write(name, bytes);
        if (separator == '\\')
            for (char& c : path)
                if (c == '/') c = '\\';
        return path;
#else
        folder.Enter();
        const std::string path = std::string("C:") + separator + name;
        folder.Write(path, bytes);
        return path;
#endif
    }

    testkit::TempFolder folder;
};

TEST_F(DrivePath, IsAPlainFileForEveryReader) {
    testkit::AudioDevice audio;
    ASSERT_TRUE(audio.IsOpen());
    const std::string png = testkit::EncodePng(2, 2, std::vector<uint32_t>(4, testkit::shades::Dark));
    const Reader readers[] = {
        {"GameFile", "12 34", [](const std::string& path) {
             GameFile file(path, true);
             return file.IsOpen() && file.GetNumber(true) == 12;
         }},
        {"Sound", testkit::MakeWav({}), [](const std::string& path) {
             BufferData* data = Sound::Preload(path);
             if (data == nullptr) return false;
             alDeleteBuffers(1, &data->buffer);
             delete data;
             return true;
         }},
        {"WindowIcon", png, [](const std::string& path) {
             testkit::LogCapture log;
             ConfigManager::GetInstance()->SetWindowIcon(path);
             return log.Lines().empty();
         }},
        {"Sprite", png, [](const std::string& path) {
             Sprite sprite;
             return sprite.Open(path.c_str(), false) && sprite.IsLoaded();
         }},
        {"Text", testkit::ReadWholeFile(testkit::GameFolder() + "/data/ui-font.ttf"), [](const std::string& path) {
             return Text(path, 8, TextStyle::Solid, "x", {255, 255, 255, 255}, 0, 0).IsWorking();
         }},
    };
    for (const char separator : {'/', '\\'}) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(reader.name) + " with '" + separator + "'");
            const std::string path = Place(std::string(reader.name) + ".file", reader.bytes, separator);
            EXPECT_TRUE(reader.reads(path)) << path;
            EXPECT_FALSE(ResourceManager::GetInstance()->IsLoaded(path.substr(0, 1)));
        }
    }
}

TEST_F(DrivePath, IsNoArchiveEntry) {
    const std::string path = Place("entry.txt", "x", '/');
    testkit::LogCapture log;
    EXPECT_EQ(ResourceManager::GetInstance()->GetFile(path), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "no archive is looked for: " << log.Lines()[0];
    EXPECT_FALSE(ResourceManager::GetInstance()->IsLoaded("C"));
}

// The base folder is tried only for relative paths: a missing rooted one is reported
// as itself.
TEST(RootedPath, IsNeverLookedForUnderTheProgramFolder) {
    testkit::TempFolder folder;
    for (const std::string& path : {folder.File("missing.txt"), std::string("/missing/rooted.txt")}) {
        SCOPED_TRACE(path);
        testkit::LogCapture log;
        GameFile file;
        EXPECT_FALSE(file.Open(path, true));
        EXPECT_TRUE(log.Has("Cannot locate " + path)) << (log.Lines().empty() ? "" : log.Lines()[0]);
    }
}

}  // namespace
