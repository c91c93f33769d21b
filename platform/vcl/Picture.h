#pragma once
// Pictures: the graphic kinds a page may hold (bitmap, JPEG, GIF, icon, metafile) and the
// picture container that holds one of them and stores it as its defined property "Data".
//
// A picture's "Data" block is a short string with the class name of the graphic, then the
// graphic's own data: "TBitmap", "TJPEGImage" and "TGIFImage" put a 4-byte size before their
// file, "TIcon" takes the rest of the block, "TMetafile" puts a 4-byte size that counts
// itself. An unknown class name leaves the picture empty. Every length is checked against the
// block; damaged data raises EInvalidGraphic and leaves the picture as it was.

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/persistent.h"
#include "core/stream.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/graphics/Bitmap24.h"
#include "platform/vcl/graphics/GifDecoder.h"
#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu {

inline constexpr std::string_view kInvalidJpeg = "JPEG image is not valid";
inline constexpr std::string_view kInvalidPictureData = "Picture data is not valid";
inline constexpr std::string_view kUnknownPictureExtension = "Unknown picture file extension (%s)";
inline constexpr std::string_view kPictureFileTooLarge = "Picture file is too large";

// Picture files larger than this are refused before anything is read.
inline constexpr std::int64_t kMaxPictureFileBytes = 256ll * 1024 * 1024;

class TGraphic : public TPersistent {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Whether parts of the graphic let the surface beneath show (bitmaps: the transparent
  // colour; GIFs and icons: their own transparent pixels).
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool value);

  // The pixels as drawn, 32-bit, with alpha 0 where the surface shows through; null when
  // there is nothing to draw.
  virtual QImage Image() const = 0;

  // Unscaled with the top-left corner at (x, y), or scaled to fill `r`.
  void Draw(TCanvas& canvas, int x, int y) const;
  void Draw(TCanvas& canvas, const TRect& r) const;
  void StretchDraw(TCanvas& canvas, const TRect& r) const { Draw(canvas, r); }

  // The graphic's own file: LoadFromStream takes the stream from its position to its end.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  // `path` is a file-system path (UTF-8).
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;
  // The file as bytes; empty data gives an empty graphic.
  virtual void LoadFromBytes(ByteSpan file) = 0;
  virtual std::vector<std::uint8_t> SaveToBytes() const = 0;

  // The graphic's part of a picture's "Data" block, after the class name. By default a
  // 4-byte size, then the file; size 0 is an empty graphic.
  virtual void ReadData(TStream& block);
  virtual void WriteData(TStream& block) const;

  // A new empty graphic of the same kind, and a copy.
  virtual std::unique_ptr<TGraphic> NewOfKind() const = 0;
  std::unique_ptr<TGraphic> Clone() const;

  // Raised after every change; the holding picture listens.
  std::function<void()> OnChange;
  // Tells the holder that the pixels changed (drawing code calls it after its last write).
  void Changed();

 protected:
  // The message of damaged data of this kind.
  virtual std::string_view InvalidMessage() const = 0;

  bool transparent_ = false;
};

// A 24-bit bitmap (three bytes a pixel, blue, green, red; rows padded to four bytes) that
// draws opaque, or with Transparent without the pixels of its transparent colour.
class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  TBitmap(int width, int height) { SetSize(width, height); }
  ~TBitmap() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool Empty() const override { return pixels_.Empty(); }
  int Width() const override { return pixels_.Width(); }
  int Height() const override { return pixels_.Height(); }
  // New size, keeping the top-left part of the pixels; new pixels are black.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }

  // Row `row`, 0 = top ("Scan line index out of range" outside). Writing through it is
  // allowed; call Changed() afterwards so holders repaint.
  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const { return pixels_.ScanLine(row); }
  int BytesPerLine() const { return pixels_.BytesPerLine(); }
  const Bitmap24& Pixels() const { return pixels_; }
  // A canvas that draws on the pixels; it stays valid for the bitmap's life.
  TCanvas& Canvas();

  // The colour not drawn when Transparent: the fixed colour, or with clDefault the colour of
  // the bottom-left pixel.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);

  QImage Image() const override;
  void LoadFromBytes(ByteSpan file) override;
  // The file it was loaded from while the pixels are unchanged, else a 24-bit BMP.
  std::vector<std::uint8_t> SaveToBytes() const override;
  std::unique_ptr<TGraphic> NewOfKind() const override { return std::make_unique<TBitmap>(); }
  // Takes a copy of another bitmap, or the pixels of any other graphic.
  void Assign(const TPersistent* source) override;

 protected:
  std::string_view InvalidMessage() const override;

 private:
  void ReplacePixels(Bitmap24 next);
  void AttachCanvas();

  Bitmap24 pixels_;
  QImage scratch_;                  // what the canvas of an empty bitmap draws on
  std::vector<std::uint8_t> file_;  // the loaded file while the pixels are as loaded
  TColor transparent_color_ = clDefault;
  std::unique_ptr<TCanvas> canvas_;
  // Keeps `picture` as what Image() gives for the pixels of `pixels_key`, shown with or
  // without the transparent colour `key`.
  void KeepPaintPicture(const QImage& picture, qint64 pixels_key, bool transparent,
                        TColor key) const;
  mutable QImage paint_;  // Image(), cached while nothing draws on the pixels
  mutable qint64 paint_key_ = 0;
  mutable TColor paint_color_ = 0;
  mutable bool paint_transparent_ = false;
};

// A JPEG picture: the file as loaded, decoded when loaded.
class TJPEGImage : public TGraphic {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool Empty() const override { return image_.isNull(); }
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  QImage Image() const override { return image_; }
  void LoadFromBytes(ByteSpan file) override;
  std::vector<std::uint8_t> SaveToBytes() const override { return file_; }
  std::unique_ptr<TGraphic> NewOfKind() const override { return std::make_unique<TJPEGImage>(); }
  void Assign(const TPersistent* source) override;

 protected:
  std::string_view InvalidMessage() const override { return kInvalidJpeg; }

 private:
  std::vector<std::uint8_t> file_;
  QImage image_;
};

// A GIF picture with all its frames and their delays; it draws as its first frame.
class TGIFImage : public TGraphic {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool Empty() const override { return animation_.frames.empty(); }
  int Width() const override { return animation_.size.width(); }
  int Height() const override { return animation_.size.height(); }
  QImage Image() const override { return FrameImage(0); }
  void LoadFromBytes(ByteSpan file) override;
  std::vector<std::uint8_t> SaveToBytes() const override { return file_; }
  std::unique_ptr<TGraphic> NewOfKind() const override { return std::make_unique<TGIFImage>(); }
  void Assign(const TPersistent* source) override;

  // The frames composed as a viewer shows them, with delay and disposal; the frame pictures
  // are premultiplied, ready to draw.
  const GifAnimation& Animation() const { return animation_; }
  int FrameCount() const { return static_cast<int>(animation_.frames.size()); }
  // The picture while frame `index` shows; null outside the frames.
  QImage FrameImage(int index) const;
  int FrameDelay(int index) const;  // milliseconds; 0 outside the frames

 protected:
  std::string_view InvalidMessage() const override { return kInvalidGif; }

 private:
  std::vector<std::uint8_t> file_;
  GifAnimation animation_;
};

// A Windows icon; it draws as the image Windows would pick, transparent where its mask says.
class TIcon : public TGraphic {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool Empty() const override { return image_.isNull(); }
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  QImage Image() const override { return image_; }
  void LoadFromBytes(ByteSpan file) override;
  std::vector<std::uint8_t> SaveToBytes() const override { return file_; }
  std::unique_ptr<TGraphic> NewOfKind() const override { return std::make_unique<TIcon>(); }
  void Assign(const TPersistent* source) override;
  // The rest of the block is the icon file.
  void ReadData(TStream& block) override;
  void WriteData(TStream& block) const override;

 protected:
  std::string_view InvalidMessage() const override;

 private:
  std::vector<std::uint8_t> file_;
  QImage image_;
};

// A Windows metafile (.wmf, placeable or plain, or .emf), from a file or from a page. Its
// records are played once, when it is loaded, onto a picture of the metafile's own size
// (MetafileDecoder.h), which is transparent where they draw nothing; the file is kept as it
// was, so that a page stores it back unchanged.
class TMetafile : public TGraphic {
 public:
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  bool Empty() const override { return file_.empty(); }
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  bool Enhanced() const { return enhanced_; }
  QImage Image() const override { return image_; }
  void LoadFromBytes(ByteSpan file) override;
  std::vector<std::uint8_t> SaveToBytes() const override { return file_; }
  std::unique_ptr<TGraphic> NewOfKind() const override { return std::make_unique<TMetafile>(); }
  void Assign(const TPersistent* source) override;
  // A 4-byte size that counts itself, then the metafile; 4 or less is empty.
  void ReadData(TStream& block) override;
  void WriteData(TStream& block) const override;

 protected:
  std::string_view InvalidMessage() const override;

 private:
  void Keep(ByteSpan file);
  std::vector<std::uint8_t> file_;
  QImage image_;
  bool enhanced_ = false;
};

// Holds one graphic (or none). Graphics are copied in and out: a picture never shares its
// graphic with anyone.
class TPicture : public TPersistent {
 public:
  TPicture() = default;
  ~TPicture() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // The graphic held, or null.
  TGraphic* Graphic() const { return graphic_.get(); }
  // Holds a copy of `graphic` (null: nothing).
  void SetGraphic(const TGraphic* graphic);
  // The graphic as a bitmap: a bitmap held is returned as it is; any other graphic is
  // replaced by a bitmap of its pixels; an empty picture gets an empty bitmap.
  TBitmap* Bitmap();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  // No graphic, or an empty one.
  bool Empty() const { return !graphic_ || graphic_->Empty(); }

  // The kind follows the extension: .bmp, .jpg/.jpeg, .gif, .ico, .wmf/.emf. `path` is a
  // file-system path (UTF-8). On failure the picture keeps what it held.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  // Copies a picture's graphic, a graphic, or with null empties the picture.
  void Assign(const TPersistent* source) override;
  void DefineExtraProperties(TFiler& filer) override;
  // The "Data" block.
  void ReadData(TStream& block);
  void WriteData(TStream& block) const;

  // Raised after every change of the graphic held or of its pixels.
  std::function<void()> OnChange;

 protected:
  void AssignTo(TPersistent* dest) const override;

 private:
  void Take(std::unique_ptr<TGraphic> graphic);
  void Changed();
  std::unique_ptr<TGraphic> graphic_;
};

// A new empty graphic for the class name of a "Data" block (compared exactly), or null.
std::unique_ptr<TGraphic> NewGraphicByClassName(std::string_view class_name);
// A new empty graphic for a file name extension (".bmp" ...; any letter case), or null.
std::unique_ptr<TGraphic> NewGraphicForExtension(std::string_view extension);

// The "Data" block of a graphic held directly by its owner (the images of bitmap buttons):
// the graphic's file without size prefix. An empty block is an empty graphic. Owners store
// it only when the graphic is not empty.
void LoadGraphicData(TGraphic& graphic, TStream& block);
void SaveGraphicData(const TGraphic& graphic, TStream& block);
// Declares that "Data" property on `filer` for `graphic`.
void DefineGraphicData(TFiler& filer, TGraphic& graphic);

}  // namespace menu
