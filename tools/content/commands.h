#pragma once

#include <string>
#include <vector>

// One function per mkcontent command; each gets the arguments after the command's
// name and returns the process status (0 done, 1 a source error, 2 a usage error).
int MapCommand(const std::vector<std::string>& args);
int DumpCommand(const std::vector<std::string>& args);
int SoundCommand(const std::vector<std::string>& args);
int ListCommand(const std::vector<std::string>& args);
