// krat: packs a folder into a .krat archive.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
void PutLittle(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

int Pack(const fs::path& output, const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        entries.emplace_back(fs::relative(item.path(), folder).generic_string(), bytes);
    }
    std::sort(entries.begin(), entries.end());
    std::string archive;
    PutLittle(archive, entries.size(), 2);
    uint64_t offset = 0;
    for (const auto& [name, bytes] : entries) {
        PutLittle(archive, bytes.size(), 4);
        PutLittle(archive, offset, 4);
        PutLittle(archive, name.size(), 1);
        archive += name;
        offset += bytes.size();
    }
    for (const auto& entry : entries) archive += entry.second;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    return out ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "pack") return Pack(argv[2], argv[3]);
    std::fprintf(stderr, "usage: krat pack OUT.krat DIR\n");
    return 2;
}
