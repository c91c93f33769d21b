// How the page loader makes the picture gallery.
#include <ostream>

#include "core/classregistry.h"
#include "core/codepage.h"
#include "elements/MegaImage.h"
#include "elements/vdImageGalery.h"
#include "platform/vcl/Application.h"
#include "player/Headless.h"
#include "player/Main.h"

namespace menu {

// Each thumbnail, named by its place in the grid from 1, and the large view while it shows.
std::vector<TMainForm::FocusStop> TMainForm::GalleryStops(TControl& c) {
  auto& gallery = static_cast<TvdImageGalery&>(c);
  std::vector<FocusStop> stops;
  for (TMegaImage* thumbnail : gallery.Thumbnails()) {
    stops.push_back({thumbnail, std::to_string(stops.size() + 1)});
  }
  if (gallery.LargeView() != nullptr) stops.push_back({gallery.LargeView(), "Large"});
  return stops;
}

void TMainForm::RegisterGalleryKind() {
  RegisterStreamClasses({&TvdImageGalery::StaticClassInfo(), &TMegaImage::StaticClassInfo()});

  RegisterKind("TvdImageGalery", {.before =
                                      [this](TControl& c) {
                                        // Every gallery reads its file names into the blank
                                        // memo's list, emptied first.
                                        auto& gallery = static_cast<TvdImageGalery&>(c);
                                        BlankMemo->Lines()->Clear();
                                        gallery.SetLines(BlankMemo->Lines());
                                        gallery.SetPicWd(100);
                                        gallery.SetPicHg(100);
                                      },
                                  .after =
                                      [this](TControl& c) {
                                        auto& gallery = static_cast<TvdImageGalery&>(c);
                                        gallery.SetRunMode(true);
                                        gallery.ClearPictures();
                                        if (const TStrings* lines = gallery.Lines()) {
                                          bool reported = false;
                                          for (const std::string& line : lines->Lines()) {
                                            // A missing or unreadable picture leaves its
                                            // thumbnail empty; the other pictures and the rest of
                                            // the page still load, and the person in front of
                                            // the menu hears of the first one.
                                            try {
                                              gallery.AddPicture(MediaPath(line));
                                            } catch (const Exception& e) {
                                              Tracer().Line("picture", line + ": " + e.what());
                                              if (!reported) Application().HandleException(e);
                                              reported = true;
                                            }
                                          }
                                        }
                                        gallery.Arrange();
                                      },
                                  .freed_with_page = true,
                                  .inner_stops = GalleryStops});
  // A thumbnail is pressed to show its picture large; it is named by the picture's file.
  RegisterAccessibleKind("TMegaImage", {.role = QAccessible::Button,
                                        .name =
                                            [](const TControl& c) {
                                              return Utf8ToCp1251(BaseFileName(
                                                  static_cast<const TMegaImage&>(c).PicName()));
                                            },
                                        .pressable = true});

  // The dump shows the grid: each thumbnail with its picture's place, and the large view.
  AddDumpFields("TvdImageGalery", [](const TControl& c, std::ostream& out) {
    const auto& gallery = static_cast<const TvdImageGalery&>(c);
    auto rect = [&out](const TControl& r) {
      out << "\"left\":" << r.Left() << ",\"top\":" << r.Top() << ",\"width\":" << r.Width()
          << ",\"height\":" << r.Height() << ",\"visible\":" << (r.Visible() ? "true" : "false");
    };
    out << ",\"range\":" << gallery.VertScrollBar()->Range()
        << ",\"position\":" << gallery.VertScrollBar()->Position() << ",\"thumbnails\":[";
    bool first = true;
    for (const TMegaImage* t : gallery.Thumbnails()) {
      out << (first ? "{" : ",{");
      first = false;
      rect(*t);
      out << ",\"picture\":{";
      rect(*t->Image());
      out << "}}";
    }
    out << "]";
    if (const TImage* large = gallery.LargeView()) {
      out << ",\"large\":{";
      rect(*large);
      out << "}";
    }
  });
}

}  // namespace menu
