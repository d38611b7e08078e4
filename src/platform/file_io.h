// File operations on native paths: whole-file reads that tell "not found" from other failures, and
// atomic replacement for everything the engine saves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace qvx {

enum class ReadStatus { kOk, kNotFound, kError };

// Reads a whole file. kNotFound only when the file (or a folder on its path) does not exist.
ReadStatus ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, size_t maxBytes = SIZE_MAX);

// Writes a file so that a crash at any moment leaves either the old file or the new one: a temporary
// file in the same folder, every write checked, fsync, rename over the old name, fsync of the folder.
// On failure the old file is untouched and false is returned.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// Renames a damaged file out of the way ("<name>.broken-<n>") and returns the new name, or empty.
std::string MoveFileAside(const std::string& path);

// FileExists: something other than a folder is there; IsDirectory: a folder is there (links followed).
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Creates one folder; an existing folder counts as success.
bool CreateFolder(const std::string& path);

// fopen with the standard mode string. When opening for writing fails because the file is read-only,
// makes it writable and tries once more. A folder is never opened (nullptr, errno EISDIR).
std::FILE* OpenFile(const std::string& path, const char* mode);

}  // namespace qvx
