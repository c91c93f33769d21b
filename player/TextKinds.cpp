// How the page loader makes texts: plain, hot, multi-line and HTML, and the hot text's colour
// feedback.
#include "elements/vdTextHTML.h"
#include "elements/vdTextHot.h"
#include "elements/vdTextMultiline.h"
#include "player/HtmlSlots.h"
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterTextKinds() {
  RegisterKind("TvdTextSimple", {.freed_with_page = true});
  // A hot text changes its font colour.
  const ShownColour font = {.get = [](const TControl& c) { return c.Font()->Color(); },
                            .set = [](TControl& c, TColor colour) { c.Font()->SetColor(colour); }};
  RegisterKind(
      "TvdTextHot",
      {.before = [](TControl& c) { c.SetCursor(crHandPoint); },
       .after = RestingState([font](TControl& c) { c.TextCol2 = font.get(c); }, /*freeze=*/false),
       .hot = ColourFeedback(font),
       .freed_with_page = true});
  // A page's text box never takes typing.
  RegisterKind("TvdTextMultiline",
               {.before = [](TControl& c) { static_cast<TvdTextMultiline&>(c).SetReadOnly(true); },
                .freed_with_page = true,
                .outlives_page = true});
  // The element read from the page stays hidden; a slot of the main window shows it.
  RegisterKind("TvdTextHTML", {.owner = ElementKind::Owner::Scene,
                               .after =
                                   [this](TControl& c) {
                                     c.Hide();
                                     // It is never shown: a window of its own would only
                                     // hold memory for as long as the program runs.
                                     static_cast<TvdTextHTML&>(c).DestroyHandle();
                                     ShowInHtmlSlot(*this, static_cast<TvdTextHTML&>(c));
                                   },
                               .outlives_page = true,
                               .keeps_parent = true,
                               .freed_on_close = true});
}

}  // namespace menu
