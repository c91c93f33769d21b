#include "player/HtmlSlots.h"

#include <algorithm>
#include <unordered_map>

#include "core/codepage.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"

namespace menu {

namespace {

// The element each slot shows, to tell a slot left over from an earlier page. Only compared,
// never followed; an element that goes is forgotten first.
std::unordered_map<const TComponent*, const TControl*>& SlotSources() {
  static std::unordered_map<const TComponent*, const TControl*> sources;
  return sources;
}

std::string SlotName(int index) { return "t" + std::to_string(index + 1); }

}  // namespace

void CreateHtmlSlots(TMainForm& form) {
  for (int i = 0; i < kHtmlSlots; ++i) {
    if (form.FindComponent(SlotName(i)) != nullptr) continue;
    auto* slot = new TvdTextHTML(&form);
    slot->SetName(SlotName(i));
    slot->SetVisible(false);
    slot->bevelOuter = bvNone;
    slot->SetParent(form.Scene);
    slot->Browser->SetBaseFolder(form.FAppDir);
    slot->Browser->OnExternalLink = [&form](const std::string& url) {
      form.Tracer().Line("link", Utf8ToCp1251(url));
    };
  }
}

TvdTextHTML* HtmlSlot(TMainForm& form, int index) {
  if (index < 0 || index >= kHtmlSlots) return nullptr;
  CreateHtmlSlots(form);
  return dynamic_cast<TvdTextHTML*>(form.FindComponent(SlotName(index)));
}

void HideHtmlSlots(TMainForm& form) {
  for (int i = 0; i < std::min(form.FHtmlSlotCount, kHtmlSlots); ++i) {
    if (TvdTextHTML* slot = HtmlSlot(form, i)) slot->Hide();
  }
  form.FHtmlSlotCount = 0;
}

void ForgetHtmlSource(const TControl& element) {
  std::erase_if(SlotSources(), [&](const auto& entry) { return entry.second == &element; });
}

void ShowInHtmlSlot(TMainForm& form, const TvdTextHTML& element) {
  // Slots still counted for an earlier page are released first.
  if (form.FHtmlSlotCount > 0) {
    TvdTextHTML* last = HtmlSlot(form, std::min(form.FHtmlSlotCount, kHtmlSlots) - 1);
    auto source = SlotSources().find(last);
    bool current = source != SlotSources().end() &&
                   std::find(form.FElements.begin(), form.FElements.end(), source->second) !=
                       form.FElements.end();
    if (!current) HideHtmlSlots(form);
  }
  if (form.FHtmlSlotCount >= kHtmlSlots) {
    form.Tracer().Line("html", "no free slot");
    return;
  }
  TvdTextHTML* slot = HtmlSlot(form, form.FHtmlSlotCount);
  ++form.FHtmlSlotCount;
  SlotSources()[slot] = &element;
  slot->Overlay->Hide();
  slot->SetBounds(element.Left(), element.Top(), element.Width(), element.Height());
  std::string stored = element.ToGo.size() > 2 ? element.ToGo.substr(2) : std::string();
  std::string path = ResolveStoredPath(form.FAppDir, stored);
  form.Tracer().Line("html", slot->Name() + " " + FileSystemToStored(path));
  // A refused document leaves the slot empty; the rest of the page still loads.
  GuardEvent([&] { slot->Browser->Navigate(Utf8ToUtf16(path)); });
  slot->BringToFront();
  slot->Show();
}

}  // namespace menu
