// pmptool: page files (object streams back to back) to text and back.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"
#include "core/stream.h"
#include "textform.h"

namespace {

// Printed with a line break by --version.
constexpr std::string_view kVersion = "pmptool 0.1.0";

// Printed after every usage error, and before the help text for --help.
constexpr std::string_view kUsage =
    "Usage: pmptool dump FILE\n"
    "       pmptool build TEXT -o FILE\n"
    "       pmptool --help | --version\n";

constexpr std::string_view kHelp =
    "\n"
    "Turns page files into text and back. Both directions work from the value tags\n"
    "alone, so any page file can be printed, whatever classes it names.\n"
    "\n"
    "  dump FILE           print every object stream of FILE in text form\n"
    "  build TEXT -o FILE  compile the text form into object streams, one for each\n"
    "                      top-level object block, and write them to FILE\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "\n"
    "Text form: 'object Name: TClass' (or 'inherited', 'inline'; ' [N]' after the\n"
    "class for a child position), 'Prop = value' lines, child objects, 'end'.\n"
    "Values: 12, 1.5 (extended), 1.5s (single), 1.5c (currency), 1.5d (date),\n"
    "'text'#13#10 (#N is a Unicode code point), a + b joins strings, clRed,\n"
    "True, False, nil, Null, [fsBold, fsItalic], ( values ), {0A1B} (binary),\n"
    "< item [N] Prop = value end > (collection). '//' starts a comment.\n"
    "\n"
    "Exit status: 0 done, 1 damaged file or bad text, 2 bad usage.\n";

// Reports a usage error on stderr together with the usage lines and gives exit status 2, which
// main returns directly.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "pmptool: %s\n%.*s", problem.c_str(), static_cast<int>(kUsage.size()),
               kUsage.data());
  return 2;
}

// A folder opens for reading but holds no bytes to read.
void CheckNotFolder(const std::string& path) {
  // The error_code overload does not throw; if the check itself fails it returns false, and
  // opening the file reports the problem instead.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw menu::EStreamError(menu::Format("Cannot open file \"%s\"", {path}));
  }
}

// Short writes are not checked here; Dump finds write failures through its final fflush.
void Write(std::FILE* f, std::string_view text) { std::fwrite(text.data(), 1, text.size(), f); }

// Prints every object stream in the file to stdout and returns the exit status: 1 for a damaged
// file, a path that cannot be opened or a failed write, 0 otherwise.
int Dump(const std::string& path) {
  try {
    CheckNotFolder(path);
    menu::TFileStream file(path, menu::TFileStream::Mode::Read);
    menu::textform::PrintObjectStreams(file, [](std::string_view piece) { Write(stdout, piece); });
  } catch (const menu::textform::EDumpError& e) {
    // Text already printed is flushed first, so the output ends where reading stopped and the
    // error message follows it.
    std::fflush(stdout);
    std::fprintf(stderr, "pmptool: %s: %s (at byte %lld)\n", path.c_str(), e.what(),
                 static_cast<long long>(e.Offset()));
    return 1;
  } catch (const menu::Exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "pmptool: %s\n", e.what());
    return 1;
  }
  // Buffered text may only be written out here, so a failed write to stdout shows up at this
  // point.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "pmptool: cannot write the text: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// Reads the whole text file, compiles it in memory and only then creates the output file, so bad
// text never touches FILE; each stage reports its own failure with status 1.
int Build(const std::string& text_path, const std::string& out_path) {
  std::string text;
  try {
    CheckNotFolder(text_path);
    menu::TFileStream in(text_path, menu::TFileStream::Mode::Read);
    // Reads 64 KiB at a time; the loop ends when Read returns 0 or less.
    char chunk[1 << 16];
    for (std::int64_t n; (n = in.Read(chunk, sizeof chunk)) > 0;) {
      text.append(chunk, static_cast<std::size_t>(n));
    }
  } catch (const menu::Exception& e) {
    std::fprintf(stderr, "pmptool: %s\n", e.what());
    return 1;
  }
  menu::TMemoryStream built;
  try {
    menu::textform::BuildObjectStreams(text, built);
  } catch (const menu::textform::ETextError& e) {
    // ETextError's line and detail give the message in "path:line: problem" form.
    std::fprintf(stderr, "pmptool: %s:%d: %s\n", text_path.c_str(), e.Line(), e.Detail().c_str());
    return 1;
  }
  try {
    menu::TFileStream out(out_path, menu::TFileStream::Mode::Create);
    out.WriteBuffer(built.Data().data(), static_cast<std::int64_t>(built.Data().size()));
  } catch (const menu::Exception& e) {
    std::fprintf(stderr, "pmptool: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h") {
    if (args.size() != 1) return Usage("--help takes no arguments");
    Write(stdout, kUsage);
    Write(stdout, kHelp);
    return 0;
  }
  if (command == "--version") {
    if (args.size() != 1) return Usage("--version takes no arguments");
    Write(stdout, kVersion);
    Write(stdout, "\n");
    return 0;
  }
  if (command == "dump") {
    if (args.size() != 2) return Usage("dump takes one file");
    // An argument starting with a dash is taken as an option, never as a file name.
    if (args[1].starts_with("-")) return Usage("unknown option " + args[1]);
    return Dump(args[1]);
  }
  if (command == "build") {
    std::string text_path;
    std::string out_path;
    // -o may come before or after the text file; ++i consumes its value so it is not read as the
    // text path.
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "-o") {
        if (i + 1 >= args.size()) return Usage("-o needs a file");
        if (!out_path.empty()) return Usage("-o given twice");
        out_path = args[++i];
      } else if (args[i].starts_with("-")) {
        return Usage("unknown option " + args[i]);
      } else if (text_path.empty()) {
        text_path = args[i];
      } else {
        return Usage("build takes one text file");
      }
    }
    if (text_path.empty()) return Usage("build needs a text file");
    if (out_path.empty()) return Usage("build needs -o FILE");
    return Build(text_path, out_path);
  }
  return Usage("unknown command " + command);
}
