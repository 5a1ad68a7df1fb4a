#pragma once

#include <string>

// Writes the files that hold a player's data (settings, save slots) so that a crash
// or a full disk mid-write never leaves a half file: the bytes go to a temporary file
// beside the target, are flushed and synced, and then replace the target in one
// rename. False, with the target untouched, when any step fails. The temporary is the
// target's name with ".tmp" added, made anew each time and never opened through a link.
bool WriteFileSafely(const std::string& path, const std::string& bytes);

// What a write killed midway leaves: the temporary of `path`, or in `folder` every
// temporary of a file ending in `extension` (".sv" takes "3.sv.tmp"). Links there are
// removed, never followed.
void RemoveLeftoverTemporary(const std::string& path);
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& extension);

// Makes the folder and its parents when missing; true when it exists afterwards.
bool MakeFolder(const std::string& path);

// Test seam: later writes fail after this many bytes of the temporary file, as a
// full disk would; -1 turns it off.
void FailSafeWritesAfter(int bytes);
