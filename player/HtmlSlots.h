#pragma once
// The player's five HTML slots t1 to t5: views of the main window's own on the scene, through
// which the HTML elements of a page are shown (the element read from the page stays hidden).

#include "elements/vdTextHTML.h"
#include "player/Main.h"

namespace menu {

inline constexpr int kHtmlSlots = 5;

// Makes t1 to t5 (owner the main window, parent the scene, hidden) unless they exist.
void CreateHtmlSlots(TMainForm& form);
// Slot `index` (0 to 4), made on first use.
TvdTextHTML* HtmlSlot(TMainForm& form, int index);
// Hides the slots the current page uses and starts counting again (start of a page load).
void HideHtmlSlots(TMainForm& form);
// Shows an HTML element of the page being loaded through the next free slot: the slot's
// overlay is hidden so its browser takes the pointer, it gets the element's bounds and shows
// the document that the element's ToGo names (the player's folder + ToGo without its first
// two characters). A sixth element on one page is left unshown.
void ShowInHtmlSlot(TMainForm& form, const TvdTextHTML& element);
// Forgets an element that is about to go, so that a later element at its address is not
// taken for it.
void ForgetHtmlSource(const TControl& element);

}  // namespace menu
