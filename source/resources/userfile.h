#pragma once

#include <cstdio>
#include <string>

// Writes the files the program creates (log, settings, save slots) with
// little-endian integer writers. The owner calls Close; nothing closes it for them.
class UserFile {
public:
    UserFile() = default;
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;

    bool Open(std::string path);
    bool Close();
    bool IsOpen() const { return file != nullptr; }
    std::string GetFilePath() const;

    // Only some writers keep the running byte count, as callers have always read it.
    int Write8(char value);
    int WriteU8(unsigned char value);
    int WriteU16(unsigned short value);
    int WriteU32(unsigned int value);
    int WriteU64(unsigned long long value);
    int Write(const char* data, int length);
    int Write(std::string text);

    void Flush();

private:
    int written = 0;
    std::string path;
    std::FILE* file = nullptr;
};
