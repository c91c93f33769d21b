// How the page loader makes drawn and picture buttons, and their pointer feedback.
#include <ostream>

#include "core/classregistry.h"
#include "elements/vdButtonClassic.h"
#include "elements/vdButtonImage.h"
#include "player/Headless.h"
#include "player/Main.h"

namespace menu {

namespace {

// An image of width 0 means the button has no such state.
bool HasImage(const TBitmap* image) { return image->Width() > 0; }

// The run-time state a hot button is in, for the headless dump.
void DumpState(const TControl& c, std::ostream& out) {
  out << ",\"color\":" << c.Color() << ",\"textCol2\":" << c.TextCol2
      << ",\"move1\":" << Json(c.Move1) << ",\"move2\":" << Json(c.Move2)
      << ",\"moveColFixed\":" << Json(c.MoveColFixed) << ",\"freeze\":" << Json(c.Freeze);
}

}  // namespace

void TMainForm::RegisterButtonKinds() {
  RegisterStreamClasses({&TvdButtonClassic::StaticClassInfo(), &TvdButtonImage::StaticClassInfo()});

  auto hand = [](TControl& c) { c.SetCursor(crHandPoint); };

  // A drawn button rests in its face colour; its face takes the feedback colours.
  const ShownColour face = {.get = [](const TControl& c) { return c.Color(); },
                            .set = [](TControl& c, TColor colour) { c.SetColor(colour); }};
  RegisterKind(
      "TvdButtonClassic",
      {.before = hand,
       .after = RestingState([face](TControl& c) { c.TextCol2 = face.get(c); }, /*freeze=*/false),
       .hot = ColourFeedback(face),
       .freed_with_page = true});

  // A picture button keeps a copy of its normal face and arms its hover face. It shows
  // ImageMove once per entry; the pressed face is the button's own ImageDown.
  RegisterKind("TvdButtonImage",
               {.before = hand,
                .after = RestingState(
                    [](TControl& c) {
                      auto& b = static_cast<TvdButtonImage&>(c);
                      b.SetImageTemp(b.Image());
                    },
                    /*freeze=*/true),
                .hot = HotFeedback{.hover =
                                       [](TControl& c) {
                                         auto& b = static_cast<TvdButtonImage&>(c);
                                         if (!HasImage(b.ImageMove())) return;
                                         if (!b.MoveColFixed) {
                                           b.SetImageTemp(b.Image());
                                           b.MoveColFixed = true;
                                         }
                                         if (b.Freeze) {
                                           b.Freeze = false;
                                           b.SetImage(b.ImageMove());
                                         }
                                       },
                                   .leave =
                                       [](TControl& c) {
                                         auto& b = static_cast<TvdButtonImage&>(c);
                                         if (HasImage(b.ImageMove())) b.SetImage(b.ImageTemp());
                                         b.Freeze = true;
                                       }},
                .freed_with_page = true});

  AddDumpFields("TvdButtonClassic", [](const TControl& c, std::ostream& out) {
    DumpState(c, out);
    out << ",\"roundRectBias\":" << static_cast<const TvdButtonClassic&>(c).RoundRectBias();
  });
  AddDumpFields("TvdButtonImage", DumpState);
}

}  // namespace menu
