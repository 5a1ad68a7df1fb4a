/*
 * Wraps one C file handle for binary output, at a path that DirManager adjusts. Open has to
 * succeed before a writer has an effect; without a file the writers do nothing and return 0. Close
 * drops the handle, after which the object can be opened again.
 */
#include "resources/userfile.h"

#include "core/dirmanager.h"

bool UserFile::Open(std::string newPath) {
    // A second Open is refused and leaves the current file and path alone.
    if (file != nullptr) return false;
    path = newPath;
    // Mode "wb" empties an existing file and keeps Windows from altering line ends.
    file = std::fopen(DirManager::AdjustUserPath(path).c_str(), "wb");
    if (file == nullptr) {
        path.clear();
        written = 0;
        return false;
    }
    return true;
}

bool UserFile::Close() {
    if (file == nullptr) return false;
    path.clear();
    std::fclose(file);
    file = nullptr;
    return true;
}

std::string UserFile::GetFilePath() const { return DirManager::AdjustUserPath(path); }

int UserFile::Write8(char value) {
    if (file == nullptr) return 0;
    std::fputc(static_cast<unsigned char>(value), file);
    return ++written;
}

int UserFile::WriteU8(unsigned char value) {
    if (file == nullptr) return 0;
    std::fputc(value, file);
    return ++written;
}

namespace {
void WriteLittle(std::FILE* file, unsigned long long value, int bytes) {
    // Shifting makes the order independent of the host: 0x1234 in two bytes goes out as 0x34, then
    // 0x12.
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}
}  // namespace

// The result is 0 whether or not anything was written, so it cannot serve as a success test; the
// wider writers below do the same.
int UserFile::WriteU16(unsigned short value) {
    if (file != nullptr) WriteLittle(file, value, 2);
    return 0;
}

int UserFile::WriteU32(unsigned int value) {
    if (file != nullptr) WriteLittle(file, value, 4);
    return 0;
}

int UserFile::WriteU64(unsigned long long value) {
    if (file != nullptr) WriteLittle(file, value, 8);
    return 0;
}

int UserFile::Write(const char* data, int length) {
    if (file == nullptr) return 0;
    if (data != nullptr && length > 0) std::fwrite(data, 1, static_cast<size_t>(length), file);
    written += length;
    return written;
}

int UserFile::Write(std::string text) {
    if (file == nullptr) return 0;
    // The fixed format keeps percent signs in the text from being read as conversions.
    std::fprintf(file, "%s", text.c_str());
    written += static_cast<int>(text.size());
    return written;
}

void UserFile::Flush() {
    if (file != nullptr) std::fflush(file);
}
