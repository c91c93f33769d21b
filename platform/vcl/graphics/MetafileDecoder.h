#pragma once
// Windows metafiles: placeable and plain .wmf, and enhanced .emf. Their records are played
// onto a picture of the metafile's own size (MetafilePlayer.h): a placeable file's box at its
// units per inch, an enhanced file's frame (or bounds), a plain file's window, at 96 pixels per
// inch. Where nothing is drawn the picture is transparent. Damaged files raise EInvalidGraphic
// "Metafile is not valid".

#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu {

inline constexpr std::string_view kInvalidMetafile = "Metafile is not valid";

class MetafileDecoder final : public GraphicDecoder {
 public:
  std::string_view Kind() const override { return "Metafile"; }
  bool Recognizes(ByteSpan data) const override;
  QImage Decode(ByteSpan data) const override;
  // Whether the data begins like an enhanced metafile.
  static bool IsEnhanced(ByteSpan data);
};

}  // namespace menu
