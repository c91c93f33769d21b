// How the page loader makes texts: plain, hot, multi-line and HTML, and the hot text's colour
// feedback.
#include <QTextBrowser>

#include "core/codepage.h"
#include "elements/vdTextHTML.h"
#include "elements/vdTextHot.h"
#include "elements/vdTextMultiline.h"
#include "platform/widgets/WebBrowser.h"
#include "player/HtmlSlots.h"
#include "player/Main.h"

namespace menu {

namespace {

// Whether an action's target is a web address rather than a file.
bool IsWebAddress(std::string_view target) {
  for (std::string_view scheme : {"http://", "https://", "www.", "mailto:"}) {
    if (target.size() >= scheme.size() && SameTextAscii(target.substr(0, scheme.size()), scheme)) {
      return true;
    }
  }
  return false;
}

}  // namespace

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
       .freed_with_page = true,
       // A hot text that opens a web address is a link; any other is a button.
       .accessible = AccessibleKind{.role_of = [](const TControl& c) {
         return IsWebAddress(c.ToShow) ? QAccessible::Link : QAccessible::Button;
       }}});
  // A page's text box never takes typing. It goes with its page: kept, each visit of a page
  // with text boxes would hold one more for as long as the program runs.
  RegisterKind("TvdTextMultiline",
               {.before = [](TControl& c) { static_cast<TvdTextMultiline&>(c).SetReadOnly(true); },
                .freed_with_page = true});
  // The element read from the page stays hidden and goes with its page; a slot of the main
  // window shows it.
  RegisterKind("TvdTextHTML", {.owner = ElementKind::Owner::Scene,
                               .after =
                                   [this](TControl& c) {
                                     c.Hide();
                                     // It is never shown: a window of its own would only
                                     // hold memory for as long as the program runs.
                                     static_cast<TvdTextHTML&>(c).DestroyHandle();
                                     ShowInHtmlSlot(*this, static_cast<TvdTextHTML&>(c));
                                   },
                               .freed_on_close = true});
  // The slot's view is named by its document's title, else by the document's file.
  RegisterAccessibleKind(
      "TWebBrowser", {.name = [](const TControl& c) {
        const auto& browser = static_cast<const TWebBrowser&>(c);
        const QTextBrowser* view = browser.View();
        std::string title =
            view != nullptr ? Utf8ToCp1251(view->documentTitle().toStdString()) : std::string();
        return !title.empty() ? title : Utf8ToCp1251(BaseFileName(browser.LocationURL()));
      }});
}

}  // namespace menu
