// Seeds of the player's fuzz targets: pages (the demo pages and a page of every element kind),
// picture "Data" blocks of every graphic kind, profiles, custom point lists and MP3 streams.

#include "UiSeeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MetafileBuilder.h"
#include "PictureFixtures.h"
#include "tools/textform.h"

namespace menu::fuzz {
namespace {

namespace fs = std::filesystem;
using pictures::Bytes;

// Makes any missing parent folders, then truncates and writes the bytes; a file that cannot be
// opened or written leaves the stream failed, which turns into an Exception naming the path.
void WriteSeed(const fs::path& path, const void* data, std::size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw Exception("cannot write " + path.string());
}
void WriteSeed(const fs::path& path, const Bytes& bytes) {
  WriteSeed(path, bytes.data(), bytes.size());
}
// Text goes in byte for byte, with no terminator appended, since the seed is the string_view's own
// length.
void WriteSeed(const fs::path& path, std::string_view text) {
  WriteSeed(path, text.data(), text.size());
}

// A file that cannot be opened yields an empty vector, not an error, because the iterator over a
// stream with no open file starts at its end.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Upper-case digits, high nibble first, two per byte, as pages spell binary properties between
// braces: byte 200 gives 200 >> 4 = 12, 'C', and 200 & 15 = 8, so "C8".
std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Page seeds are the compiled object streams that BuildObjectStreams makes from the text form, so
// the page target reads binary pages, not text.
void WritePage(const fs::path& path, const std::string& text) {
  TMemoryStream built;
  textform::BuildObjectStreams(text, built);
  WriteSeed(path, built.Data());
}

// A GIF of three frames: a whole one, a smaller transparent one, and one put back after it.
Bytes GifSample() {
  using pictures::GifFrameSpec;
  // Frames hold palette indices into these three colours; the canvas is 4 x 3, so a whole frame
  // needs 12 indices.
  const std::vector<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)};
  GifFrameSpec whole{.indices = Bytes(12, 0), .delayCs = 5};
  // The inner frame covers 2 x 2 = 4 pixels at (1, 1); its index 2 is the transparent one, and
  // disposal 2 asks that its area be cleared to the background before the next frame.
  GifFrameSpec inner{.indices = Bytes(4, 1), .delayCs = 7, .transparentIndex = 2, .disposal = 2};
  inner.left = inner.top = 1;
  inner.width = inner.height = 2;
  // Disposal 3 asks that the canvas be restored to what it was before this frame; a delay of 0
  // gives the decoder a zero-length frame.
  GifFrameSpec last{.indices = Bytes(12, 2), .delayCs = 0, .disposal = 3};
  return pictures::GifFile(4, 3, palette, {whole, inner, last});
}

// The picture blocks: each kind with a small file.
std::vector<std::pair<std::string, Bytes>> PictureBlocks() {
  using namespace pictures;
  // Built once and wrapped below; the page of images adds its own size prefix to a fresh sample.
  const Bytes gif = GifSample();
  // Calls append records in order, so each pen or brush is created and selected before the shapes
  // that draw with it; the same records serve the placeable and the plain WMF seeds below.
  metafiles::Wmf wmf;
  wmf.SetWindowExt(40, 30)
      .CreatePen(0, 2, 0x0000FF)
      .Select(0)
      .CreateBrush(2, 0x00FF00, 3)
      .Select(1)
      .Rectangle(2, 2, 30, 20)
      .Ellipse(5, 5, 35, 25)
      .Polygon({{0, 0}, {20, 5}, {10, 25}})
      .TextOut(3, 3, "Ab")
      .StretchDib(0, 0, 8, 8, metafiles::SolidDib(2, 2, 0xFF0000), 2, 2);
  // The figure between BeginPath and EndPath is only stroked and filled by the StrokeAndFillPath
  // record that follows the path.
  metafiles::Emf emf;
  emf.CreatePen(1, 0, 3, 0xFF0000)
      .Select(1)
      .CreateBrush(2, 2, 0x00FFFF, 5)
      .Select(2)
      .Rectangle(1, 1, 30, 20)
      .Ellipse(4, 4, 20, 30)
      .BeginPath()
      .MoveTo(0, 0)
      .LineTo(20, 10)
      .LineTo(5, 25)
      .CloseFigure()
      .EndPath()
      .StrokeAndFillPath()
      .ExtTextOut(2, 2, u"Ab");
  // The first names become the seed file names and are the keys that KindPages looks up; the
  // second are the class names each block starts with.
  return {
      {"bitmap", DataBlock("TBitmap", SizePrefixed(BmpFile(Pattern(5, 3))))},
      {"jpeg", DataBlock("TJPEGImage", SizePrefixed(JpegFile(Pattern(9, 7))))},
      {"gif", DataBlock("TGIFImage", SizePrefixed(gif))},
      {"icon", DataBlock("TIcon", IcoFile(Pattern(4, 4)))},
      {"placeable-wmf", DataBlock("TMetafile", SizePrefixed(PlaceableWmfFile(64, 48, 96)))},
      {"wmf", DataBlock("TMetafile", SizePrefixed(wmf.Placeable(40, 30, 96)))},
      {"plain-wmf", DataBlock("TMetafile", SizePrefixed(wmf.Plain()))},
      {"emf", DataBlock("TMetafile", SizePrefixed(emf.File(1000, 800, 40, 30)))},
      {"empty-emf", DataBlock("TMetafile", SizePrefixed(EmfFile(500, 400)))},
  };
}

// PCol0's Tag is "2" for a gradient page and "0" otherwise; PCol1 carries the page name as its
// caption.
std::string Header(const std::string& name, bool gradient) {
  return "object PCol0: TPanel\n  Tag = " + std::string(gradient ? "2" : "0") +
         "\nend\nobject PCol1: TPanel\n  Caption = '" + name +
         "'\n  Color = clRed\nend\nobject PCol2: TPanel\n  Color = clBlue\nend\n"
         "object PCol3: TPanel\nend\n";
}

// An unnamed TLabel whose caption is the kind precedes each element, so every kind page holds
// plain labels as well as the element.
std::string Element(const std::string& kind, const std::string& name, const std::string& props) {
  return "object TLabel\n  Caption = '" + kind + "'\nend\nobject " + name + ": " + kind + "\n" +
         props + "end\n";
}

// One page of every element kind the loader makes, and pages of pictures.
std::vector<std::pair<std::string, std::string>> KindPages(
    const std::vector<std::pair<std::string, Bytes>>& blocks) {
  // A kind with no block of that name gives "{}", an empty binary value, not an error.
  auto data = [&](const std::string& kind) {
    for (const auto& [name, block] : blocks) {
      if (name == kind) return "{" + Hex(block) + "}";
    }
    return std::string("{}");
  };
  // The shared geometry, put first in the properties of most elements.
  const std::string box = "  Left = 10\n  Top = 10\n  Width = 60\n  Height = 40\n";
  std::vector<std::pair<std::string, std::string>> pages = {
      {"texts", Header("texts", true) + "object PIm: TImage\nend\n" +
                    Element("TvdTextSimple", "Simple1",
                            "  Caption = 'simple'\n  Font.Height = -14\n  Transparent = True\n") +
                    Element("TvdTextHot", "Hot1",
                            box + "  Caption = 'hot'\n  Col1 = clBlue\n"
                                  "  Col2 = clRed\n  ToGo = 'start'\n") +
                    Element("TvdTextMultiline", "Memo1",
                            box + "  Lines.Strings = (\n    'one'\n    'two')\n"
                                  "  ScrollBars = ssVertical\n") +
                    Element("TvdTextHTML", "Html1", box + "  ToGo = '.\\intro.htm'\n")},
      {"buttons",
       Header("buttons", false) + "object PIm: TImage\n  Picture.Data = " + data("bitmap") +
           "\nend\n" +
           Element("TvdButtonClassic", "Button1",
                   box + "  Color = clLime\n  Shape = bsCustom\n  ShadeStyle = fbsHighlight\n"
                         "  PointList.Strings = (\n    '0, 0'\n    'WIDTH, HEIGHT / 2'\n"
                         "    '(WIDTH - 1) / 2, HEIGHT')\n  Col1 = clBlue\n  Col2 = clRed\n") +
           Element("TvdButtonClassic", "Button2", box + "  Shape = bsRoundRect\n") +
           Element("TvdButtonImage", "Picture1",
                   box + "  ToGo = 'A'\n  Image.Data = {" +
                       Hex(pictures::BmpFile(pictures::Pattern(6, 4))) + "}\n")},
      {"images",
       Header("images", true) + "object PIm: TImage\nend\n" +
           Element("TvdImageSimple", "Pic1",
                   box + "  Picture.Data = " + data("emf") + "\n  Stretch = True\n") +
           Element("TvdImageHot", "Pic2",
                   box + "  Picture.Data = " + data("jpeg") +
                       "\n  PictureMove.Data = " + data("icon") + "\n") +
           Element("TvdImageAnimated", "Anim1",
                   box + "  Image.Data = {" + Hex(pictures::SizePrefixed(GifSample())) + "}\n")},
      {"media",
       Header("media", true) + "object PIm: TImage\nend\n" +
           Element("TvdImageGalery", "Galery1",
                   box + "  Cols = 2\n  Lines.Strings = (\n    'a.bmp'\n    'b.jpg')\n") +
           Element("TvdPlayerPhoto", "Album", box + "  PictToPath = 'album'\n  Interval = 100\n") +
           Element("TvdPlayerVideo", "Video1", box + "  Sound1 = 'clip.avi'\n") +
           Element("TvdPlayerMusic", "Music1", "  Width = 5\n")},
  };
  // Seven shapes side by side: shape i sits at Left = 10 + 40 * i, so the last one starts at 250
  // and ends at 288.
  std::string shapes = Header("shapes", true) + "object PIm: TImage\nend\n";
  const char* kinds[] = {"gstRectangle", "gstRoundSquare", "gstEllipse",   "gstStar",
                         "gstPolyGon",   "gstDiamond",     "gstTriangleUp"};
  // Paired with kinds by index, so both arrays need seven entries; stBrushOpaque appears twice to
  // keep them the same length.
  const char* surfaces[] = {
      "stBrushTransparent",     "stBrushOpaque",          "stBrushImage", "stGradientFill",
      "stBrush50PercentOpaque", "stBrush25PercentOpaque", "stBrushOpaque"};
  // The bound 7 must match the length of kinds and surfaces.
  for (int i = 0; i < 7; ++i) {
    shapes += Element("TvdShape", "Shape" + std::to_string(i),
                      "  Left = " + std::to_string(10 + 40 * i) +
                          "\n  Top = 10\n  Width = 38\n  Height = 30\n  OutlineWidth = 2\n"
                          "  ShadowOrient = soLowerRight\n  ShadowFill = sf50Percent\n  Shape = " +
                          kinds[i] + "\n  SurfaceType = " + surfaces[i] + "\n");
  }
  pages.emplace_back("shapes", shapes);
  return pages;
}

}  // namespace

// The picture blocks are built once and serve both the picture seeds and the pages that embed
// them.
void WriteUiSeeds(const std::string& folder, const std::vector<std::string>& page_texts,
                  const std::vector<std::string>& mp3_files) {
  const fs::path root(folder);
  const auto blocks = PictureBlocks();
  for (const auto& [name, block] : blocks) WriteSeed(root / "picture" / (name + ".bin"), block);

  // Each text file becomes page/STEM.pmp: "menu.txt" gives "menu.pmp".
  for (const std::string& text_file : page_texts) {
    const Bytes text = ReadFile(text_file);
    WritePage(root / "page" / (fs::path(text_file).stem().string() + ".pmp"),
              std::string(text.begin(), text.end()));
  }
  // Named apart from the demo pages, which have a page of shapes too.
  for (const auto& [name, text] : KindPages(blocks)) {
    WritePage(root / "page" / ("kinds-" + name + ".pmp"), text);
  }

  // Every break is "\r\n", so the profile target requires it to print back unchanged; it also has
  // the title and first page the player reads at start.
  WriteSeed(root / "profile" / "demo.pll",
            "[Main]\r\nTitle=Demo menu\r\nName=demo\r\nWidth=640\r\nHeight=480\r\n\r\n"
            "[Pages]\r\nPage0=start\r\n");
  // Uses only "\n" breaks, with a spaced and a lower-case section name, prefixed numbers, a quoted
  // value, a second [Main] section and a line with no '='.
  WriteSeed(root / "profile" / "odd.pll",
            "\xEF\xBB\xBF; comment\n[ main ]\nwidth = $280\nHEIGHT=0x1E0\ntitle=\"  quoted  \"\n"
            "[Pages]\npage0='..\\Pages\\Start'\n[Main]\nTitle=second\nnoequals\n");

  WriteSeed(root / "points" / "triangle.txt",
            "\x40\x30\x00"
            "0, 0\nWIDTH, HEIGHT / 2\n0, HEIGHT\n");
  // The first three bytes give the button: width 1 + 0x50 % 160 = 81, height 1 + 0x20 % 120 = 33,
  // orientation 1 % 4 = 1; the list then mixes spacing, nested signs and integer arithmetic.
  WriteSeed(root / "points" / "turned.txt",
            "\x50\x20\x01"
            "(WIDTH - 1) / 2, 0\nWIDTH-1, HEIGHT*2/3\n-(-5), +HEIGHT\n 0 , 10 \n");

  // Each stream as it is, not seekable, and without its size, played.
  for (const std::string& file : mp3_files) {
    const Bytes mp3 = ReadFile(file);
    const std::string stem = fs::path(file).stem().string();
    // One leading byte of flags, then the whole file; the flags show in decimal in the name, so
    // stem "a" with 0x0A gives "a-10.bin".
    for (std::uint8_t flags : {0x00, 0x01, 0x0A}) {
      Bytes seed{flags};
      seed.insert(seed.end(), mp3.begin(), mp3.end());
      WriteSeed(root / "decoder_stream" / (stem + "-" + std::to_string(flags) + ".bin"), seed);
    }
  }
}

}  // namespace menu::fuzz
