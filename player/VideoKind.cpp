// How the page loader makes the video player from its marker and record.
#include <memory>
#include <ostream>

#include "core/classregistry.h"
#include "core/reader.h"
#include "elements/vdPlayerMusic.h"
#include "elements/vdPlayerVideo.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Shape.h"
#include "player/Headless.h"
#include "player/Main.h"

namespace menu {

void TMainForm::RegisterVideoKind() {
  // The music player is known to the reader but has no kind: its records are skipped.
  RegisterStreamClasses({&TvdPlayerVideo::StaticClassInfo(), &TvdPlayerMusic::StaticClassInfo()});

  // A stored video element carries its inner controls as child records, so the record is read
  // into a hidden copy and the shown element takes only what the page sets.
  RegisterKind(
      "TvdPlayerVideo",
      {.make = [this](TFileStream& file, const TLabel& marker) -> TControl* {
         std::unique_ptr<TvdPlayerVideo> reading(new TvdPlayerVideo(Scene));
         reading->Hide();
         ReadObjectStream(file, reading.get());

         auto* shown = new TvdPlayerVideo(this);
         shown->SetParent(Scene);
         shown->AnotherName = reading->AnotherName;
         shown->Sound1 = reading->Sound1;
         shown->SetBounds(marker.Left(), marker.Top(), reading->Width(), reading->Height());
         shown->SetColor(reading->Color());
         // Scripts wait for the button's effect.
         shown->PlayButton->OnClick = TNotifyEvent(
             [this, shown](TPersistent* s) {
               shown->TogglePlay(s);
               Tracer().Line(shown->Playing() ? "video-play" : "video-pause", shown->AnotherName);
             },
             "TogglePlay");
         reading.reset();

         shown->LayoutVideo();
         shown->FRun = true;
         const std::string path = MediaPath(shown->Sound1);
         if (!shown->Sound1.empty() && FileExists(path)) {
           try {
             shown->OpenVideo(path);
           } catch (const Exception& e) {
             // A file the media layer cannot play is reported; the element stays covered,
             // its button does nothing, and the rest of the page still loads.
             shown->MediaPlayer->SetFileName("");
             Application().HandleException(e);
           }
         }
         return shown;
       },
       .freed_with_page = true,
       .inner_stops =
           [](TControl& c) {
             return std::vector<FocusStop>{{static_cast<TvdPlayerVideo&>(c).PlayButton, "Play"}};
           }});

  // The headless dump tells whether a video plays and where its bar stands.
  AddDumpFields("TvdPlayerVideo", [](const TControl& c, std::ostream& out) {
    const auto& video = static_cast<const TvdPlayerVideo&>(c);
    out << ",\"run\":" << Json(video.FRun) << ",\"playing\":" << Json(video.Playing())
        << ",\"covered\":" << Json(video.Cover->Visible())
        << ",\"open\":" << Json(video.MediaPlayer->IsOpen())
        << ",\"bar\":" << video.ProgressBar->Position() << ",\"max\":" << video.ProgressBar->Max();
  });
}

}  // namespace menu
