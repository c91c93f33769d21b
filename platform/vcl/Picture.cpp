/*
 * Loads, saves and streams pictures of several file kinds as graphics that all paint through a
 * QImage. Each graphic keeps the bytes it was loaded from next to a decoded image. TBitmap also
 * offers a canvas and scan lines, and drawing through them drops the kept bytes, so saving encodes
 * the pixels again. TPicture owns one graphic at a time and passes the graphic's changes on
 * through its own OnChange. It streams the graphic as a length-prefixed class name followed by the
 * graphic's data block, so reading creates the right kind by name.
 */
#include "platform/vcl/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/classbuilder.h"
#include "core/codepage.h"
#include "core/exceptions.h"
#include "platform/system/Paths.h"
#include "platform/vcl/graphics/BmpDecoder.h"
#include "platform/vcl/graphics/ByteReader.h"
#include "platform/vcl/graphics/IcoDecoder.h"
#include "platform/vcl/graphics/JpegDecoder.h"
#include "platform/vcl/graphics/MetafileDecoder.h"
#include "platform/vcl/graphics/TransparentColor.h"

namespace menu {
namespace {

// The stream from its position to its end, refused past the file size limit.
std::vector<std::uint8_t> ReadRest(TStream& stream) {
  // A stream already past its end counts as zero bytes left and gives an empty vector. Above
  // kMaxPictureFileBytes the load is refused before anything is allocated.
  std::int64_t left = std::max<std::int64_t>(stream.Size() - stream.Position(), 0);
  if (left > kMaxPictureFileBytes) throw EInvalidGraphic(std::string(kPictureFileTooLarge));
  std::vector<std::uint8_t> data(static_cast<std::size_t>(left));
  stream.ReadBuffer(data.data(), left);
  return data;
}

// Reads a little-endian 32-bit count. raw[3] is widened to unsigned before the 24-bit shift. The
// bytes FF FF FF FF give -1, which ReadPart then refuses.
std::int32_t ReadSize(TStream& block, std::string_view invalid) {
  std::uint8_t raw[4];
  if (block.Read(raw, 4) != 4) throw EInvalidGraphic(std::string(invalid));
  return static_cast<std::int32_t>(raw[0] | (raw[1] << 8) | (raw[2] << 16) |
                                   (static_cast<std::uint32_t>(raw[3]) << 24));
}

void WriteSize(TStream& block, std::int64_t size) {
  // Only the low 32 bits of the size are written.
  auto v = static_cast<std::uint32_t>(size);
  std::uint8_t raw[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  block.WriteBuffer(raw, 4);
}

// `size` bytes of the block, which must hold them.
std::vector<std::uint8_t> ReadPart(TStream& block, std::int64_t size, std::string_view invalid) {
  // A negative count, or one larger than what is left in the block, is refused, so a damaged size
  // cannot cause a huge allocation or a short read.
  if (size < 0 || size > block.Size() - block.Position()) {
    throw EInvalidGraphic(std::string(invalid));
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  block.ReadBuffer(data.data(), size);
  return data;
}

void WriteBytes(TStream& stream, const std::vector<std::uint8_t>& data) {
  stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

Bitmap24 DeepCopy(const Bitmap24& source) {
  Bitmap24 copy = source;
  // copy() gives the new bitmap its own pixel buffer, so drawing on one bitmap never shows in the
  // other.
  copy.Image() = source.Image().copy();
  return copy;
}

}  // namespace

// ---- TGraphic

const ClassInfo& TGraphic::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TGraphic>("TGraphic", &TPersistent::StaticClassInfo()).Abstract().Build();
  return info;
}

void TGraphic::SetTransparent(bool value) {
  // Changed fires only on a real change, so setting the same value raises no notification.
  if (transparent_ == value) return;
  transparent_ = value;
  Changed();
}

void TGraphic::Changed() {
  if (OnChange) OnChange();
}

void TGraphic::Draw(TCanvas& canvas, int x, int y) const {
  if (Empty()) return;
  canvas.Draw(x, y, Image());
}

void TGraphic::Draw(TCanvas& canvas, const TRect& r) const {
  if (Empty()) return;
  // At the same size the image is drawn unscaled; any other rectangle stretches it to fit.
  if (r.Width() == Width() && r.Height() == Height()) {
    canvas.Draw(r.Left, r.Top, Image());
  } else {
    canvas.StretchDraw(r, Image());
  }
}

void TGraphic::LoadFromStream(TStream& stream) { LoadFromBytes(ReadRest(stream)); }

void TGraphic::SaveToStream(TStream& stream) const { WriteBytes(stream, SaveToBytes()); }

void TGraphic::LoadFromFile(const std::string& path) {
  TFileStream file(path, TFileStream::Mode::Read);
  LoadFromStream(file);
}

void TGraphic::SaveToFile(const std::string& path) const {
  // The bytes are built before the file is created, so a failing encode leaves no empty or
  // truncated file behind.
  std::vector<std::uint8_t> data = SaveToBytes();
  TFileStream file(path, TFileStream::Mode::Create);
  WriteBytes(file, data);
}

void TGraphic::ReadData(TStream& block) {
  // The block holds a 4-byte size and then that many bytes of file. A size that does not fit
  // within the block throws EInvalidGraphic.
  std::int32_t size = ReadSize(block, InvalidMessage());
  LoadFromBytes(ReadPart(block, size, InvalidMessage()));
}

void TGraphic::WriteData(TStream& block) const {
  std::vector<std::uint8_t> data = SaveToBytes();
  WriteSize(block, static_cast<std::int64_t>(data.size()));
  WriteBytes(block, data);
}

std::unique_ptr<TGraphic> TGraphic::Clone() const {
  // NewOfKind gives an empty graphic of the same kind, and Assign then fills it.
  std::unique_ptr<TGraphic> copy = NewOfKind();
  copy->Assign(this);
  return copy;
}

// ---- TBitmap

const ClassInfo& TBitmap::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TBitmap>("TBitmap", &TGraphic::StaticClassInfo()).Build();
  return info;
}

TBitmap::~TBitmap() {
  // The canvas's painter ends while the pixels it draws on still exist.
  canvas_.reset();
}

std::string_view TBitmap::InvalidMessage() const { return kInvalidBitmap; }

void TBitmap::AttachCanvas() {
  // An empty bitmap gets a 1x1 scratch image, so the canvas always has a surface. Drawing there
  // never reaches pixels_.
  if (pixels_.Empty()) {
    if (scratch_.isNull()) scratch_ = QImage(1, 1, QImage::Format_RGB32);
    canvas_->Attach(&scratch_);
  } else {
    canvas_->Attach(&pixels_.Image());
  }
}

void TBitmap::ReplacePixels(Bitmap24 next) {
  // A painter must never outlive the memory it draws on.
  bool drawing = canvas_ && canvas_->HandleAllocated();
  if (drawing) canvas_->Detach();
  pixels_ = std::move(next);
  // The kept file bytes no longer match the new pixels, so they are dropped, and a canvas is
  // attached again only if it was attached before.
  file_.clear();
  if (drawing) AttachCanvas();
}

TCanvas& TBitmap::Canvas() {
  // The canvas is created on first use and attached to the current pixels.
  if (!canvas_) canvas_ = std::make_unique<TCanvas>();
  if (!canvas_->HandleAllocated()) AttachCanvas();
  file_.clear();  // whoever asks for the canvas is about to draw
  return *canvas_;
}

std::uint8_t* TBitmap::ScanLine(int row) {
  file_.clear();
  // A row taken from pixels shared with a copy makes them private first; a painter on the
  // old memory is moved over to the new.
  if (canvas_ && canvas_->HandleAllocated() && !pixels_.Empty() && !pixels_.Image().isDetached()) {
    canvas_->Detach();
    std::uint8_t* line = pixels_.ScanLine(row);
    AttachCanvas();
    return line;
  }
  return pixels_.ScanLine(row);
}

// Negative sizes clamp to zero. The overlapping top-left part is copied at three bytes per pixel.
// Going from 100x50 to 80x60 copies 50 rows of 240 bytes each.
void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  Bitmap24 next(width, height);
  if (!next.Empty() && !pixels_.Empty()) {
    int rows = std::min(height, Height());
    auto bytes = static_cast<std::size_t>(std::min(width, Width())) * 3;
    const Bitmap24& old = pixels_;
    for (int y = 0; y < rows; ++y) std::memcpy(next.ScanLine(y), old.ScanLine(y), bytes);
  }
  ReplacePixels(std::move(next));
  Changed();
}

TColor TBitmap::TransparentColor() const {
  // An explicit colour wins, with its top byte cleared. Otherwise the first pixel of the bottom
  // row is used, stored blue, green, red. An empty bitmap gives black.
  if (transparent_color_ != clDefault) return ColorToRGB(transparent_color_) & 0xFFFFFF;
  if (pixels_.Empty()) return clBlack;
  const std::uint8_t* bottom = pixels_.ScanLine(Height() - 1);
  return RGB(bottom[2], bottom[1], bottom[0]);
}

void TBitmap::SetTransparentColor(TColor color) {
  if (transparent_color_ == color) return;
  transparent_color_ = color;
  Changed();
}

void TBitmap::KeepPaintPicture(const QImage& picture, qint64 pixels_key, bool transparent,
                               TColor key) const {
  paint_ = picture;
  paint_key_ = pixels_key;
  paint_transparent_ = transparent;
  paint_color_ = key;
}

QImage TBitmap::Image() const {
  if (pixels_.Empty()) return {};
  // While a canvas may be drawing, the pixels can change without a trace, so nothing is kept.
  bool drawing = canvas_ && canvas_->HandleAllocated();
  // Without transparency the key is 0, so the cached picture does not depend on a colour.
  TColor key = transparent_ ? TransparentColor() : 0;
  qint64 stamp = pixels_.Image().cacheKey();
  // The kept picture is reused only while the pixels are unchanged (same cacheKey) and the
  // transparency mode and key colour match.
  if (!drawing && !paint_.isNull() && paint_key_ == stamp && paint_transparent_ == transparent_ &&
      paint_color_ == key) {
    return paint_;
  }
  QImage out;
  if (!transparent_) {
    out = pixels_.Image().convertToFormat(QImage::Format_RGB32);
  } else {
    // With transparency on, pixels of the key colour are cut out into an image that carries alpha.
    out = KeyOutColor(pixels_.Image(), key, QImage::Format_ARGB32_Premultiplied);
  }
  if (!drawing) KeepPaintPicture(out, stamp, transparent_, key);
  return out;
}

void TBitmap::LoadFromBytes(ByteSpan file) {
  if (file.empty()) {
    ReplacePixels({});
    Changed();
    return;
  }
  // The decoded image is made opaque once and used both as the pixels and as the kept paint
  // picture, so the first paint without transparency needs no conversion.
  const QImage opaque = Bitmap24::OpaqueImage(BmpDecoder().Decode(file));
  ReplacePixels(Bitmap24::FromImage(opaque));
  // file_ is set after ReplacePixels, which clears it.
  file_.assign(file.begin(), file.end());
  // The picture to paint while it shows without a transparent colour, as Image() would make it
  // from the pixels.
  KeepPaintPicture(opaque, pixels_.Image().cacheKey(), false, 0);
  Changed();
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const {
  if (pixels_.Empty()) return {};
  // A bitmap left unchanged since loading saves its original bytes; otherwise the pixels are
  // encoded again.
  if (!file_.empty()) return file_;
  QByteArray bmp = EncodeBmp24(pixels_.Image());
  return {bmp.begin(), bmp.end()};
}

void TBitmap::Assign(const TPersistent* source) {
  if (source == this) return;
  if (source == nullptr) {
    ReplacePixels({});
  } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    // A bitmap source gives its pixels as a private copy, together with its file bytes and
    // transparency settings. Any other graphic gives only its painted image, and this bitmap keeps
    // its own transparency settings.
    ReplacePixels(DeepCopy(bitmap->pixels_));
    file_ = bitmap->file_;
    transparent_ = bitmap->transparent_;
    transparent_color_ = bitmap->transparent_color_;
  } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    ReplacePixels(Bitmap24::FromImage(graphic->Image()));
  } else {
    TGraphic::Assign(source);
    return;
  }
  Changed();
}

// ---- TJPEGImage

const ClassInfo& TJPEGImage::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TJPEGImage>("TJPEGImage", &TGraphic::StaticClassInfo()).Build();
  return info;
}

void TJPEGImage::LoadFromBytes(ByteSpan file) {
  QImage image;
  if (!file.empty()) {
    // Bytes that are not recognised as JPEG throw before any state changes, so the old picture
    // stays. Empty bytes give an empty image.
    if (!JpegDecoder().Recognizes(file)) throw EInvalidGraphic(std::string(kInvalidJpeg));
    image = JpegDecoder().Decode(file);
    image.convertTo(QImage::Format_RGB32);
  }
  image_ = std::move(image);
  file_.assign(file.begin(), file.end());
  Changed();
}

void TJPEGImage::Assign(const TPersistent* source) {
  if (source == this) return;
  if (source == nullptr) {
    file_.clear();
    image_ = QImage();
  } else if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(source)) {
    file_ = jpeg->file_;
    image_ = jpeg->image_;
    transparent_ = jpeg->transparent_;
  } else {
    TGraphic::Assign(source);
    return;
  }
  Changed();
}

// ---- TGIFImage

const ClassInfo& TGIFImage::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TGIFImage>("TGIFImage", &TGraphic::StaticClassInfo()).Build();
  return info;
}

void TGIFImage::LoadFromBytes(ByteSpan file) {
  GifAnimation animation;
  if (!file.empty()) {
    // An animation already kept for these bytes is reused. Otherwise the bytes are decoded, every
    // frame is converted, and the result is kept for the next load.
    if (std::optional<GifAnimation> kept = KeptGifAnimation(file)) {
      animation = std::move(*kept);
    } else {
      animation = DecodeGifAnimation(file);
      for (GifFrame& frame : animation.frames) {
        frame.image.convertTo(QImage::Format_ARGB32_Premultiplied);
      }
      KeepGifAnimation(file, animation);
    }
  }
  animation_ = std::move(animation);
  file_.assign(file.begin(), file.end());
  // Each load sets transparency from the frames: on if any frame has transparent pixels,
  // overwriting an earlier SetTransparent.
  transparent_ = std::any_of(animation_.frames.begin(), animation_.frames.end(),
                             [](const GifFrame& f) { return f.transparent; });
  Changed();
}

QImage TGIFImage::FrameImage(int index) const {
  // An index out of range gives an empty image; FrameDelay gives 0 in that case.
  if (index < 0 || index >= FrameCount()) return {};
  return animation_.frames[static_cast<std::size_t>(index)].image;
}

int TGIFImage::FrameDelay(int index) const {
  if (index < 0 || index >= FrameCount()) return 0;
  return animation_.frames[static_cast<std::size_t>(index)].delayMs;
}

void TGIFImage::Assign(const TPersistent* source) {
  if (source == this) return;
  if (source == nullptr) {
    file_.clear();
    animation_ = GifAnimation();
    transparent_ = false;
  } else if (const auto* gif = dynamic_cast<const TGIFImage*>(source)) {
    file_ = gif->file_;
    animation_ = gif->animation_;
    transparent_ = gif->transparent_;
  } else {
    TGraphic::Assign(source);
    return;
  }
  Changed();
}

// ---- TIcon

const ClassInfo& TIcon::StaticClassInfo() {
  static const ClassInfo info = ClassBuilder<TIcon>("TIcon", &TGraphic::StaticClassInfo()).Build();
  return info;
}

std::string_view TIcon::InvalidMessage() const { return kInvalidIcon; }

void TIcon::LoadFromBytes(ByteSpan file) {
  QImage image;
  if (!file.empty()) {
    // As with JPEG, unrecognised bytes throw before anything is replaced.
    if (!IcoDecoder().Recognizes(file)) throw EInvalidGraphic(std::string(kInvalidIcon));
    image = IcoDecoder().Decode(file);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
  }
  image_ = std::move(image);
  file_.assign(file.begin(), file.end());
  // Any decoded icon counts as transparent; an empty one does not.
  transparent_ = !image_.isNull();
  Changed();
}

// Icons take the whole rest of the block as the file, with no 4-byte size in front, and WriteData
// writes file_ the same way.
void TIcon::ReadData(TStream& block) { LoadFromBytes(ReadRest(block)); }

void TIcon::WriteData(TStream& block) const { WriteBytes(block, file_); }

void TIcon::Assign(const TPersistent* source) {
  if (source == this) return;
  if (source == nullptr) {
    file_.clear();
    image_ = QImage();
    transparent_ = false;
  } else if (const auto* icon = dynamic_cast<const TIcon*>(source)) {
    file_ = icon->file_;
    image_ = icon->image_;
    transparent_ = icon->transparent_;
  } else {
    TGraphic::Assign(source);
    return;
  }
  Changed();
}

// ---- TMetafile

const ClassInfo& TMetafile::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TMetafile>("TMetafile", &TGraphic::StaticClassInfo()).Build();
  return info;
}

std::string_view TMetafile::InvalidMessage() const { return kInvalidMetafile; }

void TMetafile::LoadFromBytes(ByteSpan file) {
  if (file.empty()) {
    Assign(nullptr);
    return;
  }
  // Keep decodes before it assigns, so a decode that throws leaves the old metafile in place.
  Keep(file);
  Changed();
}

void TMetafile::Keep(ByteSpan file) {
  QImage image = MetafileDecoder().Decode(file);
  image.convertTo(QImage::Format_ARGB32_Premultiplied);
  file_.assign(file.begin(), file.end());
  image_ = std::move(image);
  enhanced_ = MetafileDecoder::IsEnhanced(file);
  // Where the records draw nothing, the surface beneath shows.
  transparent_ = true;
}

void TMetafile::ReadData(TStream& block) {
  std::int32_t size = ReadSize(block, kInvalidMetafile);
  // The stored size counts its own 4 bytes: 104 means 100 bytes of file, and 4 or less means an
  // empty metafile.
  if (size <= 4) {
    Assign(nullptr);
    return;
  }
  Keep(ReadPart(block, static_cast<std::int64_t>(size) - 4, kInvalidMetafile));
  Changed();
}

void TMetafile::WriteData(TStream& block) const {
  // Adds the size field's own 4 bytes, matching what ReadData subtracts.
  WriteSize(block, static_cast<std::int64_t>(file_.size()) + 4);
  WriteBytes(block, file_);
}

void TMetafile::Assign(const TPersistent* source) {
  if (source == this) return;
  if (source == nullptr) {
    file_.clear();
    image_ = QImage();
    enhanced_ = false;
    transparent_ = false;
  } else if (const auto* meta = dynamic_cast<const TMetafile*>(source)) {
    file_ = meta->file_;
    image_ = meta->image_;
    enhanced_ = meta->enhanced_;
    transparent_ = meta->transparent_;
  } else {
    TGraphic::Assign(source);
    return;
  }
  Changed();
}

// ---- TPicture

const ClassInfo& TPicture::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TPicture>("TPicture", &TPersistent::StaticClassInfo()).Build();
  return info;
}

TPicture::~TPicture() {
  if (graphic_) graphic_->OnChange = nullptr;
}

void TPicture::Changed() {
  if (OnChange) OnChange();
}

void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
  // The old graphic is unhooked before it is dropped, and the new graphic's changes then reach
  // this picture. Changed fires once after the swap, even when both graphics are null.
  if (graphic_) graphic_->OnChange = nullptr;
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = [this] { Changed(); };
  Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  // Assigning the picture its own graphic does nothing. Any other graphic is cloned, so the
  // picture never shares the caller's object; null empties it.
  if (graphic != nullptr && graphic == graphic_.get()) return;
  Take(graphic != nullptr ? graphic->Clone() : nullptr);
}

TBitmap* TPicture::Bitmap() {
  // A non-bitmap graphic is replaced by a bitmap holding its image. The original kind is lost, so
  // later saves write a bitmap. An empty graphic gives an empty bitmap.
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return bitmap;
  auto bitmap = std::make_unique<TBitmap>();
  if (graphic_ && !graphic_->Empty()) bitmap->Assign(graphic_.get());
  TBitmap* result = bitmap.get();
  Take(std::move(bitmap));
  return result;
}

void TPicture::LoadFromFile(const std::string& path) {
  std::string ext = ExtractFileExt(path);
  std::unique_ptr<TGraphic> graphic = NewGraphicForExtension(ext);
  // An unknown extension throws; the extension is converted with Utf8ToCp1251 for the message. The
  // file loads into a new graphic before Take, so a failed load keeps the current one.
  if (!graphic) throw EInvalidGraphic(Format(kUnknownPictureExtension, {Utf8ToCp1251(ext)}));
  graphic->LoadFromFile(path);
  Take(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& path) const {
  // An empty picture saves nothing and creates no file.
  if (graphic_) graphic_->SaveToFile(path);
}

void TPicture::Assign(const TPersistent* source) {
  if (source == this) return;
  if (source == nullptr) {
    Take(nullptr);
  } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
    SetGraphic(picture->Graphic());
  } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(source);
  }
}

void TPicture::AssignTo(TPersistent* dest) const {
  if (auto* graphic = dynamic_cast<TGraphic*>(dest)) {
    // The destination graphic receives this picture's graphic, or null when the picture is empty.
    graphic->Assign(graphic_.get());
  } else {
    TPersistent::AssignTo(dest);
  }
}

void TPicture::DefineExtraProperties(TFiler& filer) {
  filer.DefineBinaryProperty(
      "Data", [this](TStream& block) { ReadData(block); },
      [this](TStream& block) { WriteData(block); }, graphic_ != nullptr);
}

void TPicture::ReadData(TStream& block) {
  // The block holds one length byte, the class name, and then that graphic's own data. "TBitmap"
  // is stored as 7 followed by its seven characters.
  std::uint8_t length = 0;
  if (block.Read(&length, 1) != 1) throw EInvalidGraphic(std::string(kInvalidPictureData));
  std::string class_name(length, '\0');
  if (block.Read(class_name.data(), length) != length) {
    throw EInvalidGraphic(std::string(kInvalidPictureData));
  }
  // An unknown kind leaves the picture empty; the rest of the block is not looked at.
  std::unique_ptr<TGraphic> graphic = NewGraphicByClassName(class_name);
  if (graphic) graphic->ReadData(block);
  Take(std::move(graphic));
}

void TPicture::WriteData(TStream& block) const {
  if (!graphic_) return;
  const std::string& name = graphic_->ClassName();
  // Names longer than 255 bytes are cut to fit the length byte.
  auto length = static_cast<std::uint8_t>(std::min<std::size_t>(name.size(), 255));
  block.WriteBuffer(&length, 1);
  block.WriteBuffer(name.data(), length);
  graphic_->WriteData(block);
}

// ---- Kinds by name

std::unique_ptr<TGraphic> NewGraphicByClassName(std::string_view class_name) {
  // Names must match exactly, case included; any other name gives null.
  if (class_name == "TBitmap") return std::make_unique<TBitmap>();
  if (class_name == "TJPEGImage") return std::make_unique<TJPEGImage>();
  if (class_name == "TGIFImage") return std::make_unique<TGIFImage>();
  if (class_name == "TIcon") return std::make_unique<TIcon>();
  if (class_name == "TMetafile") return std::make_unique<TMetafile>();
  return nullptr;
}

std::unique_ptr<TGraphic> NewGraphicForExtension(std::string_view extension) {
  // The extension keeps its dot and is compared in lower case, so ".JPG" and ".Jpeg" both give a
  // JPEG image.
  std::string ext = AsciiLowerCase(extension);
  if (ext == ".bmp" || ext == ".dib") return std::make_unique<TBitmap>();
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif") {
    return std::make_unique<TJPEGImage>();
  }
  if (ext == ".gif") return std::make_unique<TGIFImage>();
  if (ext == ".ico") return std::make_unique<TIcon>();
  if (ext == ".wmf" || ext == ".emf") return std::make_unique<TMetafile>();
  return nullptr;
}

// ---- Graphics held directly

void LoadGraphicData(TGraphic& graphic, TStream& block) { graphic.LoadFromBytes(ReadRest(block)); }

// Writes the graphic's raw bytes with no class name or size in front, the form LoadGraphicData
// reads back.
void SaveGraphicData(const TGraphic& graphic, TStream& block) {
  WriteBytes(block, graphic.SaveToBytes());
}

void DefineGraphicData(TFiler& filer, TGraphic& graphic) {
  // The Data property is written only for a graphic that is not empty.
  filer.DefineBinaryProperty(
      "Data", [&graphic](TStream& block) { LoadGraphicData(graphic, block); },
      [&graphic](TStream& block) { SaveGraphicData(graphic, block); }, !graphic.Empty());
}

}  // namespace menu
