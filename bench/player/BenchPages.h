/*
 * Generates page text for pmptool build to compile. BitmapData turns a one-colour 24 x 24 image
 * into the braces-and-hex form that a Picture.Data property takes. MixedPageText starts with four
 * panels and an image object, then adds 300 elements on a grid. Each element's object is preceded
 * by a TLabel object whose Caption holds the element's class name. Both functions only build
 * strings and share no state.
 */
#pragma once
// Pages for the player benchmarks, written in pmptool's text form.

#include <QImage>
#include <string>

#include "PictureFixtures.h"

namespace menu::bench {

// A picture's "Data" in text form: a 24 x 24 bitmap of one colour.
inline std::string BitmapData(QRgb colour) {
  QImage image(24, 24, QImage::Format_RGB32);
  image.fill(colour);
  // The image goes through BmpFile, then SizePrefixed, and the result becomes the payload of a
  // DataBlock tagged "TBitmap".
  const menu::pictures::Bytes data = menu::pictures::DataBlock(
      "TBitmap", menu::pictures::SizePrefixed(menu::pictures::BmpFile(image)));
  static const char* digits = "0123456789ABCDEF";
  std::string out = "{";
  // Each byte becomes two uppercase hex digits, high nibble first: 0xA5 gives "A5", so the text is
  // twice the block's length plus the braces.
  for (std::uint8_t b : data) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out + "}";
}

// A page named `name` of 300 mixed elements (static, hot and multi-line texts, static and hot
// pictures, drawn buttons) whose hot elements lead to the page `target`.
inline std::string MixedPageText(const std::string& name = "big",
                                 const std::string& target = "big") {
  // Both bitmaps are built once per page and pasted into every picture element that uses them.
  const std::string red = BitmapData(qRgb(255, 0, 0)), green = BitmapData(qRgb(0, 255, 0));
  // PCol1's Caption carries the page name, so two generated pages differ in more than their ToGo
  // targets.
  std::string t = "object PCol0: TPanel\n  Tag = 2\nend\nobject PCol1: TPanel\n  Caption = '" +
                  name +
                  "'\n"
                  "  Color = clNavy\nend\nobject PCol2: TPanel\n  Color = clTeal\nend\n"
                  "object PCol3: TPanel\nend\nobject PIm: TImage\nend\n";
  for (int i = 0; i < 300; ++i) {
    std::string n = std::to_string(i);
    // Twenty columns 30 apart, then a new row: i = 45 gives x = 160 and y = 70, and the 300
    // elements fill 15 rows ending at y = 430.
    std::string x = std::to_string(10 + (i % 20) * 30), y = std::to_string(10 + (i / 20) * 30);
    // i % 6 picks the kind, so each of the six kinds appears 50 times; the letter before the index
    // keeps object names unique.
    switch (i % 6) {
      case 0:
        t += "object TLabel\n  Caption = 'TvdTextSimple'\nend\nobject S" + n +
             ": TvdTextSimple\n  Left = " + x + "\n  Top = " + y + "\n  Caption = 'Text " + n +
             "'\n  Font.Height = -14\n  TextOptions.Style = fclsOutline\n  Transparent = "
             "True\nend\n";
        break;
      case 1:
        t += "object TLabel\n  Caption = 'TvdTextHot'\nend\nobject H" + n +
             ": TvdTextHot\n  Left = " + x + "\n  Top = " + y + "\n  Caption = 'Hot " + n +
             "'\n  Col1 = clYellow\n  Col2 = clRed\n  ToGo = '" + target +
             "'\n  Sound2 = 'hover.wav'\nend\n";
        break;
      case 3:
        t += "object TLabel\n  Caption = 'TvdImageSimple'\nend\nobject P" + n +
             ": TvdImageSimple\n  Left = " + x + "\n  Top = " + y +
             "\n  Width = 24\n  Height = 24\n  Picture.Data = " + red + "\nend\n";
        break;
      case 4:
        // The hot picture shows red at rest and green under the pointer, through PictureMove.Data.
        t += "object TLabel\n  Caption = 'TvdImageHot'\nend\nobject I" + n +
             ": TvdImageHot\n  Left = " + x + "\n  Top = " + y +
             "\n  Width = 24\n  Height = 24\n  Picture.Data = " + red +
             "\n  PictureMove.Data = " + green + "\n  ToGo = '" + target + "'\nend\n";
        break;
      case 5:
        t += "object TLabel\n  Caption = 'TvdButtonClassic'\nend\nobject B" + n +
             ": TvdButtonClassic\n  Left = " + x + "\n  Top = " + y +
             "\n  Width = 28\n  Height = 24\n  Caption = 'Go'\n  Shape = bsRoundRect\n"
             "  ShadeStyle = fbsHighlight\n  Col1 = clBlue\n  Col2 = clRed\n  ToGo = '" +
             target + "'\nend\n";
        break;
      // Only reached when i % 6 is 2.
      default:
        t += "object TLabel\n  Caption = 'TvdTextMultiline'\nend\nobject M" + n +
             ": TvdTextMultiline\n  Left = " + x + "\n  Top = " + y +
             "\n  Width = 28\n  Height = 28\n  Lines.Strings = (\n    'one'\n    'two')\nend\n";
    }
  }
  return t;
}

}  // namespace menu::bench
