// How the page loader makes drawn and picture buttons, and their pointer feedback.
#include <ostream>

#include "classregistry.h"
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

  auto leave = [this] {
    return TNotifyEvent([this](TPersistent* s) { ComponentMouseLeave(s); }, "ComponentMouseLeave");
  };
  auto hand = [](TControl& c) { c.SetCursor(crHandPoint); };

  // A drawn button rests in its face colour.
  AddElementRule("TvdButtonClassic",
                 {.scene_owned = false, .before = hand, .after = [leave](TControl& c) {
                    c.TextCol2 = c.Color();
                    c.MoveColFixed = false;
                    c.Move1 = true;
                    c.Move2 = false;
                    c.OnMouseLeave = leave();
                  }});
  // Its face colour takes Col2 under the pointer and Col1 while pressed.
  AddHotKind("TvdButtonClassic", {.hover =
                                      [](TControl& c) {
                                        if (c.Col2 == clNone) return;
                                        // The face on show is the normal one only while
                                        // not pressed.
                                        if (!c.MoveColFixed && !c.Move2) {
                                          c.TextCol2 = c.Color();
                                          c.MoveColFixed = true;
                                        }
                                        c.SetColor(c.Move2 ? c.Col1 : c.Col2);
                                      },
                                  .press =
                                      [](TControl& c) {
                                        if (c.Col1 == clNone) return;
                                        c.SetColor(c.Col1);
                                        c.Move2 = true;
                                      },
                                  .shows_press = [](TControl& c) { return c.Col1 != clNone; },
                                  .release =
                                      [](TControl& c) {
                                        c.SetColor(c.TextCol2);
                                        c.Move2 = false;
                                      },
                                  .leave =
                                      [](TControl& c) {
                                        if (c.Col2 != clNone) c.SetColor(c.TextCol2);
                                      }});

  // A picture button keeps a copy of its normal face and arms its hover face.
  AddElementRule("TvdButtonImage",
                 {.scene_owned = false, .before = hand, .after = [leave](TControl& c) {
                    auto& b = static_cast<TvdButtonImage&>(c);
                    b.SetImageTemp(b.Image());
                    b.MoveColFixed = false;
                    b.Move1 = true;
                    b.Move2 = false;
                    b.Freeze = true;
                    b.OnMouseLeave = leave();
                  }});
  // It shows ImageMove once per entry; the pressed face is the button's own ImageDown.
  AddHotKind("TvdButtonImage", {.hover =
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
                                .press = nullptr,
                                .shows_press = nullptr,
                                .release = nullptr,
                                .leave =
                                    [](TControl& c) {
                                      auto& b = static_cast<TvdButtonImage&>(c);
                                      if (HasImage(b.ImageMove())) b.SetImage(b.ImageTemp());
                                      b.Freeze = true;
                                    }});

  AddDumpFields("TvdButtonClassic", [](const TControl& c, std::ostream& out) {
    DumpState(c, out);
    out << ",\"roundRectBias\":" << static_cast<const TvdButtonClassic&>(c).RoundRectBias();
  });
  AddDumpFields("TvdButtonImage", DumpState);
}

}  // namespace menu
