#pragma once
// Windows metafiles (.wmf, placeable or not, and enhanced .emf) are recognised but not drawn
// yet: decoding one raises EInvalidGraphic "Metafile pictures are not supported".

#include "platform/vcl/graphics/GraphicDecoder.h"

namespace menu {

inline constexpr std::string_view kMetafileUnsupported = "Metafile pictures are not supported";
inline constexpr std::string_view kInvalidMetafile = "Metafile is not valid";

class MetafileDecoder final : public GraphicDecoder {
 public:
  std::string_view Kind() const override { return "Metafile"; }
  bool Recognizes(ByteSpan data) const override;
  // Always raises: kMetafileUnsupported for a metafile, kInvalidMetafile for anything else.
  QImage Decode(ByteSpan data) const override;
};

}  // namespace menu
