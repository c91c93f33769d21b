// How the page loader makes photo albums: the album's panels report the pointer as the album,
// the album works (a page cannot store a working album otherwise: its stored default is "on"),
// and a PictToPath that names a folder of the project fills the picture tree.
#include <ostream>

#include "core/classregistry.h"
#include "elements/vdPlayerPhoto.h"
#include "platform/system/Paths.h"
#include "player/Headless.h"
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterPhotoKind() {
  RegisterStreamClasses({&TvdPlayerPhoto::StaticClassInfo()});
  RegisterKind("TvdPlayerPhoto",
               {.before =
                    [](TControl& c) {
                      auto& album = static_cast<TvdPlayerPhoto&>(c);
                      album.ForwardPanelEvents();
                      album.SetRuntime(true);
                    },
                .after =
                    [this](TControl& c) {
                      auto& album = static_cast<TvdPlayerPhoto&>(c);
                      album.Tree->Show();
                      const std::string folder = MediaPath(album.PictToPath());
                      if (!album.PictToPath().empty() && DirectoryExists(folder)) {
                        album.FillFromFolder(folder);
                      }
                      album.OnPictureShown = [this](const std::string& path, bool fade) {
                        Tracer().Line(fade ? "photo-fade" : "photo", FileSystemToStored(path));
                      };
                      album.OnShowStopped = [this] { Tracer().Line("photo-stop"); };
                    },
                .inner_stops =
                    [](TControl& c) {
                      auto& album = static_cast<TvdPlayerPhoto&>(c);
                      return std::vector<FocusStop>{{album.PlayButton, "Play"},
                                                    {album.StopButton, "Stop"},
                                                    {album.PreviousButton, "Previous"},
                                                    {album.NextButton, "Next"}};
                    }});

  // The album's picture is named by the picture it shows.
  RegisterAccessibleKind(
      "THarmFade", {.role = QAccessible::Graphic, .name = [](const TControl& c) {
                      const auto* album = dynamic_cast<const TvdPlayerPhoto*>(c.Owner());
                      const TTreeNode* node = album != nullptr ? album->CurrentNode() : nullptr;
                      return node != nullptr ? node->Text() : std::string();
                    }});

  AddDumpFields("TvdPlayerPhoto", [](const TControl& c, std::ostream& out) {
    const auto& album = static_cast<const TvdPlayerPhoto&>(c);
    out << ",\"runtime\":" << Json(album.Runtime()) << ",\"playing\":" << Json(album.Playing())
        << ",\"interval\":" << album.Interval() << ",\"current\":"
        << JsonString(album.CurrentNode() != nullptr ? album.CurrentNode()->Text() : "");
  });
}

}  // namespace menu
