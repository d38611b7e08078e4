// The built qvx run from a test as a player or a script would run it: arguments quoted for the shell,
// the exit code and everything it printed, and the screenshots it wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/png_file.h"

namespace qvx::testing {

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct QvxRun {
  int exitCode = -1;   // -1 when it could not be started or did not exit normally
  std::string output;  // stdout and stderr
  bool ok() const { return exitCode == 0; }
};

// Runs `PROGRAM ARGUMENTS` (arguments already quoted where needed) and waits for it. `environment`, when
// given, is the argument list of env(1) that changes the program's environment ("-u DISPLAY X=1").
inline QvxRun RunProgram(const std::string& program, const std::string& arguments,
                         const std::string& environment = "") {
  QvxRun run;
  const std::string command =
      (environment.empty() ? "" : "env " + environment + " ") + ShellQuote(program) + " " + arguments + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs `qvx ARGUMENTS` (arguments already quoted where needed) and waits for it; `environment` as for RunProgram.
inline QvxRun RunQvx(const std::string& arguments, const std::string& environment = "") {
  return RunProgram(QVX_EXE, arguments, environment);
}

// Runs the built qvxpack with the arguments (each quoted here).
inline QvxRun RunQvxpack(const std::vector<std::string>& args) {
  std::string arguments;
  for (const std::string& a : args) arguments += " " + ShellQuote(a);
  return RunProgram(std::string(QVX_BINARY_DIR) + "/qvxpack", arguments);
}

// The sample game headless for `frames` frames with a scripted input file and extra arguments (shots,
// a state dump).
inline QvxRun RunSampleHeadless(int frames, const std::filesystem::path& input, const std::string& extra = "") {
  std::string arguments = "--headless --frames " + std::to_string(frames);
  if (!input.empty()) arguments += " --input " + ShellQuote(input.string());
  if (!extra.empty()) arguments += " " + extra;
  return RunQvx(arguments + " " + ShellQuote(QVX_SAMPLE_GAME_DIR));
}

inline RgbaImage LoadScreenshot(const std::filesystem::path& path) {
  const std::string bytes = ReadWholeFile(path);
  RgbaImage image;
  std::string error;
  EXPECT_TRUE(DecodePngToRgba(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                              &image, &error))
      << path << ": " << error;
  return image;
}

// Pixels of the box [x0, x1) x [y0, y1) whose red, green and blue pass the test.
template <typename Test>
int CountPixels(const RgbaImage& image, int x0, int y0, int x1, int y1, Test test) {
  int count = 0;
  for (int y = std::max(0, y0); y < y1 && y < image.height; ++y) {
    for (int x = std::max(0, x0); x < x1 && x < image.width; ++x) {
      const uint32_t c = image.pixels[static_cast<size_t>(y) * image.width + x];
      if (test(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF))) ++count;
    }
  }
  return count;
}

}  // namespace qvx::testing
