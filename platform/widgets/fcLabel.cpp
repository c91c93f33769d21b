/*
 * Holds the text effect options used by fc labels and buttons, the line breaking and measuring
 * that give their size, and the drawing in several passes. TfcTextOptions owns a shadow and an
 * extrude sub-object and forwards their changes through its own Changed; a TfcLabel listens to it,
 * takes a new size and repaints. fcMeasureText and DrawfcText both go through Layout and
 * fcEffectGrowth, so the size measured matches the space the text is drawn into. DrawfcText reads
 * none of the extrude settings; they are only stored and copied.
 */
#include "platform/widgets/fcLabel.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/ControlProps.h"

namespace menu {

namespace {
constexpr std::string_view kStyleNames[] = {"fclsDefault", "fclsLowered", "fclsRaised",
                                            "fclsOutline"};
constexpr std::string_view kVAlignmentNames[] = {"vaTop", "vaVCenter", "vaBottom"};
constexpr std::string_view kLabelOrientationNames[] = {
    "fcoTopLeft",     "fcoTop",    "fcoTopRight",   "fcoRight",
    "fcoBottomRight", "fcoBottom", "fcoBottomLeft", "fcoLeft"};
}  // namespace

const EnumType kfcLabelStyleType("TfcLabelStyle", kStyleNames);
const EnumType kfcVAlignmentType("TfcVAlignment", kVAlignmentNames);
const EnumType kfcOrientationType("TfcOrientation", kLabelOrientationNames);

// ---- option sub-objects

const ClassInfo& TfcTextShadow::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TfcTextShadow>("TfcTextShadow", &TPersistent::StaticClassInfo())
          .Color("Color", &TfcTextShadow::Color, &TfcTextShadow::SetColor)
          .Default(clBtnShadow)
          .Bool("Enabled", &TfcTextShadow::Enabled, &TfcTextShadow::SetEnabled)
          .Default(0)
          .Int("XOffset", &TfcTextShadow::XOffset, &TfcTextShadow::SetXOffset)
          .Default(10)
          .Int("YOffset", &TfcTextShadow::YOffset, &TfcTextShadow::SetYOffset)
          .Default(10)
          .Build();
  return info;
}

// A source of another type goes to the base Assign. Changed fires once, after all four fields have
// been copied.
void TfcTextShadow::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TfcTextShadow*>(source);
  if (s == nullptr) return TPersistent::Assign(source);
  color_ = s->color_;
  enabled_ = s->enabled_;
  x_offset_ = s->x_offset_;
  y_offset_ = s->y_offset_;
  Changed();
}

const ClassInfo& TfcExtrudeEffects::StaticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TfcExtrudeEffects>("TfcExtrudeEffects", &TPersistent::StaticClassInfo())
          .Int("Depth", &TfcExtrudeEffects::depth)
          .Default(10)
          .Bool("Enabled", &TfcExtrudeEffects::enabled)
          .Default(0)
          .Color("FarColor", &TfcExtrudeEffects::farColor)
          .Default(clBlack)
          .Color("NearColor", &TfcExtrudeEffects::nearColor)
          .Default(clBlack)
          .Enum("Orientation", kfcOrientationType, &TfcExtrudeEffects::orientation)
          .Default(fcoBottomRight)
          .Bool("Striated", &TfcExtrudeEffects::striated)
          .Default(0)
          .Build();
  return info;
}

void TfcExtrudeEffects::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TfcExtrudeEffects*>(source);
  if (s == nullptr) return TPersistent::Assign(source);
  depth = s->depth;
  enabled = s->enabled;
  farColor = s->farColor;
  nearColor = s->nearColor;
  orientation = s->orientation;
  striated = s->striated;
  Changed();
}

// Changes in either sub-object are passed on as changes of the options, so one listener on the
// options hears them all.
TfcTextOptions::TfcTextOptions()
    : extrude_(std::make_unique<TfcExtrudeEffects>()), shadow_(std::make_unique<TfcTextShadow>()) {
  shadow_->OnChange = [this] { Changed(); };
  extrude_->OnChange = [this] { Changed(); };
}

const ClassInfo& TfcTextOptions::StaticClassInfo() {
  static const ClassInfo info = [] {
    using O = TfcTextOptions;
    ClassBuilder<O> b("TfcTextOptions", &TPersistent::StaticClassInfo());
    b.Enum("Alignment", kAlignmentType, &O::Alignment, &O::SetAlignment).Default(taLeftJustify);
    b.Object("ExtrudeEffects", &O::ExtrudeEffects, &O::SetExtrudeEffects);
    b.Color("HighlightColor", &O::HighlightColor, &O::SetHighlightColor).Default(clBtnHighlight);
    b.Int("LineSpacing", &O::LineSpacing, &O::SetLineSpacing).Default(5);
    b.Int("Orientation", &O::Orientation, &O::SetOrientation).Default(0);
    b.Color("OutlineColor", &O::OutlineColor, &O::SetOutlineColor).Default(clBlack);
    b.Color("ShadeColor", &O::ShadeColor, &O::SetShadeColor).Default(clBtnShadow);
    b.Object("Shadow", &O::Shadow, &O::SetShadow);
    b.Enum("Style", kfcLabelStyleType, &O::Style, &O::SetStyle).Default(fclsDefault);
    b.Enum("VAlignment", kfcVAlignmentType, &O::VAlignment, &O::SetVAlignment).Default(vaTop);
    b.Bool("WordWrap", &O::WordWrap, &O::SetWordWrap).Default(0);
    return b.Build();
  }();
  return info;
}

// The two sub-object Assign calls each fire Changed, and through the forwarding lambdas so does
// this object, with one more at the end. A single Assign can therefore notify three times.
void TfcTextOptions::Assign(const TPersistent* source) {
  const auto* s = dynamic_cast<const TfcTextOptions*>(source);
  if (s == nullptr) return TPersistent::Assign(source);
  alignment_ = s->alignment_;
  highlight_ = s->highlight_;
  line_spacing_ = s->line_spacing_;
  orientation_ = s->orientation_;
  outline_ = s->outline_;
  shade_ = s->shade_;
  style_ = s->style_;
  valignment_ = s->valignment_;
  word_wrap_ = s->word_wrap_;
  extrude_->Assign(s->extrude_.get());
  shadow_->Assign(s->shadow_.get());
  Changed();
}

// ---- measuring and drawing

std::vector<std::string> fcTextLines(std::string_view text, const FontMetricsSpec& font,
                                     int wrapWidth) {
  // A CR, an LF or a CR LF pair each end one line. Empty text gives one empty line, and a trailing
  // break gives a trailing empty line: "a\r\nb\n" gives "a", "b", "".
  std::vector<std::string> hard;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      hard.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  hard.push_back(line);
  // A wrap width of zero or less turns wrapping off and keeps the hard lines as they are.
  if (wrapWidth <= 0) return hard;

  const QFont qfont = font.ToQFont();
  auto width = [&](const std::string& s) { return TextAdvance(qfont, ToQString(s)); };
  std::vector<std::string> out;
  for (const std::string& h : hard) {
    std::string current;
    std::size_t pos = 0;
    // The loop runs while pos is at most the size, so the last word, even an empty one, is taken;
    // pos then passes the end. Runs of spaces become empty words and keep their spacing. A word
    // wider than the wrap width gets a line of its own and is not broken.
    while (pos <= h.size()) {
      std::size_t space = h.find(' ', pos);
      if (space == std::string::npos) space = h.size();
      std::string word = h.substr(pos, space - pos);
      std::string joined = current.empty() ? word : current + " " + word;
      // The check for an empty line puts the first word on it whatever its width. For example, if
      // "one two" fits but "one two three" does not, the result is "one two" and "three".
      if (!current.empty() && width(joined) > wrapWidth) {
        out.push_back(current);
        current = word;
      } else {
        current = joined;
      }
      pos = space + 1;
    }
    out.push_back(current);
  }
  return out;
}

// The outline adds its fixed one-pixel growth on each side. A shadow adds its absolute offsets to
// the width and height. Offsets (-3, 4) add 3 to the width and to left and 4 to the height, and
// leave top alone.
fcTextGrowth fcEffectGrowth(const TfcTextOptions& options) {
  fcTextGrowth g;
  if (options.Style() == fclsOutline) g = {1, 1, 2, 2};
  if (options.Shadow()->Enabled()) {
    const int xo = ClampCoord(options.Shadow()->XOffset());
    const int yo = ClampCoord(options.Shadow()->YOffset());
    g.width += std::abs(xo);
    g.height += std::abs(yo);
    // A shadow up or to the left pushes the text down or right.
    if (xo < 0) g.left += -xo;
    if (yo < 0) g.top += -yo;
  }
  return g;
}

namespace {

struct Block {
  std::vector<std::string> lines;
  std::vector<int> widths;
  int lineHeight = 0;
  int width = 0;   // widest line
  int height = 0;  // all lines with their spacing
};

Block Layout(std::string_view text, const FontMetricsSpec& font, const TfcTextOptions& options,
             int wrapWidth) {
  Block b;
  b.lines = fcTextLines(text, font, wrapWidth);
  const QFont qfont = font.ToQFont();
  b.lineHeight = QFontMetrics(qfont).height();
  for (const std::string& line : b.lines) {
    b.widths.push_back(TextAdvance(qfont, ToQString(line)));
    b.width = std::max(b.width, b.widths.back());
  }
  const auto n = static_cast<std::int64_t>(b.lines.size());
  // The block height is n line heights plus n - 1 spacings, computed in 64 bits and then clamped.
  // Three lines of height 16 with spacing 5 give 48 + 10 = 58, and empty text gives one line
  // height. A negative spacing makes the lines overlap.
  b.height = ClampCoord(n * b.lineHeight + (n - 1) * ClampCoord(options.LineSpacing()));
  return b;
}

}  // namespace

// The measured size is the widest line and the block height plus the growth the effects need, each
// clamped.
fcTextExtent fcMeasureText(std::string_view text, const FontMetricsSpec& font,
                           const TfcTextOptions& options, int wrapWidth) {
  Block b = Layout(text, font, options, wrapWidth);
  fcTextGrowth g = fcEffectGrowth(options);
  return {ClampCoord(std::int64_t{b.width} + g.width),
          ClampCoord(std::int64_t{b.height} + g.height)};
}

void DrawfcText(TCanvas& canvas, const TRect& r, std::string_view text, const FontMetricsSpec& font,
                const TfcTextOptions& options) {
  fcTextGrowth g = fcEffectGrowth(options);
  // The wrap width is the rectangle less the effect growth, and at least 1, because 0 would switch
  // wrapping off in a narrow rectangle.
  int wrap = options.WordWrap() ? std::max(r.Width() - g.width, 1) : 0;
  Block b = Layout(text, font, options, wrap);
  int available = r.Width() - g.width;
  int top = r.Top;
  int blockHeight = b.height + g.height;
  // The offset is negative when the text is taller than the rectangle. For a rectangle 50 high and
  // a block 30 high, centring adds 10 and bottom alignment adds 20.
  if (options.VAlignment() == vaVCenter) top += (r.Height() - blockHeight) / 2;
  if (options.VAlignment() == vaBottom) top += r.Height() - blockHeight;

  // Passes are drawn in order, each over the last: the shadow first, then the bevel pair or the
  // eight outline neighbours, and the font colour last, on top.
  struct Pass {
    int dx, dy;
    TColor color;
  };
  std::vector<Pass> passes;
  const TfcTextShadow& shadow = *options.Shadow();
  if (shadow.Enabled()) {
    passes.push_back({ClampCoord(shadow.XOffset()), ClampCoord(shadow.YOffset()), shadow.Color()});
  }
  switch (options.Style()) {
    case fclsRaised:
      passes.push_back({-1, -1, options.HighlightColor()});
      passes.push_back({1, 1, options.ShadeColor()});
      break;
    case fclsLowered:
      passes.push_back({-1, -1, options.ShadeColor()});
      passes.push_back({1, 1, options.HighlightColor()});
      break;
    case fclsOutline:
      for (auto [dx, dy] :
           {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {0, 1}, {-1, 0}, {1, 0}, {0, -1}}) {
        passes.push_back({dx, dy, options.OutlineColor()});
      }
      break;
    case fclsDefault:
      break;
  }
  passes.push_back({0, 0, font.color});

  canvas.SetBrushStyle(bsClear);
  FontMetricsSpec f = font;
  for (const Pass& pass : passes) {
    // A pass whose colour is clNone is skipped, so a font colour of clNone draws only the effects.
    if (pass.color == clNone) continue;
    f.color = pass.color;
    canvas.SetFont(f);
    for (std::size_t i = 0; i < b.lines.size(); ++i) {
      int x = r.Left + g.left;
      if (options.Alignment() == taRightJustify) x += available - b.widths[i];
      if (options.Alignment() == taCenter) x += (available - b.widths[i]) / 2;
      // Line i starts at top + g.top + i * (line height + spacing), matching the height Layout
      // gives the block.
      const int y = ClampCoord(top + g.top +
                               static_cast<std::int64_t>(i) *
                                   (b.lineHeight + ClampCoord(options.LineSpacing())));
      canvas.TextOut(x + pass.dx, y + pass.dy, b.lines[i]);
    }
  }
}

// ---- TfcLabel

const ClassInfo& TfcLabel::StaticClassInfo() {
  static const ClassInfo info = [] {
    ClassBuilder<TfcLabel> b("TfcLabel", &TGraphicControl::StaticClassInfo());
    props::Align(b);
    props::LabelCommon(b, clWindow);
    b.Object("TextOptions", &TfcLabel::TextOptions, &TfcLabel::SetTextOptions);
    b.Bool("Transparent", &TfcLabel::Transparent, &TfcLabel::SetTransparent).Default(0);
    props::Visible(b);
    props::MouseEvents(b);
    b.Event("OnMouseEnter", &TfcLabel::OnMouseEnter);
    b.Event("OnMouseLeave", &TfcLabel::OnMouseLeave);
    return b.Build();
  }();
  return info;
}

TfcLabel::TfcLabel(TComponent* owner)
    : TCustomLabel(owner), text_options_(std::make_unique<TfcTextOptions>()) {
  // Any option change, including one in the shadow or extrude settings, sizes the label again and
  // repaints it.
  text_options_->OnChange = [this] { OptionsChanged(); };
}

void TfcLabel::OptionsChanged() {
  AdjustBounds();
  Invalidate();
}

void TfcLabel::Resize() {
  TGraphicControl::Resize();
  // A wrapping label keeps its width and takes the height of its lines.
  if (text_options_->WordWrap()) AdjustBounds();
}

void TfcLabel::AdjustBounds() {
  // The adjusting_ flag stops AdjustBounds from running again while the size is being taken, for
  // example through a Resize it may trigger. Labels that do not size themselves are left as they
  // are.
  if (!AutoSizing() || adjusting_) return;
  adjusting_ = true;
  const TfcTextOptions& o = *text_options_;
  // A wrapping label wraps at its present width less the effect growth and keeps that width,
  // taking only the measured height.
  int wrap = o.WordWrap() ? std::max(Width() - fcEffectGrowth(o).width, 1) : 0;
  fcTextExtent e = fcMeasureText(DrawnText(), Font()->Spec(), o, wrap);
  int w = o.WordWrap() ? Width() : e.width;
  TakeTextSize(w, e.height, o.Alignment() == taRightJustify && !o.WordWrap());
  adjusting_ = false;
}

// The background is painted first, then the text is drawn over the whole client rectangle with the
// effects of the options.
void TfcLabel::Paint(TCanvas& canvas) {
  PaintBackground(canvas);
  DrawfcText(canvas, ClientRect(), DrawnText(), DrawnFont(), *text_options_);
}

}  // namespace menu
