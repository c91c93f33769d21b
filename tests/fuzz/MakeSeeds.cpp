// Writes the seed corpus of the fuzz targets into the folder given: in "stream", streams from
// the writer, streams compiled from text, and the text itself for the text-form target; in a
// folder of each of the player's targets, its seeds (UiSeeds.h), from the page texts after
// --pages and the MP3 files after --mp3.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzClasses.h"
#include "UiSeeds.h"
#include "tools/textform.h"

using namespace menu;
using namespace menu::fuzz;

namespace {

// Exercises, among other things: every TFuzzPage property; nested Font and Lines values, including
// #-coded characters; collection items, one with an index; a child with an order index; inherited
// and inline records; and a second top-level object after the first.
const char* const kPageText = R"(object Page1: TFuzzPage
  Count = 1000
  Color = clRed
  Cursor = crHandPoint
  Charset = RUSSIAN_CHARSET
  Layout = lyClient
  Visible = False
  Anchors = [fsBold, fsUnderline]
  Ratio = 2.5
  Single = 0.25s
  Amount = 12.5c
  When = 45000.5d
  Caption = 'Привет мир'
  Title = 'Заголовок'
  Accel = 'A'
  Big = 5000000000
  Font.Name = 'Times New Roman'
  Font.Style = [fsItalic]
  Lines.Strings = (
    'one'
    'два'
    #1044#1074#1072)
  Items = <
    item
      Caption =
        'a caption long enough to need the four-byte length of a long string ' +
        'a caption long enough to need the four-byte length of a long string ' +
        'a caption long enough to need the four-byte length of a long string ' +
        'a caption long enough to need the four-byte length of a long string'
      Value = 1
    end
    item [1]
      Caption = 'second'
    end>
  Buddy = Box1
  OnClick = Clicked
  object Box1: TFuzzBox
    Width = 100
    Data = {0102030405}
    object Inner: TFuzzPage [0]
      Caption = 'inner'
      Color = 255
    end
  end
  inherited Box1: TFuzzBox
    Caption = 'updated'
  end
  inline Box2: TFuzzBox
    Left = 10
    Top = 20
  end
end
object Second: TFuzzBox
  Caption = 'second stream'
end
)";

// Every value form once, for the text target.
const char* const kValuesText = R"(object Values: TThing
  Null = Null
  List = (1 -2 300 -70000 5000000000 1.5 'x' ident True False nil)
  Ext = -1.25e-300
  Sgl = 3.5s
  Cur = -922337203685477.5808c
  Date = 36526.75d
  Short = 'It''s'#9'ok'
  Wide = #1055#1088#1080
  Utf8 = 'Да нет'
  Astral = #128512
  Bin = {00FF10}
  Set = [a, b, c]
  Empty = []
  Coll = <>
  Odd = &'not an ident'
  Inf = -Inf
  object &'end': &'' [-1]
  end
end
)";

// A failed open also leaves the stream failed, so the one check after the write covers both. Any
// failure ends the program with status 1.
void Save(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Errors from compiling are not caught here; they reach the catch in main.
void SaveBuilt(const std::string& path, const char* text) {
  TMemoryStream built;
  textform::BuildObjectStreams(text, built);
  Save(path, built.Data().data(), built.Data().size());
}

}  // namespace

// The arguments after the folder go to whichever list the last --pages or --mp3 switch chose; a
// repeated switch appends to its list. For example, "out --pages a b --mp3 c" gives pages {a, b}
// and mp3s {c}. Any argument before the first switch ends the program with status 2.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER [--pages TEXT...] [--mp3 FILE...]\n");
    return 2;
  }
  std::vector<std::string> pages, mp3s;
  std::vector<std::string>* list = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pages" || arg == "--mp3") {
      list = arg == "--pages" ? &pages : &mp3s;
    } else if (list != nullptr) {
      list->push_back(arg);
    } else {
      std::fprintf(stderr, "fuzz_seeds: unexpected %s\n", arg.c_str());
      return 2;
    }
  }
  const std::string dir = std::string(argv[1]) + "/stream";
  std::filesystem::create_directories(dir);
  // Registration must come before the page stream is read back below.
  RegisterFuzzClasses();
  try {
    SaveBuilt(dir + "/page.pmp", kPageText);
    SaveBuilt(dir + "/values.pmp", kValuesText);
    // The text is saved without its terminating NUL.
    Save(dir + "/page.txt", kPageText, std::string(kPageText).size());
    Save(dir + "/values.txt", kValuesText, std::string(kValuesText).size());

    // What the writer itself stores for an object read from the page.
    TFuzzPage page(nullptr);
    TMemoryStream in;
    textform::BuildObjectStreams(kPageText, in);
    // Reading starts from the beginning of the stream that was just built.
    in.SetPosition(0);
    ReadObjectStream(in, &page);
    TMemoryStream written;
    WriteObjectStream(written, &page);
    Save(dir + "/written.pmp", written.Data().data(), written.Data().size());

    // The UI seeds go under the folder given, not under its "stream" subfolder.
    WriteUiSeeds(argv[1], pages, mp3s);
  } catch (const Exception& e) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
