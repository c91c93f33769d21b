// The element classes that page files may name, and how the page loader makes each.
#include "classregistry.h"
#include "elements/vdTextHTML.h"
#include "elements/vdTextHot.h"
#include "elements/vdTextMultiline.h"
#include "elements/vdTextSimple.h"
#include "platform/media/MediaPlayer.h"
#include "player/HtmlSlots.h"
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterElementClasses() {
  // In the order the player registers them, as far as the classes exist.
  RegisterStreamClasses({&TvdTextSimple::StaticClassInfo(), &TvdTextHot::StaticClassInfo(),
                         &TvdTextMultiline::StaticClassInfo(), &TvdTextHTML::StaticClassInfo(),
                         &TImage::StaticClassInfo(), &TWebBrowser::StaticClassInfo(),
                         &TMediaPlayer::StaticClassInfo()});

  AddElementRule("TvdTextSimple", {.before = nullptr, .after = nullptr});
  AddElementRule("TvdTextHot", {.scene_owned = false,
                                .before = [](TControl& c) { c.SetCursor(crHandPoint); },
                                .after =
                                    [this](TControl& c) {
                                      // The resting state of a hot text.
                                      c.TextCol2 = c.Font()->Color();
                                      c.MoveColFixed = false;
                                      c.Move1 = true;
                                      c.Move2 = false;
                                      c.OnMouseLeave = TNotifyEvent(
                                          [this](TPersistent* s) { ComponentMouseLeave(s); },
                                          "ComponentMouseLeave");
                                    }});
  // A hot text changes its font colour: Col2 under the pointer, Col1 while pressed.
  AddHotKind("TvdTextHot", {.hover =
                                [](TControl& c) {
                                  if (c.Col2 == clNone) return;
                                  // The colour on show is the normal one only while not
                                  // pressed: a press may come before the first movement.
                                  if (!c.MoveColFixed && !c.Move2) {
                                    c.TextCol2 = c.Font()->Color();
                                    c.MoveColFixed = true;
                                  }
                                  c.Font()->SetColor(c.Move2 ? c.Col1 : c.Col2);
                                },
                            .press =
                                [](TControl& c) {
                                  if (c.Col1 == clNone) return;
                                  c.Font()->SetColor(c.Col1);
                                  c.Move2 = true;
                                },
                            .shows_press = [](TControl& c) { return c.Col1 != clNone; },
                            .release =
                                [](TControl& c) {
                                  c.Font()->SetColor(c.TextCol2);
                                  c.Move2 = false;
                                },
                            .leave =
                                [](TControl& c) {
                                  if (c.Col2 != clNone) c.Font()->SetColor(c.TextCol2);
                                }});
  // A page's text box never takes typing.
  AddElementRule(
      "TvdTextMultiline",
      {.scene_owned = false,
       .before = [](TControl& c) { static_cast<TvdTextMultiline&>(c).SetReadOnly(true); },
       .after = nullptr});
  // The element read from the page stays hidden; a slot of the main window shows it.
  AddElementRule("TvdTextHTML",
                 {.scene_owned = true, .before = nullptr, .after = [this](TControl& c) {
                    c.Hide();
                    // It is never shown: a window of its own would only hold memory for as
                    // long as the program runs.
                    static_cast<TvdTextHTML&>(c).DestroyHandle();
                    ShowInHtmlSlot(*this, static_cast<TvdTextHTML&>(c));
                  }});

  RegisterImageKinds();
  RegisterButtonKinds();
  RegisterGalleryKind();
  RegisterShapeKind();
  RegisterPhotoKind();
  RegisterVideoKind();
}

}  // namespace menu
