// Every sound the game plays is in the built game archive and made from a recipe of its
// own. The names are walked where they are written: the quoted names of the game's code
// and scripts, and the music and sound lists of every level file the archive ships. A
// class or a level that names a sound the content lacks fails here with that name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "resources/resourcefiles.h"
#include "resources/resourcemanager.h"
#include "resources/xml.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

const std::string kGameAlias = "tolvanu:";

bool IsSound(const std::string& name) {
    const auto ends = [&](const char* end) {
        const std::string e = end;
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".wav") || ends(".ogg");
}

// name -> where it was first seen.
using Names = std::map<std::string, std::string>;

// The quoted "tolvanu:....wav" and ".ogg" names of the files below a folder.
void WalkQuoted(const fs::path& folder, const std::set<std::string>& extensions, Names& names) {
    static const std::regex quoted("\"(tolvanu:[^\"\\n]+\\.(wav|ogg))\"");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || !extensions.count(entry.path().extension().string())) continue;
        const std::string text = testkit::ReadWholeFile(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it)
            names.emplace((*it)[1].str(), fs::relative(entry.path(), testkit::SourceFolder()).string());
    }
}

// The music and the sound list of each level file the archive holds.
void WalkLevels(const std::vector<std::string>& entries, Names& names) {
    for (const std::string& entry : entries) {
        if (entry.size() < 4 || entry.compare(entry.size() - 4, 4, ".xml") != 0) continue;
        std::unique_ptr<XmlNode> root(Xml::Parse(kGameAlias + entry));
        if (root == nullptr || root->Get("map") == nullptr) continue;
        for (const char* music : {"bgm", "bossfight"})
            if (XmlNode* node = root->Get(music)) names.emplace(node->Info("file"), entry);
        XmlNode* sfx = root->Get("sfx");
        if (sfx == nullptr) continue;
        std::unique_ptr<XmlNode> list(Xml::Parse(sfx->Info("file")));
        ASSERT_NE(list, nullptr) << entry << ": " << sfx->Info("file");
        for (XmlNode* sound : list->children) names.emplace(sound->Info("name"), entry);
    }
}

TEST(SoundNames, EverySoundTheGameNamesIsBuiltFromARecipeOfItsOwn) {
    ResourceFile archive(testkit::GameFolder() + "/data.krat");
    ASSERT_TRUE(archive.IsOpen());
    std::vector<std::string> entries = archive.ListFiles();
    std::sort(entries.begin(), entries.end());
    ResourceManager::GetInstance()->Load(testkit::GameFolder() + "/data.krat", "tolvanu");

    Names names;
    const fs::path source = testkit::SourceFolder();
    WalkQuoted(source / "source", {".cpp", ".h"}, names);
    WalkQuoted(source / "content" / "lua", {".lua"}, names);
    WalkLevels(entries, names);
    ResourceManager::GetInstance()->Erase("tolvanu");
    // The walk finds what the player hears in every corner of the game.
    for (const char* known : {"tolvanu:hitair.wav", "tolvanu:dash.wav", "tolvanu:ready.wav",
                              "tolvanu:menu select.wav", "tolvanu:wolf/stage.ogg", "tolvanu:theme.ogg"})
        EXPECT_TRUE(names.count(known)) << known;

    std::map<std::string, std::string> recipes;  // recipe text -> the sound it makes
    for (const auto& [name, where] : names) {
        if (!IsSound(name)) continue;
        ASSERT_EQ(name.rfind(kGameAlias, 0), 0u) << name << " (" << where << ")";
        const std::string entry = name.substr(kGameAlias.size());
        EXPECT_TRUE(std::binary_search(entries.begin(), entries.end(), entry))
            << "data.krat lacks " << name << ", named in " << where;
        const std::string recipe = testkit::SourceContent("data/" + entry + ".txt");
        if (!testkit::FileExists(recipe)) {
            ADD_FAILURE() << name << " has no recipe " << recipe << " (named in " << where << ")";
            continue;
        }
        const auto [other, fresh] = recipes.emplace(testkit::ReadWholeFile(recipe), name);
        EXPECT_TRUE(fresh) << name << " sounds exactly as " << other->second;
    }
}

}  // namespace
