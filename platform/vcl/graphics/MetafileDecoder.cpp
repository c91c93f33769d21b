#include "platform/vcl/graphics/MetafileDecoder.h"

#include "platform/vcl/graphics/ByteReader.h"
#include "platform/vcl/graphics/MetafilePlayer.h"

namespace menu {

bool MetafileDecoder::IsEnhanced(ByteSpan data) {
  // Record type 1, and " EMF" at offset 40.
  return data.size() >= 44 && ByteReader(data).U32() == 1u &&
         ByteReader(data, 40).U32() == 0x464D4520u;
}

bool MetafileDecoder::Recognizes(ByteSpan data) const {
  ByteReader r(data);
  auto first = r.U32();
  if (!first) return false;
  if (*first == 0x9AC6CDD7u) return true;  // placeable Windows metafile
  if (IsEnhanced(data)) return true;
  // A plain Windows metafile header: type 1 or 2, header size 9 words, version 1 or 3.
  ByteReader w(data);
  auto type = w.U16();
  auto headerWords = w.U16();
  auto version = w.U16();
  return type && headerWords && version && (*type == 1 || *type == 2) && *headerWords == 9 &&
         (*version == 0x0100 || *version == 0x0300);
}

QImage MetafileDecoder::Decode(ByteSpan data) const {
  if (!Recognizes(data)) throw EInvalidGraphic(std::string(kInvalidMetafile));
  QImage picture = IsEnhanced(data) ? metafile::PlayEmf(data) : metafile::PlayWmf(data);
  return picture.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace menu
